#pragma once

#include <string>

#include "fehler/fehler.h"
#include "fehler/fehlertabelle.h"

namespace varnok {

// Maps a Linux errno onto the display's codes as the table of system errors
// gives them (ENOENT -> 2, EISDIR -> 3, EACCES -> 5, ENOSPC -> 101, ...);
// any other by its own number, except that numbers the display gives another
// meaning (3, 4, 5, 100, 101, 106) are shown as 1000 + errno;
// 0 (no errno known) -> 0; callers pick a fallback then (ioCodeOder).
int ioCode(int errnoWert);
// ioCode, or `ersatz` when errno said nothing; a failed write
// (`ersatz` IoSchreibfehler) is never shown as a failed read.
int ioCodeOder(int errnoWert, int ersatz);

// The text the I/O error display shows (UTF-8), the full stop included:
// "Datei nicht gefunden.", "E/A-Fehler 32.".
std::string ioFehlerText(int code);

// A file operation that failed. Raised by the file layer; what() is
// ioFehlerText(code()) unless a `grund` says more; ort() names the file
// where the layer knows it.
class IoFehler : public Fehler {
public:
    // `systemFehler`: the errno behind it, 0 when none is known.
    explicit IoFehler(int code, int systemFehler = 0, Fehlerort ort = {}, const std::string& grund = {});
    int code() const noexcept { return code_; }
    int systemFehler() const noexcept { return systemFehler_; }

private:
    int code_;
    int systemFehler_;
};

// The failure of a call that set errno: ioCodeOder(errnoWert, ersatz).
IoFehler ioFehlerAusErrno(int errnoWert, int ersatz, Fehlerort ort = {});

// The message outside the window (varnok-cli): the display's text where its
// table has one ("Datei nicht gefunden."), else the system's reason in words
// where known ("Ein-/Ausgabefehler."), else "E/A-Fehler 29.".
std::string ioFehlerMeldung(const IoFehler& fehler);

}  // namespace varnok
