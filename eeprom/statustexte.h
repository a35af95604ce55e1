#pragma once

#include <string>

namespace varnok {

// The status line of the bus commands, in one place (UTF-8).
inline std::string statusSchreiben(int adresse)
{
    return "Schreibe Daten in das EEPROM " + std::to_string(adresse);
}
// The fast transfer writes only the pages that differ: page i of n.
inline std::string statusSeite(int i, int n)
{
    return "Schreibe Seite " + std::to_string(i) + " von " + std::to_string(n) + " in das EEPROM";
}
inline std::string statusLesen(int adresse)
{
    return "Lese Daten aus EEPROM " + std::to_string(adresse);
}
inline std::string statusPruefen(int adresse)
{
    return "Prüfe EEPROM " + std::to_string(adresse);
}
// The backup's read of the whole device before a write.
inline std::string statusSichern(int adresse)
{
    return "Sichere EEPROM-Inhalt " + std::to_string(adresse);
}
inline const char* const StatusLesenBeginn = "Lese Daten aus EEPROM";
inline const char* const Beschrieben = "EEPROM beschrieben!";
inline const char* const BeschriebenUndGeprueft = "EEPROM beschrieben und geprüft!";
inline const char* const SchonAufDemStand = "EEPROM war schon auf dem Stand der Liste.";
inline const char* const SchonAufDemStandDerSicherung = "EEPROM hielt diese Sicherung schon.";
inline const char* const EepromLeer = "EEPROM ist leer (alle Bytes 0xFF)";
inline const char* const AusgelesenLeer = "EEPROM ausgelesen – leer (alle Bytes 0xFF)";
inline const char* const ListeGleichEeprom = "Liste und EEPROM stimmen überein.";

}  // namespace varnok
