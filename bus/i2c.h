#pragma once

#include <chrono>
#include <cstdint>

#include "busbeobachter.h"
#include "leitungen.h"
#include "takt.h"
#include "uhr.h"

namespace varnok {

// The software I2C master: line operations and the sequences built from
// them, written against the two lines and the injected clock.
class I2c {
public:
    // Standard-mode minimum SCL low time; above the minimum high time.
    static constexpr std::chrono::nanoseconds WarteDauer{4700};

    I2c(Zweidraht& leitungen, Uhr& uhr, const Takt& takt = standardTakt())
        : leitungen_(leitungen), uhr_(uhr), takt_(takt)
    {
    }

    void setzeBeobachter(BusBeobachter* beobachter) { beobachter_ = beobachter; }
    Zweidraht& leitungen() { return leitungen_; }
    Uhr& uhr() { return uhr_; }

    // Line operations: each reaches the adapter, also when nothing changes.
    void SDA_Tief();
    void SDA_Hoch();
    void SCL_Tief();
    void SCL_Hoch();
    bool LeseSDA();
    // Holds the lines as they are until WarteDauer has passed since they last
    // changed, so the time the adapter access itself took counts too, and a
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
    void gesetzt(Leitungen neu);

    Zweidraht& leitungen_;
    Uhr& uhr_;
    Takt takt_;
    BusBeobachter* beobachter_ = nullptr;
    Leitungen gesetzt_;              // what the master drives
    std::int64_t letzteFlanke_ = 0;  // when that last changed
};

}  // namespace varnok
