#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

#include "busbeobachter.h"
#include "leitungen.h"
#include "takt.h"
#include "uhr.h"

namespace varnok {

// The software I2C master: line operations and the sequences built from
// them, written against the two lines and the injected clock.
class I2c {
public:
    I2c(Zweidraht& leitungen, Uhr& uhr, const Takt& takt = standardTakt());

    void setzeBeobachter(BusBeobachter* beobachter) { beobachter_ = beobachter; }
    Zweidraht& leitungen() { return leitungen_; }
    Uhr& uhr() { return uhr_; }

    // Line operations: each reaches the adapter, also when nothing changes.
    void SDA_Tief();
    void SDA_Hoch();
    void SCL_Tief();
    void SCL_Hoch();
    bool LeseSDA();
    // Holds the lines as they are until the phase they are in is long enough
    // for the clock: SCL low for tLOW since it fell, for a period since it
    // last rose, and SDA set up; SCL high for tHIGH since it rose, the start
    // held, the bus free after a stop. Counted from the edges themselves, so
    // the time the adapter access took counts too, and a write that changed
    // nothing starts no new phase. In standard mode that is 4.7 us from the
    // last change, whatever it was.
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
    // The earliest time the lines may change again.
    std::int64_t frei() const;

    Zweidraht& leitungen_;
    Uhr& uhr_;
    Takt takt_;
    std::int64_t hochMindestens_;  // SCL high before it falls or SDA makes a start or stop
    BusBeobachter* beobachter_ = nullptr;
    Leitungen gesetzt_;         // what the master drives
    std::int64_t sclSeit_ = 0;  // when SCL last changed
    std::int64_t anstieg_ = std::numeric_limits<std::int64_t>::min() / 2;  // when SCL last rose
    std::int64_t sdaSeit_ = 0;  // when SDA last changed
    bool sdaImHoch_ = true;     // ... while SCL was high and has stayed high: a start or a stop
};

}  // namespace varnok
