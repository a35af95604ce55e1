#pragma once

#include <QString>
#include <memory>
#include <string>

#include "ablage.h"
#include "eeprom/eeprom.h"
#include "eeprom/fortschritt.h"
#include "eeprom/schnell.h"
#include "image/puffer.h"

namespace varnok {

// Where the writes below keep what they replace, and what they kept.
struct Sicherungsauftrag {
    Sicherungsablage& ablage;
    std::string geraet;  // the --device text, for the backup's header
    QString angelegt;    // the path of the backup made; empty when none was needed
};

// Reads the whole device for a backup, to be compared with `bild`: the
// status line says so every 100 bytes, the progress counts as one run over
// 0 .. letzte. Throws BusFehler.
std::unique_ptr<Puffer> liesFuerSicherung(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt);

// Keeps `geraet` unless writing bild[0 .. letzte] over it changes nothing.
// Throws SicherungsFehler.
void sichereWennNoetig(Sicherungsauftrag& auftrag, const Puffer& geraet, const Puffer& bild, int letzte);

// The byte-wise transfer after a read of the whole device and its backup;
// from there on the wire sees what `uebertrage` sends. A failed read or
// backup writes nothing. Throws BusFehler and SicherungsFehler.
void uebertrageGesichert(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                         Sicherungsauftrag& auftrag);

// The fast transfer after one read of the whole device, which chooses the
// pages and is kept when any differ; a device that holds the list already
// is read only as far as the list goes. Throws as uebertrageSchnell, and
// SicherungsFehler.
SchnellErgebnis uebertrageSchnellGesichert(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                                           Seitenwahl wahl, Sicherungsauftrag& auftrag);

// The window's status line after a restore: "Sicherung 14.12. 16:40
// zurückgeschrieben", short enough for the smallest window (UTF-8).
std::string zurueckgeschriebenText(const QDateTime& zeit);

// Writes a backup's bytes back over the whole device with the fast
// transfer and verifies them, keeping what it replaces as a backup of its own.
SchnellErgebnis stelleWiederHer(Eeprom& eeprom, const Sicherungskopie& kopie, Fortschritt& fortschritt,
                                Sicherungsauftrag& auftrag);

}  // namespace varnok
