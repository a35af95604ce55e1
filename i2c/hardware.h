#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eeprom.h"
#include "geraeteangabe.h"
#include "port.h"
#include "systemaufrufe.h"
#include "uhr.h"

namespace varnok {

// Real adapters through the kernel. Both throw GeraeteFehler naming the
// device, the reason and the fix.
std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe);
std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr& uhr);

// The same on the given kernel calls (tests give a stand-in).
std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe, Systemaufrufe& system);
std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr& uhr, Systemaufrufe& system);

// I2c always talks to 0x378 and 0x379; a backend maps them to its own
// registers, wherever the port really sits.
enum class Parallelregister { Daten, Status, Keins };
Parallelregister parallelregister(std::uint16_t adresse);

// The kernel driver behind a device node, and the group that may use it.
struct Kerneltreiber {
    const char* modul;
    const char* gruppe;
};
inline constexpr Kerneltreiber PpdevTreiber{"ppdev", "lp"};
inline constexpr Kerneltreiber I2cDevTreiber{"i2c-dev", "i2c"};

// A device node that can't be opened or claimed: `schritt` failed with
// `fehler` (errno or -errno); the message says what to do about it.
enum class Schritt { Oeffnen, Belegen };
[[noreturn]] void wirfGeraeteFehler(const std::string& geraet, Schritt schritt, int fehler,
                                    const Kerneltreiber& treiber);

}  // namespace varnok
