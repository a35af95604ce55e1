#pragma once

#include <cstdint>
#include <optional>

namespace varnok {

// Levels on the two bus wires: true = high (released).
struct Leitungen {
    bool scl = true;
    bool sda = true;
};

// The two port operations the bus is built from. A backend is the
// parallel-port adapter: real (kernel) or simulated.
class Port {
public:
    virtual ~Port() = default;

    // Out32: the low byte appears on the data register's output lines at once.
    virtual void schreibe(std::uint16_t adresse, std::uint8_t wert) = 0;
    // Inp32: bit 5 of the status register is the data-in line.
    virtual std::uint8_t lese(std::uint16_t adresse) = 0;

    // What the wires carry right now, master and device together, where the
    // backend can know it (the simulator can, real hardware can't).
    virtual std::optional<Leitungen> draht() const { return std::nullopt; }

    // Makes state that outlives the run durable (the simulator's memory file).
    // Called at the end of every bus command.
    virtual void sichere() {}
};

}  // namespace varnok
