#pragma once

#include <QString>
#include <cstdint>

#include "bus/uhr.h"
#include "parallelport.h"
#include "port.h"
#include "sim/eeprom24c256.h"
#include "sim/simspeicher.h"

namespace varnok {

// The parallel-port adapter without hardware: data bits 2 and 3 pull SCL and
// SDA low, status bit 5 is set while SDA is low. Both wires are open drain with
// pull-ups. On its own it is a bus with nothing on it: nobody acknowledges.
class SimAdapterPort : public Port {
public:
    explicit SimAdapterPort(std::uint16_t basis = Parallelport::StandardBasis) : basis_(basis) {}

    // The data register at `basis`; writes elsewhere go nowhere.
    void schreibe(std::uint16_t adresse, std::uint8_t wert) override;
    // The status register at `basis + 1`; the data register reads back its
    // latch; any other address reads 0xFF (no port there).
    std::uint8_t lese(std::uint16_t adresse) override;
    std::optional<Leitungen> draht() const override;

    std::uint16_t basis() const override { return basis_; }

protected:
    // What sits on the bus sees the master's levels, SDA also held low where
    // it held it so far (`sdaTief`); returns whether it now pulls SDA low.
    virtual bool geraete(Leitungen master, bool sdaTief);

private:
    Leitungen master() const;

    std::uint16_t basis_;
    std::uint8_t daten_ = 0;
    bool geraetSdaTief_ = false;
};

// The adapter with the simulated 24C256; its memory lives in a file.
class SimEepromPort final : public SimAdapterPort {
public:
    // Throws SimFehler when the memory file can't be used.
    SimEepromPort(Uhr& uhr, const QString& speicherDatei, std::uint16_t basis = Parallelport::StandardBasis);
    // Lets a running write cycle finish and saves; reports failures on stderr.
    ~SimEepromPort() override;

    // Saves the memory file when a write cycle has changed the device since
    // the last save. Throws SimFehler.
    void sichere() override;

    // The device as of now: a write cycle whose time is up has ended.
    const Eeprom24c256& eeprom();

protected:
    bool geraete(Leitungen master, bool sdaTief) override;

private:
    Uhr& uhr_;
    SimSpeicher speicher_;
    Eeprom24c256 eeprom_;
    std::uint64_t gesicherteZyklen_ = 0;
    std::uint64_t gemeldeteZyklen_ = ~std::uint64_t{0};  // a failed save already reported
};

}  // namespace varnok
