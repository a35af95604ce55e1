#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bus/i2cmaster.h"
#include "bus/uhr.h"
#include "port.h"
#include "systemaufrufe.h"
#include "usb.h"

namespace varnok {

// A device named on the command line that can't be used; what() says which
// and why (UTF-8, German).
class GeraeteFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a backend gets to open a device: the text after the ':', the clock,
// the kernel calls, the bus clock asked for ("" for the default) and USB.
struct Oeffnung {
    const std::string& rest;
    Uhr& uhr;
    Systemaufrufe& system;
    const std::string& takt;
    Usb& usb;
};

struct Suche;
struct Suchergebnis;

// What a backend opens: the parallel port's registers, for the software
// master to drive, or a master that speaks whole messages itself.
struct Anschluss {
    std::unique_ptr<Port> port;
    std::unique_ptr<I2cMaster> master;
};

// One kind of device, as --device names it. Parsing, the help text and the
// messages all read these rows; a new kind is one row and one backend.
struct Geraeteart {
    enum class Rest { Keiner, Noetig, Freiwillig };

    const char* name;          // before the ':', e.g. "parport"
    Rest rest;                 // what follows the ':'
    const char* form;          // how to write it, e.g. "parport:/dev/parportN"
    const char* beschreibung;  // what it is, German
    bool echteHardware;        // false: it needs nothing outside the program
    bool hatLeitungen;         // driven bit by bit: a bus trace and the software master's clocks
    // The --takt values a message-level master takes itself, e.g. "20k 100k";
    // null where the bus clock can't be chosen (then taktHinweis says why).
    const char* takte;
    const char* taktHinweis;
    // Checks the text after the ':' at parse time; throws GeraeteFehler. May be null.
    void (*pruefeRest)(const std::string& text, const std::string& rest);
    // Throws GeraeteFehler naming the device, the reason and the fix.
    Anschluss (*oeffne)(const Oeffnung& oeffnung);
    // Adds the devices of this kind that are there, opening nothing for
    // writing. Null for kinds that can't be found.
    void (*finde)(Suche& suche, Suchergebnis& ergebnis);
};

// Every kind, in the order help texts list them.
const std::vector<Geraeteart>& geraetearten();

// What --device names: a row of the table and the text after its ':'.
struct Geraeteangabe {
    const Geraeteart* art = nullptr;
    std::string rest;

    // Throws GeraeteFehler naming the text and what would be right.
    static Geraeteangabe lies(const std::string& text);
    std::string text() const;
    bool ist(const char* name) const;
};

// "sim:DATEI (simuliertes EEPROM in DATEI), none (...), ... oder i2c:/dev/i2c-N"
std::string geraeteartenListe();

// The I/O address of an ioport: text; throws GeraeteFehler.
std::uint16_t portadresse(const std::string& text, const std::string& zahl);

}  // namespace varnok
