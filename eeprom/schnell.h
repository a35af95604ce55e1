#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/busfehler.h"
#include "eeprom.h"
#include "fortschritt.h"
#include "statustexte.h"
#include "image/eintragsvergleich.h"
#include "image/puffer.h"

namespace varnok {

// Fast programming: the same bytes as the byte-wise transfer (records, end
// mark and one byte more), written in page writes aligned to the device's
// pages, each followed by acknowledge polling, then read back and compared.

enum class Seitenwahl {
    Geaenderte,  // read the device first, write only the pages that differ
    Alle,        // write every page
};

// What a fast transfer did.
struct SchnellErgebnis {
    int geschrieben = 0;  // pages written
    bool alle = false;    // every page written, changed or not
};

// The verify found the device differing from the image.
class Abweichung : public BusFehler {
public:
    Abweichung(int adresse, std::vector<Eintragsunterschied> eintraege);
    int adresse() const { return adresse_; }
    // The entries that differ, as far as the transfer's range shows them.
    const std::vector<Eintragsunterschied>& eintraege() const { return *eintraege_; }

private:
    int adresse_;
    std::shared_ptr<const std::vector<Eintragsunterschied>> eintraege_;
};

// The first address in 0 .. 26·(m+1) where the device differs from `bild`,
// read in one sequential pass. Throws BusFehler.
std::optional<int> ersteAbweichung(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// The same in an image of the whole device already read.
std::optional<int> ersteAbweichung(const Puffer& geraet, const Puffer& bild, int m);

// The page writes of every page alone, without the verify. Throws BusFehler.
void schreibeSeitenweise(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt);

// Page writes, then the verify of the pages written. Changed pages first
// read the device. Progress: up to three runs over the addresses 0 .. 26·(m+1),
// each started with maximum() (reading, writing, verifying); those with
// nothing to do are left out. Throws BusFehler, and Abweichung when the
// verify finds a difference.
SchnellErgebnis uebertrageSchnell(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                                  Seitenwahl wahl = Seitenwahl::Geaenderte);

// The same for the image's bytes 0 .. letzte, whatever they hold.
SchnellErgebnis schreibeSchnell(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt,
                                Seitenwahl wahl = Seitenwahl::Geaenderte);

// The same after the whole device was read into `geraet` (as for its
// backup): the pages to write come from that read, so the device is read
// only once more, for the verify of the pages written. Progress: writing and
// verifying, as above.
SchnellErgebnis schreibeSchnellNachLesen(Eeprom& eeprom, const Puffer& bild, int letzte, Puffer& geraet,
                                         Fortschritt& fortschritt, Seitenwahl wahl = Seitenwahl::Geaenderte);

// How the window ends a fast transfer: "EEPROM geprüft, 3 Seiten
// geändert", or `unveraendert` when nothing needed writing (UTF-8).
std::string schnellErgebnisText(const SchnellErgebnis& ergebnis, const char* unveraendert = SchonAufDemStand);

// The message for a difference found by the verify (UTF-8).
std::string abweichungsText(int adresse);

// The same with the entries that differ, at most `hoechstens` of them, and their count.
std::string abweichungsBericht(const Abweichung& abweichung, std::size_t hoechstens = 10);

}  // namespace varnok
