#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varnok {

constexpr int EepromGroesse = 32768;  // bytes on the device
constexpr int PufferGroesse = 32901;  // the image: the device and 133 bytes of slack
constexpr int SatzLaenge = 26;        // one relay record
constexpr std::uint8_t LeerZeichen = '#';

// The EEPROM image. Index a stands for device address a (a < EepromGroesse).
using Puffer = std::array<std::uint8_t, PufferGroesse>;

// Clearing sets every byte, the slack included, to '#'.
inline void leere(Puffer& puffer) { puffer.fill(LeerZeichen); }

// A buffer to read the device into for comparing with `erwartet`: every
// device byte starts out unlike the one expected, so that a byte the read
// did not deliver can never pass for a match. The slack is cleared.
inline void fuelleUngleich(Puffer& puffer, const Puffer& erwartet)
{
    leere(puffer);
    for (int a = 0; a < EepromGroesse; ++a)
        puffer[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(~erwartet[static_cast<std::size_t>(a)]);
}

}  // namespace varnok
