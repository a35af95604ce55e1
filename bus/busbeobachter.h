#pragma once

#include <chrono>

#include "leitungen.h"

namespace varnok {

// Sees every line operation and every wait of the bit-banged master, in
// order (the bus trace).
class BusBeobachter {
public:
    virtual ~BusBeobachter() = default;
    // The master set its lines to `master`.
    virtual void geschrieben(const Zweidraht& leitungen, Leitungen master) = 0;
    // The master read SDA and saw `sdaHoch`.
    virtual void gelesen(const Zweidraht& leitungen, bool sdaHoch) = 0;
    virtual void gewartet(std::chrono::nanoseconds dauer) = 0;
};

}  // namespace varnok
