#pragma once

#include <string>
#include <vector>

#include "geraetefehler.h"
#include "hardwarezugang.h"
#include "systemaufrufe.h"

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

// For the finders beside the backends.
// The names in `ordner` that are `vorsilbe` and a number, in numeric order.
std::vector<std::string> nummerierte(Systemaufrufe& system, const std::string& ordner, const std::string& vorsilbe);
// The node's access for this user; the fix where it is refused.
void pruefeZugriff(Systemaufrufe& system, const std::string& knoten, const Kerneltreiber& treiber, Fund& fund);

}  // namespace varnok
