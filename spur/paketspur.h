#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "bus/uhr.h"
#include "spurdatei.h"

namespace varnok {

// A USB programmer's transfers as text, one line each, so that a user whose
// board misbehaves can show exactly what went over USB:
//   0.001234 aus 02 aa 74 80 a0 00 -> LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED
// Written as it goes: a command that fails leaves its log.
class PaketSpur {
public:
    // Creates the file and writes its head. Throws SpurFehler.
    PaketSpur(const QString& pfad, Uhr& uhr);

    // `richtung` "aus", "ein" or "steuer"; `ergebnis` how the transfer ended.
    void transfer(const char* richtung, unsigned endpunkt, const std::uint8_t* daten, std::size_t laenge,
                  const char* ergebnis);
    // Throws SpurFehler when a line could not be written.
    void schliesse() { datei_.schliesse(); }

private:
    SpurDatei datei_;
    Uhr& uhr_;
    std::int64_t beginn_;
};

}  // namespace varnok
