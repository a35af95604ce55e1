#pragma once

#include <string>

#include "fehler/fehler.h"

namespace varnok {

// Codes of the I/O error display.
constexpr int IoNichtGefunden = 2;
constexpr int IoUngueltigerName = 3;
constexpr int IoZuVieleDateien = 4;
constexpr int IoZugriffVerweigert = 5;
constexpr int IoHinterDemEnde = 100;
constexpr int IoPlatteVoll = 101;
constexpr int IoUngueltigeZahl = 106;
constexpr int IoSchreibfehler = 29;  // a write failed and the system said no more
constexpr int IoLesefehler = 30;     // the same for a read

// Maps a Linux errno onto the display's codes:
//   ENOENT -> 2;
//   ENOTDIR, ENAMETOOLONG, ELOOP, EISDIR -> 3 (a folder chosen as a file is a
//     name that does not name a file: "Ungültiger Dateiname" says so better
//     than "access denied", which suggests missing rights);
//   EMFILE, ENFILE -> 4;  EACCES, EPERM, EROFS, ETXTBSY -> 5;
//   ENOSPC, EDQUOT, EFBIG -> 101;  EIO -> 30;
//   any other by its own number, except that numbers the table gives another
//   meaning (3, 4, 5, 100, 101, 106) are shown as 1000 + errno;
//   0 (no errno known) -> 0; callers pick a fallback then (ioCodeOder).
int ioCode(int errnoWert);
// ioCode, or `ersatz` when errno said nothing.
int ioCodeOder(int errnoWert, int ersatz);

// The text the I/O error display shows (UTF-8), the full stop included:
// "Datei nicht gefunden.", "E/A-Fehler 32.".
std::string ioFehlerText(int code);

// A file operation that failed. Raised by the file layer; what() is
// ioFehlerText(code()).
class IoFehler : public Fehler {
public:
    // `systemFehler`: the errno behind it, 0 when none is known.
    explicit IoFehler(int code, int systemFehler = 0);
    int code() const noexcept { return code_; }
    int systemFehler() const noexcept { return systemFehler_; }

private:
    int code_;
    int systemFehler_;
};

// The failure of a call that set errno: ioCodeOder(errnoWert, ersatz).
IoFehler ioFehlerAusErrno(int errnoWert, int ersatz);

// The message outside the window (varnok-cli): the display's text where its
// table has one ("Datei nicht gefunden."), else the system's reason in words
// where known ("Ein-/Ausgabefehler."), else "E/A-Fehler 29.".
std::string ioFehlerMeldung(const IoFehler& fehler);

}  // namespace varnok
