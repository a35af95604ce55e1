#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace varnok {

// Where a failure happened, as far as it has a place: what the message names.
struct Fehlerort {
    std::string geraet;  // the --device text, or ""
    std::string datei;   // the file, or ""
    int zeile = 0;       // the line in that file, from 1; 0 for none

    static Fehlerort amGeraet(std::string geraet) { return {std::move(geraet), {}, 0}; }
    static Fehlerort inDatei(std::string datei, int zeile = 0) { return {{}, std::move(datei), zeile}; }
};

// Which layer refused.
enum class Fehlerart {
    Allgemein,
    Geraet,     // a device that can't be named, opened or claimed
    Bus,        // a bus command on an open device
    Sim,        // the simulator's memory file or its lock
    Spur,       // the bus trace file
    Datei,      // a list or output file (the I/O error display)
    Sicherung,  // a backup
};

// The one error type: every failure the user is told about. what() is the
// whole message (UTF-8, German), made where the failure happened; ort() keeps
// what it names and art() which layer refused, for callers that want more
// than the text.
class Fehler : public std::runtime_error {
public:
    explicit Fehler(const std::string& meldung, Fehlerort ort = {}, Fehlerart art = Fehlerart::Allgemein)
        : std::runtime_error(meldung), ort_(std::move(ort)), art_(art)
    {
    }
    const Fehlerort& ort() const noexcept { return ort_; }
    Fehlerart art() const noexcept { return art_; }

private:
    Fehlerort ort_;
    Fehlerart art_;
};

// A Fehler that only sets its kind. These stay types rather than values of
// art() because C++ catches by type: a caller that can do something about
// one layer's refusal (catch (const GeraeteFehler&)) lets the others pass.
template <Fehlerart Art>
class FehlerDerArt : public Fehler {
public:
    explicit FehlerDerArt(const std::string& meldung, Fehlerort ort = {}) : Fehler(meldung, std::move(ort), Art) {}
};

}  // namespace varnok
