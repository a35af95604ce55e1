#pragma once

// A USB bridge's I2C master as it drives the two open-drain wires of the
// wire-level simulated 24C256 (or of an empty socket), in the bridge's own
// time: what its emulators share once they have read a command.

#include <cstdint>
#include <memory>

#include "sim/eeprom24c256.h"

namespace varnok::test {

class I2cDrahtChip {
public:
    I2cDrahtChip()
    {
        Eeprom24c256::Speicher leer;
        leer.fill(0xFF);
        eeprom = std::make_unique<Eeprom24c256>(leer);
    }

    bool mitEeprom = true;  // a chip in the socket
    int stufe = -1;         // the speed last set: 20, 100, 400, 750 kHz; none is 100
    std::int64_t zeit = 0;  // the bridge's time on the wire
    std::unique_ptr<Eeprom24c256> eeprom;

    // Powered up again with what the chip had stored.
    void neuGestartet()
    {
        *eeprom = Eeprom24c256(speicher());
        scl_ = sdaMaster_ = true;
        tief_ = false;
    }
    // The memory as it is once a running write cycle has ended.
    const Eeprom24c256::Speicher& speicher()
    {
        eeprom->beendeSchreibzyklus();
        return eeprom->speicher();
    }

    void start()
    {
        if (!scl_ || !sda()) {
            setze(false, true);
            halb();
            setze(true, true);
            halb();
        }
        setze(true, false);
        halb();
        setze(false, false);
    }
    void stopp()
    {
        setze(false, false);
        halb();
        setze(true, false);
        halb();
        setze(true, true);
        halb();
    }
    // True when the byte was acknowledged.
    bool sendeByte(std::uint8_t byte)
    {
        for (int i = 7; i >= 0; --i)
            sendeBit((byte >> i) & 1);
        return !leseBit();
    }
    std::uint8_t empfangeByte(bool quittieren)
    {
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i)
            byte = static_cast<std::uint8_t>(byte << 1 | (leseBit() ? 1 : 0));
        sendeBit(!quittieren);
        return byte;
    }

private:
    // Both open drain: the device sees the level both together make.
    void setze(bool scl, bool sda)
    {
        scl_ = scl;
        sdaMaster_ = sda;
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = mitEeprom && eeprom->leitungen(scl_, sdaMaster_ && !tief_, zeit);
            if (neu == tief_)
                break;
            tief_ = neu;
        }
        if (!mitEeprom)
            tief_ = false;
    }
    bool sda() const { return sdaMaster_ && !tief_; }
    void halb()
    {
        static const long halbNs[] = {25000, 5000, 1250, 667};
        zeit += halbNs[stufe < 0 ? 1 : stufe];
    }
    void sendeBit(bool bit)
    {
        setze(false, bit);
        halb();
        setze(true, bit);
        halb();
        setze(false, bit);
    }
    bool leseBit()
    {
        setze(false, true);
        halb();
        setze(true, true);
        const bool bit = sda();
        halb();
        setze(false, true);
        return bit;
    }

    bool scl_ = true;
    bool sdaMaster_ = true;
    bool tief_ = false;
};

}  // namespace varnok::test
