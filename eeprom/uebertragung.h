#pragma once

#include "eeprom.h"
#include "fortschritt.h"
#include "image/puffer.h"

namespace varnok {

inline const char* const ListeZuLang = "Liste ist zu lang für das EEPROM!";

// Bytes a transfer of m entries writes: the records, the end mark's slot and one more.
constexpr int uebertragungsLaenge(int m) { return SatzLaenge * (m + 1) + 1; }

// The last address a transfer of m entries writes, 26·(m+1). Throws BusFehler
// when it lies beyond the device: such a list is refused before any write.
int letzteAdresse(int m);

// The transfer: image bytes 0 .. 26·(m+1) one by one, each its own write.
// Throws BusFehler; a list too long for the device is refused before any write.
void uebertrage(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// The read-back: the whole device into `bild`. `bild` changes only when the
// read succeeded; then it holds the device bytes and the cleared slack. A
// read to compare with names what it expects, so that nothing it failed to
// deliver can look like a match.
void liesZurueck(Eeprom& eeprom, Puffer& bild, Fortschritt& fortschritt, const Puffer* erwartet = nullptr);

}  // namespace varnok
