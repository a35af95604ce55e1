#pragma once

#include <optional>
#include <string>

#include "eeprom.h"
#include "fortschritt.h"
#include "statustexte.h"
#include "image/puffer.h"

namespace varnok {

// Fast programming: the same bytes as the byte-wise transfer (records, end
// mark and one byte more), written in page writes aligned to the device's
// pages, each followed by acknowledge polling, then read back and compared.

// The first address in 0 .. 26·(m+1) where the device differs from `bild`,
// read in one sequential pass. Throws BusFehler.
std::optional<int> ersteAbweichung(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// The page writes alone, without the verify. Throws BusFehler.
void schreibeSeitenweise(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// Page writes, then the verify. Throws BusFehler, also when the verify finds a difference.
void uebertrageSchnell(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// The message for a difference found by the verify (UTF-8).
std::string abweichungsText(int adresse);

}  // namespace varnok
