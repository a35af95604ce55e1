#pragma once

#include "eeprom.h"
#include "i2c.h"

namespace varnok {

// The EEPROM on the bit-banged bus of the parallel-port adapter.
class BitEeprom final : public Eeprom {
public:
    explicit BitEeprom(I2c& bus) : bus_(bus) {}

    void pruefeAdapter() override;
    void SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert) override;
    void LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt) override;
    void schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl) override;
    void leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl,
                     Fortschritt& fortschritt) override;
    void Busruhe() override;
    void sichere() override { bus_.port().sichere(); }

private:
    // A byte and its ninth clock; a missing acknowledge frees the bus and fails.
    void sendeQuittiert(std::uint8_t byte);
    void setzeAdresse(std::uint16_t adresse);
    void warteAufQuittung();

    I2c& bus_;
};

}  // namespace varnok
