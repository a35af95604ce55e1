#pragma once

#include <vector>

namespace varnok {

// How long the steps of a write take, in units of one byte of a long
// sequential read, so that a progress bar can give each step its share:
// at 100 kHz a byte read is 9 clocks (90 µs), a byte write waits out the 5 ms
// write cycle, a page write the cycle and its 67 bytes on the wire.
constexpr int DauerByteLesen = 1;
constexpr int DauerByteSchreiben = 60;
constexpr int DauerSeiteSchreiben = 120;

// The backup's read of the whole device, then the byte-wise transfer of m entries.
std::vector<int> gewichteUebertragen(int m);

// The backup's read of the whole device, then the page writes and their
// verify over 0 .. letzte, reckoned for every page: the most it can take.
std::vector<int> gewichteSchnell(int letzte);

}  // namespace varnok
