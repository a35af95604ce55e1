/*
 * Drives the fast transfer on top of the page steps: it picks the pages to write, either all of
 * them or those whose device content differs from the image, writes them inside mitSicherung, then
 * reads the written pages back and compares them. A device buffer carries the bytes between these
 * steps; it starts filled so that nothing unread matches the image. When the verify fails, that
 * buffer and a copy of the image are blanked beyond the transfer's range, and the differing
 * entries are attached to the Abweichung thrown. The two ersteAbweichung overloads only compare
 * and never write.
 */
#include "schnell.h"

#include <algorithm>

#include "seiten.h"
#include "sicherung.h"
#include "uebertragung.h"

namespace varnok {

namespace {

// The entries the transfer covers: the records before `letzte` (26·(m+1)
// for a list) on both sides, the device's as read. Nothing beyond was read,
// so both end there.
std::vector<Eintragsunterschied> eintraegeBis(Puffer& geraet, const Puffer& bild, int letzte)
{
    // The image is copied so its tail can be blanked without touching the caller's; `geraet` is
    // blanked in place.
    auto liste = std::make_unique<Puffer>(bild);
    const auto ende = static_cast<std::size_t>(letzte);
    // From index letzte on, both hold LeerZeichen, so only entries before letzte can show up as
    // differing.
    std::fill(geraet.begin() + ende, geraet.end(), LeerZeichen);
    std::fill(liste->begin() + ende, liste->end(), LeerZeichen);
    return vergleicheEintraege(geraet, *liste);
}

// The verify reads the pages written into `geraet`; what they held before
// must not pass for a byte read back.
SchnellErgebnis pruefeGeschriebene(Eeprom& eeprom, const Puffer& bild, int letzte, const std::vector<Seite>& seiten,
                                   Puffer& geraet, Fortschritt& fortschritt, Seitenwahl wahl)
{
    // Each written byte gets the complement of the image byte (0x41 becomes 0xBE), so a byte the
    // verify fails to fill can never pass.
    for (const Seite& s : seiten)
        for (int a = s.ab; a < s.ende; ++a)
            geraet[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(~bild[static_cast<std::size_t>(a)]);
    if (const auto abweichung = pruefeSeiten(eeprom, bild, seiten, letzte, geraet, fortschritt))
        throw Abweichung(*abweichung, eintraegeBis(geraet, bild, letzte));
    // The count includes unchanged pages when every page was written.
    return {static_cast<int>(seiten.size()), wahl == Seitenwahl::Alle};
}

}  // namespace

Abweichung::Abweichung(int adresse, std::vector<Eintragsunterschied> eintraege)
    : BusFehler(abweichungsText(adresse)),
      adresse_(adresse),
      eintraege_(std::make_shared<const std::vector<Eintragsunterschied>>(std::move(eintraege)))
{
}

std::string abweichungsText(int adresse)
{
    return "EEPROM weicht bei Adresse " + std::to_string(adresse) + " ab!";
}

std::string abweichungsBericht(const Abweichung& abweichung, std::size_t hoechstens)
{
    const auto& eintraege = abweichung.eintraege();
    std::string bericht = abweichung.what();
    if (eintraege.empty())
        return bericht;
    bericht += "\n";
    // At most `hoechstens` entries are listed, but the closing line gives the full count.
    for (std::size_t i = 0; i < std::min(hoechstens, eintraege.size()); ++i)
        bericht += "\n" + unterschiedsZeile(eintraege[i]);
    return bericht + "\n" + verschiedenText(eintraege.size());
}

std::optional<int> ersteAbweichung(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    const int letzte = letzteAdresse(m);
    eeprom.pruefeAdapter();
    auto geraet = std::make_unique<Puffer>();
    // Bytes that were not read cannot match, so only bytes pruefeSeiten actually read back can
    // pass.
    fuelleUngleich(*geraet, bild);
    return pruefeSeiten(eeprom, bild, seitenBis(letzte), letzte, *geraet, fortschritt);
}

std::optional<int> ersteAbweichung(const Puffer& geraet, const Puffer& bild, int m)
{
    // The end is one past letzte, so byte letzte itself is compared as well.
    const auto ende = bild.begin() + letzteAdresse(m) + 1;
    const auto [b, g] = std::mismatch(bild.begin(), ende, geraet.begin());
    if (b == ende)
        return std::nullopt;
    return static_cast<int>(b - bild.begin());
}

void schreibeSeitenweise(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    const int letzte = letzteAdresse(m);
    mitSicherung(eeprom, [&] {
        eeprom.pruefeAdapter();
        schreibeSeiten(eeprom, bild, seitenBis(letzte), letzte, fortschritt);
    });
}

SchnellErgebnis uebertrageSchnell(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                                  Seitenwahl wahl)
{
    return schreibeSchnell(eeprom, bild, letzteAdresse(m), fortschritt, wahl);
}

SchnellErgebnis schreibeSchnellNachLesen(Eeprom& eeprom, const Puffer& bild, int letzte, Puffer& geraet,
                                         Fortschritt& fortschritt, Seitenwahl wahl)
{
    // The whole device is already in `geraet`, so the differing pages come from memory without
    // another bus read.
    const auto seiten = wahl == Seitenwahl::Alle ? seitenBis(letzte) : abweichendeSeiten(geraet, bild, letzte);
    mitSicherung(eeprom, [&] { schreibeSeiten(eeprom, bild, seiten, letzte, fortschritt); });
    return pruefeGeschriebene(eeprom, bild, letzte, seiten, geraet, fortschritt, wahl);
}

SchnellErgebnis schreibeSchnell(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt,
                                Seitenwahl wahl)
{
    // What the device holds, as far as read; what was not read can't match the image.
    auto geraet = std::make_unique<Puffer>();
    fuelleUngleich(*geraet, bild);
    std::vector<Seite> seiten;
    mitSicherung(eeprom, [&] {
        eeprom.pruefeAdapter();
        // Choosing changed pages reads the device here and fills `geraet` before any page is
        // written.
        seiten = wahl == Seitenwahl::Alle ? seitenBis(letzte)
                                          : abweichendeSeiten(eeprom, bild, letzte, *geraet, fortschritt);
        schreibeSeiten(eeprom, bild, seiten, letzte, fortschritt);
    });
    // The verify runs after mitSicherung has returned, over exactly the pages that were chosen.
    return pruefeGeschriebene(eeprom, bild, letzte, seiten, *geraet, fortschritt, wahl);
}

std::string schnellErgebnisText(const SchnellErgebnis& ergebnis, const char* unveraendert)
{
    // Nothing written happens only when no page differed; otherwise three pages in Alle mode read
    // "3 Seiten geschrieben", and one changed page reads "1 Seite geändert".
    if (ergebnis.geschrieben == 0)
        return unveraendert;
    // Short enough for the status line of the smallest window.
    return "EEPROM geprüft, " + std::to_string(ergebnis.geschrieben) +
           (ergebnis.geschrieben == 1 ? " Seite " : " Seiten ") + (ergebnis.alle ? "geschrieben" : "geändert");
}

}  // namespace varnok
