#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace varnok {

// An open file being read from its start.
class Lesequelle {
public:
    virtual ~Lesequelle() = default;
    // Up to `max` bytes into `ziel`; 0 at the end of the file.
    // Throws IoFehler when the read fails.
    virtual std::size_t lies(char* ziel, std::size_t max) = 0;
};

// The file layer: what loading and saving need of the file system, so that tests can stand
// in a full disk or a failing read. Names are byte strings as the system
// takes them (nameAlsBytes of what a dialog or the command line gave).
class Dateischicht {
public:
    virtual ~Dateischicht() = default;
    // Throws IoFehler when the file cannot be opened (a folder included).
    virtual std::unique_ptr<Lesequelle> oeffneZumLesen(const std::string& name) = 0;
    // Replaces the file `name` by `inhalt` in one step: on failure the file
    // that was there is left exactly as it was. Through a symbolic link the
    // file it leads to is replaced (or created) and the link stays. An
    // existing FIFO or device (istSonderdatei) is written into instead, as cp
    // does. Throws IoFehler.
    virtual void schreibeErsetzend(const std::string& name, std::string_view inhalt) = 0;
    // `name` is there and neither a regular file nor a folder. A layer in
    // memory has no such files.
    virtual bool istSonderdatei(const std::string& /*name*/) { return false; }
};

}  // namespace varnok
