#pragma once

#include "datei/iofehler.h"

#include <string>

namespace varnok {

// These throw IoFehler naming `datei`. Where the display's text says less than
// is known ("Ungültiger Dateiname." for a folder or a missing folder) the
// window still shows the code's text as its table has it; what() and so the
// command line's message (ioFehlerMeldung) give the reason.

// ioFehlerAusErrno, with the reason where the code would be "Ungültiger
// Dateiname": "Ist ein Ordner, keine Datei.", "Ein Teil des Pfads ist kein
// Ordner.".
[[noreturn]] void wirfDateifehler(int errnoWert, int ersatz, const std::string& datei);

// Creating a file failed with ENOENT: its folder is missing.
[[noreturn]] void wirfOrdnerFehlt(const std::string& datei);

// A name that ends in a folder ("sub/", "sub/.."): it names no file.
[[noreturn]] void wirfNameOhneDatei(const std::string& datei);

// The program was started with standard input closed.
[[noreturn]] void wirfEingabeGeschlossen();

}  // namespace varnok
