#pragma once

#include "image/puffer.h"

namespace varnok::bench {

// The CH341A on the emulated board at 100k, 400k and 750k: full read, every
// page of the list of m entries written, write + verify, one entry changed;
// in the board's time (USB round trips and the wire), beside the bus limits.
void messeCh341(const Puffer& liste, int m);

}  // namespace varnok::bench
