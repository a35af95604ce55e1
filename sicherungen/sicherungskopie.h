#pragma once

#include <QByteArray>
#include <QDateTime>
#include <string>
#include <vector>

#include "image/puffer.h"

namespace varnok {

// Whether a backup's bytes are still those it was written with: its header
// carries their SHA-256. Backups of older versions carry none.
enum class Pruefsumme { Stimmt, Fehlt, Falsch };

// What a write replaced: the whole device as it was, when, and on which device.
struct Sicherungskopie {
    QDateTime zeit;
    std::string geraet;  // as --device names it; empty where unknown
    Puffer bytes{};      // the device in 0 .. EepromGroesse - 1, the slack '#'
    Pruefsumme pruefsumme = Pruefsumme::Stimmt;  // as read from a file
};

// What a backup held, as a person tells them apart.
struct Inhaltsangabe {
    bool leer = false;  // every byte 0xFF: an erased device
    int eintraege = 0;
    std::vector<std::string> ersteEintraege;  // entry lines, Windows-1252
};

Inhaltsangabe inhaltVon(const Puffer& geraet, std::size_t wieviele = 3);

// Every device byte 0xFF, as on a new or erased device.
bool istLeer(const Puffer& geraet);

// The file: a few lines of text a person can read with `head`, an empty
// line, then the device's 32,768 bytes.
QByteArray dateiInhalt(const Sicherungskopie& kopie);

// Throws SicherungsFehler naming what is wrong with `inhalt`; a checksum
// that does not match is no error here but told in `pruefsumme`.
Sicherungskopie ausDatei(const QByteArray& inhalt);

}  // namespace varnok
