/*
 * Reads the image as fixed slots of SatzLaenge bytes. Each slot splits into an identifier field
 * and a description field; feld copies each one as text, and eintragsZeile joins the two into one
 * list line.
 */
#include "image/dekodierung.h"

#include "image/eintrag.h"

namespace varnok {

namespace {

std::string feld(const Puffer& puffer, std::size_t von, int laenge)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(laenge));
    for (std::size_t i = von; i < von + static_cast<std::size_t>(laenge); ++i) {
        const std::uint8_t b = puffer[i];
        // Bytes below 30 become spaces, including the 0x00 that kodiereSatz stores for each
        // identifier space, so a padded identifier reads back as it was written.
        s += b < 30 ? ' ' : static_cast<char>(b);
    }
    return s;
}

}  // namespace

std::vector<std::string> dekodiere(const Puffer& puffer)
{
    std::vector<std::string> zeilen;
    for (std::size_t o = 0; o < EepromGroesse; o += SatzLaenge) {
        const std::string kennung = feld(puffer, o, KennungLaenge);
        // The end mark stops the list; slots after it are never read.
        if (kennung == Endesatz)
            break;
        zeilen.push_back(eintragsZeile(kennung, feld(puffer, o + KennungLaenge, BeschreibungLaenge)));
    }
    return zeilen;
}

}  // namespace varnok
