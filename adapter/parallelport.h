#pragma once

#include <cstdint>
#include <memory>

#include "bus/leitungen.h"
#include "port.h"

namespace varnok {

// The bus adapter on the parallel port, the one place that knows its
// registers and wiring. It inverts: a 1 in the data register pulls its line
// low; status bit 5 set means SDA is low.
class Parallelport final : public Zweidraht {
public:
    static constexpr std::uint16_t StandardBasis = 0x378;  // the first port
    static constexpr std::uint8_t SclBit = 0x04;           // D2, pin 4
    static constexpr std::uint8_t SdaBit = 0x08;           // D3, pin 5
    static constexpr std::uint8_t SdaEinBit = 0x20;        // paper end, pin 12

    explicit Parallelport(Port& port)
        : DatenPort(port.basis()), StatusPort(static_cast<std::uint16_t>(port.basis() + 1)), port_(port)
    {
    }
    // Owns the port: the two lines a backend hands up.
    explicit Parallelport(std::unique_ptr<Port> port) : Parallelport(*port) { eigener_ = std::move(port); }

    std::uint16_t DatenPort;
    std::uint16_t StatusPort;
    std::uint8_t PortBild = 0;  // the value last written to the data register

    // Each updates PortBild and writes the whole byte.
    void setzeScl(bool hoch) override { setze(SclBit, hoch); }
    void setzeSda(bool hoch) override { setze(SdaBit, hoch); }
    bool leseSda() override { return (port_.lese(StatusPort) & SdaEinBit) == 0; }
    std::optional<Leitungen> draht() const override { return port_.draht(); }
    void sichere() override { port_.sichere(); }

    Port& port() { return port_; }

private:
    void setze(std::uint8_t bit, bool hoch)
    {
        PortBild = hoch ? static_cast<std::uint8_t>(PortBild & ~bit) : static_cast<std::uint8_t>(PortBild | bit);
        port_.schreibe(DatenPort, PortBild);
    }

    std::unique_ptr<Port> eigener_;
    Port& port_;
};

}  // namespace varnok
