#pragma once

#include <cstddef>
#include <cstdint>

#include "fortschritt.h"
#include "image/puffer.h"

namespace varnok {

// What the program does with the EEPROM, above the level of the wires: the
// bit-banged adapter and a kernel I2C adapter both provide it.
// Every operation throws BusFehler when the device does not answer.
class Eeprom {
public:
    virtual ~Eeprom() = default;

    // Before a bus command: is the bus there and free?
    virtual void pruefeAdapter() = 0;

    // One byte at `adresse` (only bits 0 to 15 count), then the write-cycle wait.
    virtual void SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert) = 0;

    // The whole device into ziel[0] .. ziel[EepromGroesse - 1]; nothing beyond.
    virtual void LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt) = 0;

    // Makes what was written durable where the backend keeps state (simulator).
    virtual void sichere() {}
};

}  // namespace varnok
