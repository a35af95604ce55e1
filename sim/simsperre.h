#pragma once

#include <string>

#include "fehler/fehler.h"

namespace varnok {

// The lock could not be taken; what() is the reason (UTF-8, German), to
// follow "Simulator-Datei NAME: ".
class SperrFehler : public Fehler {
public:
    using Fehler::Fehler;
};

// PATH.lock, held with flock while the simulated device is open: the kernel
// releases it when the program ends in any way, whatever the file holds. The
// lock file is only ever a plain file of this user's with one name: a
// symbolic link, a hard link, a FIFO or another user's file there is refused,
// never opened for writing, followed or truncated.
class SimSperre {
public:
    // `pfad`: the lock file's name as the system takes it. Throws SperrFehler.
    explicit SimSperre(std::string pfad);
    // Removes the file while still holding it, so nobody locks the old file
    // after us, and gives the lock back.
    ~SimSperre();
    SimSperre(const SimSperre&) = delete;
    SimSperre& operator=(const SimSperre&) = delete;

private:
    // The descriptor of the locked file, or -1 to try again (it went away).
    int versuche();

    std::string pfad_;
    int fd_ = -1;
};

}  // namespace varnok
