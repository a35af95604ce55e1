#pragma once

#include <chrono>

#include "image/puffer.h"

namespace varnok {

// The FT232H's emulated chip under the real libftdi1 and libusb at 400k,
// time on the chip's clock with a USB round trip per request: the full
// read, every page of the list of m entries written and verified, and one
// entry changed, each the median of three, beside the time the bus itself
// needs. Prints a table and whether the read met its goal.
void ft232hVergleich(const Puffer& liste, int m,
                     std::chrono::nanoseconds rundreise = std::chrono::milliseconds(1));

}  // namespace varnok
