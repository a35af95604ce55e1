#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

// A bus clock as --takt names it ("100k", "400k", ...), with the shortest
// phases the software master must hold at that speed.
struct Takt {
    const char* name;
    std::chrono::nanoseconds warte;  // every Warte: the longest minimum of the mode
};

// The clocks of the software master.
const std::vector<Takt>& bitTakte();
// The default: standard mode, the timing the program always had.
const Takt& standardTakt();
// The row of `bitTakte()` with that name.
std::optional<Takt> bitTakt(const std::string& name);

}  // namespace varnok
