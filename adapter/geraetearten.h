#pragma once

#include <functional>
#include <string>
#include <vector>

#include "geraeteart.h"
#include "geraetefehler.h"

namespace varnok {

// Every kind, in the order help texts list them.
const std::vector<std::reference_wrapper<const Geraeteart>>& geraetearten();

// Adds a row to the table for as long as it lives, after the others: a kind
// a test brings along.
class Artanmeldung {
public:
    explicit Artanmeldung(const Geraeteart& art);
    ~Artanmeldung();
    Artanmeldung(const Artanmeldung&) = delete;
    Artanmeldung& operator=(const Artanmeldung&) = delete;

private:
    const Geraeteart& art_;
};

// What --device names: a row of the table and the text after its ':'.
struct Geraeteangabe {
    const Geraeteart* art = nullptr;
    std::string rest;

    // Throws GeraeteFehler naming the text and what would be right.
    static Geraeteangabe lies(const std::string& text);
    std::string text() const;
};

// "sim:DATEI (simuliertes EEPROM in DATEI), none (...), ... oder i2c:/dev/i2c-N"
std::string geraeteartenListe();

// The device used when nothing else is chosen: "parport:/dev/parport0".
std::string standardGeraet();

// Throws GeraeteFehler: `text` is no device, for `grund`, and lists every form.
[[noreturn]] void nichtVerstanden(const std::string& text, const std::string& grund);

}  // namespace varnok
