#pragma once

#include "image/dateischicht.h"

#include <string>
#include <vector>

namespace varnok {

// Reads a relay list file the way the list has always been read, line by
// line: a line ends at CR, and an LF right after that CR belongs to the line
// end; an LF anywhere else is part of the line. Ctrl-Z (0x1A) ends the file,
// the text before it on its line still being a line. The last line needs no
// line end, and lines have no length limit.
//
// Used as `while (!leser.eof()) leseZeile();`, so "" gives no line, "x" one,
// "\r\n" one empty line and "a\r\n\r\n" two.
class ZeilenLeser {
public:
    explicit ZeilenLeser(Lesequelle& quelle);

    // No byte left, or the next one is Ctrl-Z. Throws IoFehler.
    bool eof();
    // The next line without its line end; "" at the end. Throws IoFehler.
    std::string leseZeile();
    // As leseZeile, without keeping the text.
    void ueberspringeZeile();

private:
    bool fuelle();
    template <typename Anhaengen>
    void zeile(Anhaengen anhaengen);

    Lesequelle& quelle_;
    std::vector<char> puffer_;
    std::size_t pos_ = 0;
    std::size_t ende_ = 0;
    bool dateiende_ = false;
};

}  // namespace varnok
