#pragma once

#include "datei/dateischicht.h"

namespace varnok {

// The file system through POSIX calls: errno tells exactly what went wrong,
// and a name is the system's bytes as given, also where they are not UTF-8
// (which Qt's QString names would turn into other bytes). Saving writes a new
// file beside the old one (ersetzeDatei) and renames it over the old one on
// success; through a symbolic link it replaces the file the link names.
class EchteDateischicht final : public Dateischicht {
public:
    std::unique_ptr<Lesequelle> oeffneZumLesen(const std::string& name) override;
    void schreibeErsetzend(const std::string& name, std::string_view inhalt) override;
    bool istSonderdatei(const std::string& name) override;
};

// First thing in main(): where the program was started with standard input
// closed, descriptor 0 is taken by /dev/null, so that no file opened later
// is read in its place, and standardeingabe() refuses to read, saying so.
void sichereStandardeingabe();

// The program's standard input; left open at the end.
std::unique_ptr<Lesequelle> standardeingabe();

}  // namespace varnok
