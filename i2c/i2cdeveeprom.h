#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "eeprom.h"
#include "systemaufrufe.h"
#include "uhr.h"

namespace varnok {

// The EEPROM on a Linux I2C adapter (/dev/i2c-N), in whole messages through
// I2C_RDWR. The adapter does the signalling; we see only acknowledges.
class I2cDevEeprom final : public Eeprom {
public:
    static constexpr std::uint16_t Slave = EepromSchreiben >> 1;  // 0x50
    // Bytes per read message: small enough for every adapter we know of.
    static constexpr std::size_t StandardBlock = 32;
    // Between two acknowledge polls while the device programs.
    static constexpr std::chrono::microseconds PollPause{100};

    // Opens the node; throws GeraeteFehler naming the fix.
    I2cDevEeprom(Systemaufrufe& system, std::string pfad, Uhr& uhr, std::size_t block = StandardBlock);
    ~I2cDevEeprom() override;
    I2cDevEeprom(const I2cDevEeprom&) = delete;
    I2cDevEeprom& operator=(const I2cDevEeprom&) = delete;

    void pruefeAdapter() override;
    void SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert) override;
    void LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt) override;
    void schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl) override;
    void leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl,
                     Fortschritt& fortschritt) override;

private:
    // 0, or -errno for a missing acknowledge; any other failure throws.
    int uebertrage(I2cNachricht* nachrichten, std::size_t anzahl);
    void schreibeNachricht(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl);
    void warteAufQuittung(std::uint16_t adresse);
    void lies(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt,
              bool mitStatus);

    Systemaufrufe& system_;
    std::string pfad_;
    Uhr& uhr_;
    std::size_t block_;
    int fd_ = -1;
};

}  // namespace varnok
