/*
 * Compares two images entry by entry. Each image is decoded to its list lines up to its own end
 * mark. Entries present in both are compared by their record bytes rather than by their lines.
 * Each difference becomes an Eintragsunterschied; unterschiedsZeile turns it into a message, and
 * verschiedenText sums up the count.
 */
#include "image/eintragsvergleich.h"

#include <algorithm>

#include "image/ansi.h"
#include "image/dekodierung.h"

namespace varnok {

namespace {

// The first address in record k where the two differ, if any.
std::optional<std::size_t> ersteVerschiedene(const Puffer& a, const Puffer& b, std::size_t k)
{
    // Only record k's SatzLaenge bytes are compared. The returned address is absolute in the
    // image: if the third byte of record 2 differs, the address is 2*SatzLaenge + 2.
    const auto ab = a.begin() + k * SatzLaenge;
    const auto ende = ab + SatzLaenge;
    const auto stelle = std::mismatch(ab, ende, b.begin() + k * SatzLaenge).first;
    if (stelle == ende)
        return std::nullopt;
    return static_cast<std::size_t>(stelle - a.begin());
}

std::string hex(std::uint8_t wert)
{
    static const char ziffern[] = "0123456789ABCDEF";
    // High nibble first, upper-case digits: 0x2A gives "0x2A".
    return std::string("0x") + ziffern[wert >> 4] + ziffern[wert & 0xF];
}

std::string zitiert(const std::string& zeile)
{
    // Entry lines are Windows-1252 bytes; going through ansiZuText makes them UTF-8 for the
    // message.
    return "\"" + ansiZuText(zeile).toStdString() + "\"";
}

}  // namespace

std::vector<Eintragsunterschied> vergleicheEintraege(const Puffer& geraet, const Puffer& liste)
{
    const auto imGeraet = dekodiere(geraet);
    const auto inListe = dekodiere(liste);
    std::vector<Eintragsunterschied> unterschiede;
    // Runs to the longer list. Past the shorter one's end only one side has a line, and no bytes
    // are compared.
    for (std::size_t k = 0; k < std::max(imGeraet.size(), inListe.size()); ++k) {
        const bool beide = k < imGeraet.size() && k < inListe.size();
        const auto adresse = beide ? ersteVerschiedene(geraet, liste, k) : std::nullopt;
        // Both hold this entry and every byte of its record agrees, so it is not a difference.
        if (beide && !adresse)
            continue;
        Eintragsunterschied u;
        u.nummer = static_cast<int>(k) + 1;
        if (k < imGeraet.size())
            u.geraet = imGeraet[k];
        if (k < inListe.size())
            u.liste = inListe[k];
        // The byte is kept only when the two lines read the same, i.e. the difference was hidden
        // by decoding a low byte as a space.
        if (adresse && u.geraet == u.liste)
            u.verborgen = Eintragsunterschied::Byte{static_cast<int>(*adresse), geraet[*adresse], liste[*adresse]};
        unterschiede.push_back(std::move(u));
    }
    return unterschiede;
}

std::string unterschiedsZeile(const Eintragsunterschied& unterschied)
{
    std::string zeile = "Eintrag " + std::to_string(unterschied.nummer) + ": ";
    if (!unterschied.liste)
        return zeile + "nur im EEPROM " + zitiert(*unterschied.geraet);
    if (!unterschied.geraet)
        return zeile + "nur in der Liste " + zitiert(*unterschied.liste);
    zeile += "EEPROM " + zitiert(*unterschied.geraet) + ", Liste " + zitiert(*unterschied.liste);
    if (const auto& b = unterschied.verborgen)
        zeile += " (Adresse " + std::to_string(b->adresse) + ": EEPROM " + hex(b->geraet) + ", Liste " +
                 hex(b->liste) + ")";
    return zeile;
}

std::string verschiedenText(std::size_t anzahl)
{
    // Zero gives the agreement sentence; one takes the singular.
    if (anzahl == 0)
        return "EEPROM und Liste stimmen überein";
    return std::to_string(anzahl) + (anzahl == 1 ? " Eintrag verschieden" : " Einträge verschieden");
}

}  // namespace varnok
