#pragma once

#include <string>

#include "fehler/fehler.h"

namespace varnok {

// A device named on the command line that can't be used; what() says which
// and why (UTF-8, German).
class GeraeteFehler : public Fehler {
public:
    using Fehler::Fehler;
};

// The kernel driver behind a device node, and the group that may use it.
struct Kerneltreiber {
    const char* modul;
    const char* gruppe;
};
inline constexpr Kerneltreiber PpdevTreiber{"ppdev", "lp"};
inline constexpr Kerneltreiber I2cDevTreiber{"i2c-dev", "i2c"};

// How such a message ends: the command line's way to another device. The
// window, where nobody can give --device, puts its own way in its place.
inline constexpr const char* AnderesGeraetNennen = "mit --device ein anderes Gerät nennen";

// A device node that can't be opened or claimed: `schritt` failed with
// `fehler` (errno or -errno); the message says what to do about it, and
// names `geraet`, which the error keeps as its place.
enum class Schritt { Oeffnen, Belegen };
[[noreturn]] void wirfGeraeteFehler(const std::string& geraet, Schritt schritt, int fehler,
                                    const Kerneltreiber& treiber);

}  // namespace varnok
