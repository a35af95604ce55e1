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
    std::string fehler;  // why it can't be read; then the rest is empty
};

// The folder of backups: one file a write, named by its local time
// ("2026-12-14_16-40-05.sicherung", "_2" and on for more in one second);
// the newest `behalten` are kept.
class Sicherungsablage {
public:
    using Zeitgeber = std::function<QDateTime()>;
    static constexpr int StandardAnzahl = 50;
    static constexpr const char* AnzahlVariable = "VARNOK_SICHERUNGEN";

    Sicherungsablage(QString ordner, int behalten, Zeitgeber jetzt);

    // $XDG_DATA_HOME/varnok/sicherungen (~/.local/share/...), keeping as many
    // as VARNOK_SICHERUNGEN says, 50 without it. The clock is the system's
    // where `jetzt` is empty.
    static Sicherungsablage standard(Zeitgeber jetzt = {});

    const QString& ordner() const { return ordner_; }

    // Writes a backup of the device's bytes `geraet` in one step and removes
    // the oldest beyond the number kept; returns its path. Throws
    // SicherungsFehler, with nothing left half-written.
    QString lege(const Puffer& geraet, const std::string& geraeteText);

    // Newest first; none when the folder is not there yet.
    std::vector<Sicherungsangabe> liste() const;

    // The backup named like liste() names it, or by a path. Throws SicherungsFehler.
    Sicherungskopie lies(const QString& nameOderPfad) const;

private:
    // The backups' file names, newest first.
    QStringList namen() const;
    void raeumeAuf(const QStringList& neuesteZuerst) const;

    QString ordner_;
    int behalten_;  // < 1: VARNOK_SICHERUNGEN was not a number, refused at lege()
    QString anzahlText_;
    Zeitgeber jetzt_;
};

}  // namespace varnok
