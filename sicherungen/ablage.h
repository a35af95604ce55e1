#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "sicherungskopie.h"

namespace varnok {

// One backup in the folder, as `backups` and the restore dialog list it.
struct Sicherungsangabe {
    QString name;  // the file's name in the folder
    QString pfad;
    QDateTime zeit;
    std::string geraet;
    Inhaltsangabe inhalt;
    Pruefsumme pruefsumme = Pruefsumme::Stimmt;  // Falsch: listed, never written back
    std::string fehler;  // why it can't be read; then the rest is empty
};

// The folder of backups: one file a write, named as sicherungsname.h says;
// the newest `behalten` are kept.
class Sicherungsablage {
public:
    using Zeitgeber = std::function<QDateTime()>;
    static constexpr int StandardAnzahl = 50;
    static constexpr int HoechsteAnzahl = 1000000;
    static constexpr const char* AnzahlVariable = "VARNOK_SICHERUNGEN";

    Sicherungsablage(QString ordner, int behalten, Zeitgeber jetzt);

    // sicherungsordner(), keeping as many as VARNOK_SICHERUNGEN says, 50
    // without it. The clock is the system's where `jetzt` is empty.
    static Sicherungsablage standard(Zeitgeber jetzt = {});

    const QString& ordner() const { return ordner_; }

    // Writes a backup of the device's bytes `geraet` under a name no other
    // file has, never replacing or following one, and removes the oldest
    // beyond the number kept; returns its path. Throws SicherungsFehler, with
    // nothing left half-written.
    QString lege(const Puffer& geraet, const std::string& geraeteText);

    // Newest first; none when the folder is not there yet.
    std::vector<Sicherungsangabe> liste() const;

    // The backup named like liste() names it, or by a path, to be written
    // back: one whose checksum does not match is refused. Throws SicherungsFehler.
    Sicherungskopie lies(const QString& nameOderPfad) const;

private:
    QString pfadVon(const QString& nameOderPfad) const;
    Sicherungskopie liesWieSie(const QString& pfad) const;
    // The backups' file names, newest first.
    QStringList namen() const;
    void raeumeAuf(const QStringList& neuesteZuerst) const;

    QString ordner_;
    int behalten_;  // < 1: VARNOK_SICHERUNGEN was refused, anzahlFehler_ says why at lege()
    std::string anzahlFehler_;
    Zeitgeber jetzt_;
};

// Refuses, naming `pfad`, a backup whose bytes no longer match its checksum.
// Throws SicherungsFehler.
void pruefeUnveraendert(const Sicherungskopie& kopie, const QString& pfad);

}  // namespace varnok
