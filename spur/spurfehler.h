#pragma once

#include "fehler/fehler.h"

namespace varnok {

// A trace could not be written; what() names the file and the reason.
class SpurFehler : public Fehler {
public:
    using Fehler::Fehler;
};

}  // namespace varnok
