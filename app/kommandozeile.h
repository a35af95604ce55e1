#pragma once

#include <QStringList>
#include <iosfwd>

#include "geraetewahl.h"

namespace varnok {
class Dateischicht;
}

// Where the command line reads and writes; tests put their own in.
struct CliUmgebung {
    std::ostream& aus;
    std::ostream& fehler;
    bool fehlerIstTerminal;  // progress only goes to a terminal
    Geraetewahl::UhrFabrik uhr;
    varnok::Dateischicht& dateien;
};

// varnok-cli: check, write, read, dump, verify and diff from a script. Returns
// the exit code: 0 on success, 1 on any failure (message on `fehler`); diff
// gives 0 for the same, 1 for different and 2 on a failure.
int varnokCli(const QStringList& argumente, CliUmgebung& umgebung);

// The same on the real terminal, files and clock.
int varnokCli(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr);
