#pragma once

#include <array>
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

}  // namespace varnok
