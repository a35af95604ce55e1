/*
 * Shapes entry fields to fixed widths and stores them in the image. The normalise functions pad or
 * cut text, kodiereSatz writes one record at SatzLaenge bytes per record, and eintragsZeile builds
 * the line the list shows.
 */
#include "image/eintrag.h"

#include <stdexcept>

namespace varnok {

namespace {

std::string aufLaenge(std::string_view t, int laenge)
{
    // substr takes what there is when t is shorter, and resize pads with spaces, so "AB" becomes
    // "AB    " for width 6 and an eight-byte text loses its last two bytes.
    std::string s(t.substr(0, static_cast<std::size_t>(laenge)));
    s.resize(static_cast<std::size_t>(laenge), ' ');
    return s;
}

}  // namespace

std::string normalisiereKennung(std::string_view t)
{
    std::string s = aufLaenge(t, KennungLaenge);
    for (char& c : s) {
        // Only ASCII letters change; bytes above 0x7F stay as they are, whatever the locale.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string normalisiereBeschreibung(std::string_view t)
{
    return aufLaenge(t, BeschreibungLaenge);
}

void kodiereSatz(Puffer& puffer, int k, std::string_view kennung, std::string_view beschreibung)
{
    // The record's end must lie within PufferGroesse, the whole buffer; a negative k is refused as
    // well.
    if (k < 0 || static_cast<long>(k) * SatzLaenge + SatzLaenge > PufferGroesse)
        throw std::out_of_range("Satz außerhalb des Abbilds");
    const std::size_t o = static_cast<std::size_t>(k) * SatzLaenge;
    for (std::size_t i = 0; i < KennungLaenge; ++i) {
        const char c = i < kennung.size() ? kennung[i] : ' ';
        // Every identifier space, padding included, is stored as 0x00, which dekodiere shows as a
        // space again. Description spaces stay 0x20.
        puffer[o + i] = c == ' ' ? 0x00 : static_cast<std::uint8_t>(c);
    }
    for (std::size_t i = 0; i < BeschreibungLaenge; ++i) {
        const char c = i < beschreibung.size() ? beschreibung[i] : ' ';
        puffer[o + KennungLaenge + i] = static_cast<std::uint8_t>(c);
    }
}

std::string eintragsZeile(std::string_view kennung, std::string_view beschreibung)
{
    std::string zeile(kennung);
    zeile += Trenner;
    zeile += beschreibung;
    return zeile;
}

}  // namespace varnok
