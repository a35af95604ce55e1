#pragma once

#include "fehler/fehler.h"

namespace varnok {

// A backup that can't be written, listed or read; what() says which and why
// (UTF-8, German). Before a write it stops the command with the device untouched.
class SicherungsFehler : public Fehler {
public:
    using Fehler::Fehler;
};

}  // namespace varnok
