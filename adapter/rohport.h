#pragma once

#include <cstdint>

#include "port.h"
#include "systemaufrufe.h"

namespace varnok {

// The parallel port by raw port I/O at `basis` (data) and `basis + 1`
// (status): needs root or CAP_SYS_RAWIO, and an x86 machine.
class RohPort final : public Port {
public:
    // Asks for the two ports; throws GeraeteFehler naming the fix.
    RohPort(Systemaufrufe& system, std::uint16_t basis);
    ~RohPort() override;
    RohPort(const RohPort&) = delete;
    RohPort& operator=(const RohPort&) = delete;

    // The two registers at `basis` and `basis + 1`; writes elsewhere go
    // nowhere, reads elsewhere give 0xFF (only those two were granted).
    std::uint16_t basis() const override { return basis_; }
    void schreibe(std::uint16_t adresse, std::uint8_t wert) override;
    std::uint8_t lese(std::uint16_t adresse) override;

private:
    Systemaufrufe& system_;
    std::uint16_t basis_;
};

}  // namespace varnok
