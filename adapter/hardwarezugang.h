#pragma once

#include "systemaufrufe.h"
#include "usb.h"

namespace varnok {

// Everything outside the program the adapters reach: the kernel's calls and
// files, and USB. Tests put fakes in.
struct Hardwarezugang {
    Systemaufrufe& system;
    Usb& usb;

    static Hardwarezugang echt() { return {Systemaufrufe::echt(), Usb::echt()}; }
};

}  // namespace varnok
