#pragma once

#include "datei/dateischicht.h"
#include "image/kodierung.h"

#include <string>
#include <vector>

namespace varnok {

// The most lines a file may have: the records, the end mark and the one byte
// more the transfer writes must fit the device (26*n + 27 <= 32,768).
constexpr int MaxZeilen = 1259;
// The most bytes a file may have before Ctrl-Z; hundreds of times what a
// full list needs, so only an endless or wrong input (/dev/zero) meets it.
constexpr std::size_t MaxDateiBytes = 4 * 1024 * 1024;

// A relay list file, read once from its start.
struct Relaisdatei {
    // The lines as in the file, without their ends; UTF-8 text without the
    // byte-order mark when kodierung is Utf8.
    std::vector<std::string> zeilen;
    Kodierung kodierung = Kodierung::Ansi;
    // More than MaxZeilen lines or MaxDateiBytes bytes. zeilen then holds
    // the first MaxZeilen + 1 lines where the lines were too many, nothing
    // where the bytes were.
    bool zuGross = false;
    // The file starts with the UTF-8 byte-order mark but is no UTF-8: the
    // number (from 1) of the first line that is not, else 0.
    int keinUtf8 = 0;
};

// Reads the whole source and tells its text's coding. Reading stops one byte
// past MaxDateiBytes or at the line end past MaxZeilen, so a source that
// never ends, however slowly it writes, ends the load. Throws IoFehler.
Relaisdatei liesRelaisdatei(Lesequelle& quelle);

}  // namespace varnok
