#pragma once

#include <cstdint>
#include <optional>

#include "bus/leitungen.h"

namespace varnok {

// The parallel port's two register operations (Out32 and Inp32), by I/O
// address. A backend is the port itself: through the kernel, by raw port
// I/O, or simulated.
class Port {
public:
    virtual ~Port() = default;

    // The data register's address; the status register sits one above it.
    virtual std::uint16_t basis() const = 0;
    // The low byte appears on the data register's output lines at once.
    virtual void schreibe(std::uint16_t adresse, std::uint8_t wert) = 0;
    // Bit 5 of the status register is the data-in line.
    virtual std::uint8_t lese(std::uint16_t adresse) = 0;

    // What the wires carry right now, where the backend can know it.
    virtual std::optional<Leitungen> draht() const { return std::nullopt; }
    // Makes state that outlives the run durable (the simulator's memory file).
    virtual void sichere() {}
};

}  // namespace varnok
