#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "bus/i2cmaster.h"
#include "fortschritt.h"
#include "image/puffer.h"

namespace varnok {

constexpr std::uint16_t EepromAdresse = 0x50;  // device type 1010, chip select 000: 0xA0 / 0xA1
constexpr int SeitenGroesse = 64;
// How long the device may stay busy with a write cycle, counted only over
// the time in which it was asked.
constexpr std::chrono::microseconds QuittungsGrenze{20000};

// The 24C256 on any adapter, written once against the message interface.
// Every operation throws BusFehler when the device does not answer.
class Eeprom {
public:
    explicit Eeprom(I2cMaster& master) : master_(master) {}

    // Before a bus command: is the bus there and free?
    void pruefeAdapter() { master_.pruefeBus(); }
    // Leaves the bus idle at start-up.
    void BusRuhe() { master_.BusRuhe(); }
    // Makes what was written durable where the adapter keeps state (simulator).
    void sichere() { master_.sichere(); }

    // One byte at `adresse` (only bits 0 to 15 count), then three fixed
    // write-cycle waits.
    void SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert);

    // The whole device into ziel[0] .. ziel[EepromGroesse - 1]; nothing beyond.
    // The status line every 100 bytes, messages and progress every byte.
    void LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt);

    // Up to one 64-byte page from `adresse` on, never crossing a page
    // boundary, in as many pieces as the adapter takes; each piece followed
    // by acknowledge polling until the device has finished its write cycle.
    void schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl);

    // `anzahl` bytes from `adresse` on (verify): messages and progress every
    // byte, counted from 0; no status text.
    void leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt);

    // The piece size page writes are cut to (shrinks when the adapter refuses).
    std::size_t seitenStueck() const { return stueck_; }

private:
    void lies(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt,
              bool mitStatus);
    // A write of the address bytes and `anzahl` data bytes as one message.
    Antwort schreibe(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl);
    void warteAufQuittung(std::uint16_t adresse);

    I2cMaster& master_;
    std::size_t stueck_ = SeitenGroesse;
};

}  // namespace varnok
