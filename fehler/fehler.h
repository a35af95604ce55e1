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

// Every failure the user is told about. what() is the whole message (UTF-8,
// German), made where the failure happened; ort() keeps what it names, for
// callers that want more than the text. The kinds below it only say which
// layer refused, so that a caller can catch the ones it can do something
// about and hand on the rest as they are.
class Fehler : public std::runtime_error {
public:
    explicit Fehler(const std::string& meldung, Fehlerort ort = {}) : std::runtime_error(meldung), ort_(std::move(ort))
    {
    }
    const Fehlerort& ort() const noexcept { return ort_; }

private:
    Fehlerort ort_;
};

}  // namespace varnok
