#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fortschritt.h"
#include "image/puffer.h"

namespace varnok {

constexpr std::uint8_t EepromSchreiben = 0xA0;  // device type 1010, chip select 000
constexpr std::uint8_t EepromLesen = 0xA1;
constexpr int SeitenGroesse = 64;
// The longest write cycle we wait for, in the unit of Uhr::mikros().
constexpr std::chrono::microseconds QuittungsGrenze{20000};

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

    // Fast programming: up to one 64-byte page from `adresse` on, never
    // crossing a page boundary; then polls for the acknowledge until the
    // device has finished its write cycle (at most 20 ms).
    virtual void schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl) = 0;

    // `anzahl` bytes from `adresse` on in one sequential read (verify). Calls
    // fortschritt.verarbeiteNachrichten() and fortschritt.position(i) for
    // every byte i (counted from 0); sets no status text.
    virtual void leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl,
                             Fortschritt& fortschritt) = 0;

    // Leaves the bus idle at start-up, where the backend has lines to idle.
    virtual void Busruhe() {}

    // Makes what was written durable where the backend keeps state (simulator).
    virtual void sichere() {}
};

}  // namespace varnok
