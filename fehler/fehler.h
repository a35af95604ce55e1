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

// The one error type: every failure the user is told about. what() is the
// whole message (UTF-8, German), made where the failure happened; ort() keeps
// what it names. Each layer's refusal is a type of its own (GeraeteFehler,
// BusFehler, ...), so that a caller that can do something about one of them
// catches it and lets the others pass.
class Fehler : public std::runtime_error {
public:
    explicit Fehler(const std::string& meldung, Fehlerort ort = {})
        : std::runtime_error(meldung), ort_(std::move(ort))
    {
    }
    const Fehlerort& ort() const noexcept { return ort_; }

private:
    Fehlerort ort_;
};

}  // namespace varnok
