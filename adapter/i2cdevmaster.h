#pragma once

#include <cstddef>
#include <string>

#include "bus/i2cmaster.h"
#include "bus/uhr.h"
#include "systemaufrufe.h"

namespace varnok {

// A Linux I2C adapter (/dev/i2c-N), in whole messages through I2C_RDWR. The
// adapter does the signalling; we see only acknowledges.
class I2cDevMaster final : public I2cMaster {
public:
    // Bytes per read message: small enough for every adapter we know of.
    static constexpr std::size_t StandardBlock = 32;

    // Opens the node and makes sure no kernel driver owns the EEPROM's
    // address on that bus; throws GeraeteFehler naming the fix.
    I2cDevMaster(Systemaufrufe& system, std::string pfad, Uhr& uhr, std::size_t block = StandardBlock);
    ~I2cDevMaster() override;
    I2cDevMaster(const I2cDevMaster&) = delete;
    I2cDevMaster& operator=(const I2cDevMaster&) = delete;

    Antwort uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder = nullptr) override;
    void pruefeBus() override;
    void WarteSchreibzyklus() override { warteSchreibzyklus(uhr_); }
    std::size_t laengsteLesung() const override { return block_; }
    // Not every adapter can send a message without data.
    bool kannLeereNachricht() const override { return false; }
    Uhr& uhr() override { return uhr_; }

    // The node with the adapter's own name, for messages: "/dev/i2c-1 (CP2112 SMBus Bridge)".
    const std::string& bezeichnung() const { return bezeichnung_; }

private:
    void pruefeFreieAdresse(const std::string& bus);

    Systemaufrufe& system_;
    std::string pfad_;
    std::string bezeichnung_;
    Uhr& uhr_;
    std::size_t block_;
    int fd_ = -1;
};

// The bus number in a node's name ("/dev/i2c-3" → "3"), or "" if it has none.
std::string i2cBusNummer(const std::string& pfad);
// The bus of an i2c-dev node by its device number, else by its name.
std::string i2cBusVonKnoten(Systemaufrufe& system, const std::string& pfad);
// The adapter's name from sysfs, or "" where there is none.
std::string i2cAdapterName(Systemaufrufe& system, const std::string& bus);
// The kernel driver bound to address 0x50 on that bus, or "".
std::string treiberAn0x50(Systemaufrufe& system, const std::string& bus);

}  // namespace varnok
