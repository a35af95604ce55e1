#pragma once

#include <QString>
#include <string>
#include <vector>

class Kommandolauf;

// One command of varnok-cli. Dispatch, --help and the man page all read
// these rows; a new command is one row and one body.
struct Kommando {
    enum class Argument { Keins, Liste, Freiwillig };  // Liste: one list file, needed
    enum class Ausgabe { Keine, Freiwillig, Noetig };  // what -o is to it

    const char* name;    // "write"
    const char* aufruf;  // its arguments as --help shows them: "write [--fast [--all]] LISTE"
    const char* hilfe;   // what it does, German; '\n' starts another line
    Argument argument;
    bool geraet;         // opens the device
    Ausgabe ausgabe;
    int fehlschlag;      // exit status of a failure: 1, or 2 where 1 means "different"
    // Runs the command; `argument` is its one argument or empty. Returns the exit status.
    int (*koerper)(Kommandolauf& lauf, const QString& argument);
    // Its own switches, "fast all"; --device, --trace and --takt go with
    // `geraet`, -o with `ausgabe`. Any other option is refused.
    const char* schalter = "";
};

// Every command, in the order --help lists them.
const std::vector<Kommando>& kommandos();

// The row named `name`, or null.
const Kommando* findeKommando(const QString& name);

// "check, write, ... adapter" joined by commas, `letztes` before the last.
std::string kommandoNamen(const char* letztes);

// The "Befehle:" block of --help.
std::string kommandoHilfe();
