// The simulated device's timing limits: a phase shorter than the part takes
// makes it ignore the transaction; it never takes wrong data.
#include <gtest/gtest.h>

#include <chrono>

#include "sim/eeprom24c256.h"

namespace varnok {
namespace {

using std::chrono::nanoseconds;
using Grenzen = Eeprom24c256::Grenzen;

// The device's pins driven by hand, each change `nach` after the one before;
// the wires carry the master's levels and the device's pull on SDA together.
class Pins {
public:
    explicit Pins(Eeprom24c256& chip) : chip_(chip) {}

    void setze(bool scl, bool sda, nanoseconds nach)
    {
        jetzt_ += nach.count();
        sda_ = sda;
        bool tief = chip_.ziehtSdaTief();
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = chip_.leitungen(scl, sda && !tief, jetzt_);
            if (neu == tief)
                break;
            tief = neu;
        }
    }
    void halte(nanoseconds dauer)
    {
        jetzt_ += dauer.count();
        chip_.zeit(jetzt_);
    }
    bool sdaHoch() const { return sda_ && !chip_.ziehtSdaTief(); }

private:
    Eeprom24c256& chip_;
    std::int64_t jetzt_ = 0;
    bool sda_ = true;
};

// A byte write with every phase as long as `z` says; with `wiederholt`, the
// control byte goes twice, the second time after a repeated start. Returns
// whether every byte was acknowledged.
bool schreibeByte(Pins& pins, const Grenzen& z, bool wiederholt, std::uint16_t adresse, std::uint8_t wert)
{
    const nanoseconds halb = z.tief / 2;  // SDA changes half way through the low phase
    const auto takt = [&](bool sda) {
        pins.setze(false, sda, halb);
        pins.setze(true, sda, z.tief - halb);
        const bool hoch = pins.sdaHoch();
        pins.setze(false, sda, z.hoch);
        return hoch;
    };
    const auto sende = [&](std::uint8_t b) {
        for (int i = 7; i >= 0; --i)
            takt((b >> i) & 1);
        return !takt(true);
    };
    const auto startNachTakt = [&] {
        pins.setze(false, true, halb);
        pins.setze(true, true, z.tief - halb);
        pins.setze(true, false, z.startVorlauf);
        pins.setze(false, false, z.startHalten);
    };

    // A stop ends whatever went before; the start follows when the bus has been free.
    pins.setze(true, false, nanoseconds(10000));
    pins.setze(true, true, nanoseconds(10000));
    pins.setze(true, false, z.busFrei);
    pins.setze(false, false, z.startHalten);
    bool alle = sende(0xA0);
    if (wiederholt) {
        startNachTakt();
        alle &= sende(0xA0);
    }
    alle &= sende(static_cast<std::uint8_t>(adresse >> 8));
    alle &= sende(static_cast<std::uint8_t>(adresse & 0xFF));
    alle &= sende(wert);
    pins.setze(false, false, halb);
    pins.setze(true, false, z.tief - halb);
    pins.setze(true, true, z.stopVorlauf);
    return alle;
}

TEST(SimZeiten, APhaseShorterThanThePartTakesMakesItIgnoreTheTransaction)
{
    struct Fall {
        const char* name;
        nanoseconds Grenzen::*phase;
        bool wiederholt;   // the phase is the repeated start's
        bool quittiert;    // the bytes were acknowledged even so
    };
    const Fall faelle[] = {
        {"tLOW", &Grenzen::tief, false, false},
        {"tHIGH", &Grenzen::hoch, false, false},
        {"tSU;STA", &Grenzen::startVorlauf, true, false},
        {"tHD;STA", &Grenzen::startHalten, false, false},
        {"tSU;STO", &Grenzen::stopVorlauf, false, true},  // the stop that would commit them is none
        {"tBUF", &Grenzen::busFrei, false, false},
    };
    const nanoseconds lang(2000);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Eeprom24c256::Speicher vorher;
        vorher.fill(0x11);
        Eeprom24c256 chip(vorher);
        Pins pins(chip);
        Grenzen z{lang, lang, lang, lang, lang, lang};

        z.*fall.phase = Eeprom24c256::Zeiten.*fall.phase - nanoseconds(1);
        EXPECT_EQ(schreibeByte(pins, z, fall.wiederholt, 0x0123, 0x5A), fall.quittiert);
        pins.halte(Eeprom24c256::Schreibzyklus);
        EXPECT_EQ(chip.schreibzyklen(), 0u);
        EXPECT_TRUE(chip.speicher() == vorher);
        EXPECT_TRUE(pins.sdaHoch()) << "the device lets go of the bus";

        // At the limit itself it takes the next transaction.
        z.*fall.phase = Eeprom24c256::Zeiten.*fall.phase;
        EXPECT_TRUE(schreibeByte(pins, z, fall.wiederholt, 0x0123, 0x5A));
        pins.halte(Eeprom24c256::Schreibzyklus);
        EXPECT_EQ(chip.schreibzyklen(), 1u);
        EXPECT_EQ(chip.speicher()[0x0123], 0x5A);
    }
}

}  // namespace
}  // namespace varnok
