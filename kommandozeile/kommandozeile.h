#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <iosfwd>
#include <memory>

#include "geraetewahl/geraetewahl.h"

namespace varnok {
class Dateischicht;
class Lesequelle;
}

// Where the command line reads and writes; tests put their own in.
struct CliUmgebung {
    std::ostream& aus;
    std::ostream& fehler;
    bool fehlerIstTerminal;  // progress only goes to a terminal
    Geraetewahl::UhrFabrik uhr;
    varnok::Dateischicht& dateien;
    // The list named "-".
    std::function<std::unique_ptr<varnok::Lesequelle>()> eingabe;
    // The kernel and USB as the adapters reach them, and the simulator's file
    // that `adapter` lists; null and empty for the real ones.
    const varnok::Hardwarezugang* zugang = nullptr;
    QString simDatei;
    // The time the backups are stamped with; the system's when empty. Their
    // folder follows XDG_DATA_HOME.
    std::function<QDateTime()> jetzt = {};
    // Printed entries show their control characters escaped there.
    bool ausIstTerminal = false;
};

// varnok-cli: check, write, read, dump, verify and diff from a script, the
// list of adapters, and the backups each write keeps. Returns the exit code: 0 on success, 1 on any failure
// (message on `fehler`); diff gives 0 for the same, 1 for different and 2 on
// a failure. File names in `argumente` are as varnok::nameAlsText gives them.
int varnokCli(const QStringList& argumente, CliUmgebung& umgebung);

// The same on the real terminal, files and clock.
int varnokCli(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr);
