#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace varnok {

// A device named on the command line that can't be used; what() says which
// and why (UTF-8, German).
class GeraeteFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What --device names.
struct Geraeteangabe {
    enum class Art { Simulator, Keins, Parport, IoPort, I2cDev };
    Art art = Art::Simulator;
    std::string pfad;          // Simulator, Parport, I2cDev
    std::uint16_t basis = 0;   // IoPort

    // Throws GeraeteFehler naming the text and what would be right.
    static Geraeteangabe lies(const std::string& text);
    std::string text() const;
};

}  // namespace varnok
