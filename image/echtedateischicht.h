#pragma once

#include "image/dateischicht.h"

namespace varnok {

// The file system through POSIX calls: errno tells exactly what went wrong,
// and a name is the system's bytes as given, also where they are not UTF-8
// (which Qt's QString names would turn into other bytes). Saving writes a new
// file beside the old one, with the old one's permission bits, and renames
// it over the old one on success.
class EchteDateischicht final : public Dateischicht {
public:
    std::unique_ptr<Lesequelle> oeffneZumLesen(const std::string& name) override;
    void schreibeErsetzend(const std::string& name, std::string_view inhalt) override;
    bool istSonderdatei(const std::string& name) override;
};

// The program's standard input; left open at the end.
std::unique_ptr<Lesequelle> standardeingabe();

}  // namespace varnok
