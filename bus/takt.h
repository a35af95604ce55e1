#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

// A bus clock as --takt names it ("100k", "400k", ...): the shortest phases
// the software master holds at that speed, the I2C-bus standard's minimums,
// and the clock period, so that SCL never runs faster than the name says.
struct Takt {
    using ns = std::chrono::nanoseconds;
    const char* name;
    ns periode;       // at least from one rising edge of SCL to the next; 0: the phases alone
    ns tief;          // tLOW: SCL low, from its falling edge
    ns hoch;          // tHIGH: SCL high, from its rising edge
    ns datenVorlauf;  // tSU;DAT: SDA changed while SCL is low, before SCL rises
    ns startVorlauf;  // tSU;STA: SCL high before a (repeated) start
    ns startHalten;   // tHD;STA: from the start until SCL falls
    ns stopVorlauf;   // tSU;STO: SCL high before a stop
    ns busFrei;       // tBUF: from a stop until the next start
};

// The clocks of the software master.
const std::vector<Takt>& bitTakte();
// The default: standard mode, the timing the program always had.
const Takt& standardTakt();
// The row of `bitTakte()` with that name.
std::optional<Takt> bitTakt(const std::string& name);

}  // namespace varnok
