#pragma once

#include "image/puffer.h"

namespace varnok::bench {

// The CH347 on its emulated board at 750k: full read, every page of the list
// of m entries written and verified, one entry changed; in the board's time
// (USB round trips and the wire), beside the bus limits.
void messeCh347(const Puffer& liste, int m);

}  // namespace varnok::bench
