#pragma once

#include <optional>
#include <vector>

#include "eeprom.h"
#include "fortschritt.h"
#include "image/puffer.h"

namespace varnok {

// The page-wise steps of the fast transfer over device addresses 0 .. letzte.
// Each step that runs starts the progress with maximum(letzte) and counts it
// in device addresses, so the steps are runs over the same bytes.

// Device addresses [ab, ende) inside one 64-byte page.
struct Seite {
    int ab;
    int ende;
    bool operator==(const Seite& andere) const { return ab == andere.ab && ende == andere.ende; }
};

// The pages of 0 .. letzte; the last one ends with letzte.
std::vector<Seite> seitenBis(int letzte);

// Reads the device over 0 .. letzte and returns the pages whose bytes differ
// from `bild`. What was read lands in `geraet` at its address: every byte of
// a page that agrees, at least the first of one that differs. Throws BusFehler.
std::vector<Seite> abweichendeSeiten(Eeprom& eeprom, const Puffer& bild, int letzte, Puffer& geraet,
                                     Fortschritt& fortschritt);

// The pages of 0 .. letzte whose bytes in `geraet`, the whole device as read,
// differ from `bild`.
std::vector<Seite> abweichendeSeiten(const Puffer& geraet, const Puffer& bild, int letzte);

// A page write of `bild` for each page, with acknowledge polling; nothing
// at all for no pages. Throws BusFehler.
void schreibeSeiten(Eeprom& eeprom, const Puffer& bild, const std::vector<Seite>& seiten, int letzte,
                    Fortschritt& fortschritt);

// Reads the pages back into `geraet`, adjoining ones in one go, and returns
// the first address among them that differs from `bild`; nothing at all for
// no pages. Throws BusFehler.
std::optional<int> pruefeSeiten(Eeprom& eeprom, const Puffer& bild, const std::vector<Seite>& seiten, int letzte,
                                Puffer& geraet, Fortschritt& fortschritt);

}  // namespace varnok
