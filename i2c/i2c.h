#pragma once

#include <chrono>
#include <cstdint>

#include "port.h"
#include "uhr.h"

namespace varnok {

// Sees every port access and every wait of the bus, in order (the bus trace).
class BusBeobachter {
public:
    virtual ~BusBeobachter() = default;
    virtual void geschrieben(const Port& port, std::uint8_t datenregister) = 0;
    virtual void gelesen(const Port& port, std::uint8_t statusregister) = 0;
    virtual void gewartet(std::chrono::nanoseconds dauer) = 0;
};

// The software I2C master on the parallel-port adapter. The adapter inverts:
// a 1 in the data register pulls its line low; status bit 5 set means SDA low.
class I2c {
public:
    static constexpr std::uint8_t SclBit = 0x04;
    static constexpr std::uint8_t SdaBit = 0x08;
    static constexpr std::uint8_t SdaEinBit = 0x20;
    // Standard-mode minimum SCL low time; above the minimum high time.
    static constexpr std::chrono::nanoseconds WarteDauer{4700};

    I2c(Port& port, Uhr& uhr) : port_(port), uhr_(uhr) {}

    std::uint16_t DatenPort = 0x378;
    std::uint16_t StatusPort = 0x379;
    std::uint8_t PortBild = 0;

    void setzeBeobachter(BusBeobachter* beobachter) { beobachter_ = beobachter; }
    Port& port() { return port_; }
    Uhr& uhr() { return uhr_; }

    // Line operations: each writes the whole byte, also when nothing changes.
    void SDA_Tief();
    void SDA_Hoch();
    void SCL_Tief();
    void SCL_Hoch();
    bool LeseSDA();
    // Holds the lines as they are until WarteDauer has passed since they last
    // changed, so the time the port access itself took counts too, and a
    // write that changed nothing starts no new phase.
    void Warte();
    void WarteSchreibzyklus();

    // Sequences.
    void BusRuhe();
    void StartBedingung();
    void StopBedingung();
    void SendeByte(std::uint8_t b);
    // Ninth clock after a byte the master sent; true when the slave acknowledged.
    bool Quittungstakt();
    std::uint8_t LeseByte();
    void MasterQuittung();

private:
    void schreibePort();

    Port& port_;
    Uhr& uhr_;
    BusBeobachter* beobachter_ = nullptr;
    std::int64_t letzteFlanke_ = 0;  // when the data register last changed
    std::uint8_t geschrieben_ = 0;   // what the data register holds
};

}  // namespace varnok
