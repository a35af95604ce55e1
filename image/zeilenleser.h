#pragma once

#include "datei/dateischicht.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// What a list file holds: the bytes before Ctrl-Z (0x1A, which ends the
// file) or before its end.
struct Eingabe {
    std::string inhalt;
    // More than the limit before either. inhalt then holds the lines up to
    // the first line end past the most allowed where the lines were too many,
    // nothing where the bytes were.
    bool zuGross = false;
};

// Reads the source once, to Ctrl-Z or its end, so that a pipe gives what a
// file gives; stops as soon as more than `grenze` bytes or more than
// `hoechstensZeilen` line ends came, so an endless source ends too, however
// slowly it trickles. Throws IoFehler.
Eingabe liesEingabe(Lesequelle& quelle, std::size_t grenze,
                    std::size_t hoechstensZeilen = std::numeric_limits<std::size_t>::max());

// Splits a list file into its lines: a line ends at CR LF, at CR or at LF
// (Windows, old Mac and Linux editors); the last line needs no end. ""
// gives no line, "x" one, "\r\n" one empty line and "a\r\n\r\n" two. Stops
// after `hoechstens` lines.
std::vector<std::string> zerlegeInZeilen(std::string_view text, std::size_t hoechstens);

}  // namespace varnok
