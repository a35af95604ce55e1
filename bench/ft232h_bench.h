#pragma once

#include <chrono>

#include "image/puffer.h"

namespace varnok {

// The FT232H on its emulator, time on the emulated clock with a USB round
// trip per request: the full read, every page of the list of m entries
// written, and one entry changed, at each of its clocks beside the time the
// bus itself needs. Prints a table and whether the read met its goal.
void ft232hVergleich(const Puffer& liste, int m,
                     std::chrono::nanoseconds rundreise = std::chrono::milliseconds(1));

}  // namespace varnok
