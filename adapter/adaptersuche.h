#pragma once

#include <string>
#include <vector>

#include "hardwarezugang.h"

namespace varnok {

// Where the search for adapters looks, and the simulator's file to offer.
struct Suche {
    Hardwarezugang zugang;
    std::string simDatei;
};

// An adapter that is there: one line of `varnok-cli adapter`, one entry of
// the window's menu.
struct Fund {
    std::string geraet;        // the --device text
    std::string beschreibung;  // what it is (German)
    bool nutzbar = true;       // this user may open it
    std::string abhilfe;       // if not: why, and the fix
};

struct Suchergebnis {
    std::vector<Fund> funde;
    std::vector<std::string> hinweise;  // what could not be searched, or is missing

    // Whether anything but the simulator was found.
    bool hatHardware() const;
};

// Said where hatHardware() is false: the simulator is still offered.
inline constexpr const char* KeineHardware = "Keine Adapter-Hardware gefunden";

// Every adapter the kinds of the table can find, real hardware first. Opens
// nothing for writing.
Suchergebnis findeAdapter(Suche& suche);

// The finders of the table's rows.
void findeParports(Suche& suche, Suchergebnis& ergebnis);
void findeI2cAdapter(Suche& suche, Suchergebnis& ergebnis);
void findeCh341(Suche& suche, Suchergebnis& ergebnis);
void findeSimulator(Suche& suche, Suchergebnis& ergebnis);

}  // namespace varnok
