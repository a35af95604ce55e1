/*
 * Writes a list image to the device byte by byte and reads the whole device back, both wrapped so
 * that the device makes its result durable even when the command fails. letzteAdresse bounds a
 * transfer before anything is written. uebertrage reports progress per byte. liesZurueck reads
 * into a fresh buffer and hands it over only when the read has succeeded.
 */
#include "uebertragung.h"

#include <memory>
#include <string>

#include "bus/busfehler.h"
#include "sicherung.h"
#include "statustexte.h"

namespace varnok {

int letzteAdresse(int m)
{
    // Example: with m = 0, uebertragungsLaenge gives SatzLaenge + 1 bytes, so the last address is
    // SatzLaenge.
    const int letzte = uebertragungsLaenge(m) - 1;
    if (letzte > EepromGroesse - 1)
        throw BusFehler(ListeZuLang);
    return letzte;
}

void uebertrage(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    const int letzte = letzteAdresse(m);
    fortschritt.maximum(letzte);
    // pruefeAdapter sits inside the command, so a refused adapter also reaches the sichere() call
    // before the error goes on.
    mitSicherung(eeprom, [&] {
        eeprom.pruefeAdapter();
        for (int a = 0; a <= letzte; ++a) {
            // The status line changes only at addresses 0, 100, 200 and so on, while the bar moves
            // on every byte.
            if (a % 100 == 0)
                fortschritt.status(statusSchreiben(a));
            fortschritt.verarbeiteNachrichten();
            eeprom.SchreibeEEPROMByte(a, bild[static_cast<std::size_t>(a)]);
            fortschritt.position(a);
        }
    });
}

void liesZurueck(Eeprom& eeprom, Puffer& bild, Fortschritt& fortschritt, const Puffer* erwartet)
{
    // The fill is either unequal to what the caller expects or simply cleared, so a byte the read
    // never delivered cannot pass as a match.
    auto neu = std::make_unique<Puffer>();
    if (erwartet)
        fuelleUngleich(*neu, *erwartet);
    else
        leere(*neu);
    fortschritt.maximum(EepromGroesse);
    fortschritt.status(StatusLesenBeginn);
    mitSicherung(eeprom, [&] {
        eeprom.pruefeAdapter();
        eeprom.LeseEEPROM(*neu, fortschritt);
    });
    // This line is reached only after mitSicherung returned, so on any throw the caller's image
    // stays untouched.
    bild = *neu;
}

}  // namespace varnok
