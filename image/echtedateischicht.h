#pragma once

#include "image/dateischicht.h"

namespace varnok {

// Reads with POSIX open/read, so errno tells exactly what went wrong; saves
// through QSaveFile (temporary file in the same folder, renamed over the old
// one on success).
class EchteDateischicht final : public Dateischicht {
public:
    std::unique_ptr<Lesequelle> oeffneZumLesen(const std::string& name) override;
    void schreibeErsetzend(const std::string& name, std::string_view inhalt) override;
};

}  // namespace varnok
