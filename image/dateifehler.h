#pragma once

#include "image/iofehler.h"

#include <string>

namespace varnok {

// An I/O error whose display text says less than is known ("Ungültiger
// Dateiname." for a folder or a missing folder). The window shows the
// code's text as its table has it; what() and so the command line's message
// (ioFehlerMeldung) give the reason: "Ordner nicht gefunden.".
class IoFehlerMitGrund : public IoFehler {
public:
    IoFehlerMitGrund(int code, int systemFehler, std::string grund);
    const char* what() const noexcept override { return grund_.c_str(); }

private:
    std::string grund_;
};

// ioFehlerAusErrno, with the reason where the code would be "Ungültiger
// Dateiname": "Ist ein Ordner, keine Datei.", "Ein Teil des Pfads ist kein
// Ordner.".
[[noreturn]] void wirfDateifehler(int errnoWert, int ersatz);

// Creating a file failed with ENOENT: its folder is missing.
[[noreturn]] void wirfOrdnerFehlt();

// A name that ends in a folder ("sub/", "sub/.."): it names no file.
[[noreturn]] void wirfNameOhneDatei();

// The program was started with standard input closed.
[[noreturn]] void wirfEingabeGeschlossen();

}  // namespace varnok
