#pragma once

#include <string>

#include "parallelport.h"
#include "port.h"
#include "systemaufrufe.h"

namespace varnok {

// The parallel port through the kernel's ppdev driver (/dev/parportN):
// claimed for the whole run, released when the port is destroyed.
class PpdevPort final : public Port {
public:
    // Opens and claims the node; throws GeraeteFehler naming the fix.
    PpdevPort(Systemaufrufe& system, std::string pfad);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // ppdev has no I/O addresses: the data register answers at the first
    // port's, the status register one above. Writes elsewhere go nowhere,
    // reads elsewhere give 0xFF. A failing ioctl throws BusFehler.
    std::uint16_t basis() const override { return Parallelport::StandardBasis; }
    void schreibe(std::uint16_t adresse, std::uint8_t wert) override;
    std::uint8_t lese(std::uint16_t adresse) override;

private:
    int oeffneKnoten();
    [[noreturn]] void fehler(const char* was, int ergebnis) const;

    Systemaufrufe& system_;
    std::string pfad_;
    int fd_ = -1;
};

}  // namespace varnok
