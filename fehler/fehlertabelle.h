#pragma once

#include <string>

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

// What to do about a device node that refused. In the text {modul} stands
// for the kernel driver's module and {gruppe} for the group that may use it.
struct Abhilfe {
    const char* text;
    bool auchGeoeffnet;  // also once the node opened (claiming it failed)
};

// One row of the table of system errors: everything a message says about an errno.
struct Fehlerzeile {
    int nr;                           // errno
    const char* grund;                // in German; reads after "Öffnen fehlgeschlagen: "
    int ioCode = 0;                   // the I/O display's code; 0: errno's own number
    const Abhilfe* abhilfe = nullptr;
    const char* usbGrund = nullptr;   // for a USB request, where that says more than `grund`
};

// The rows, for walking all of them.
struct Fehlerzeilen {
    const Fehlerzeile* anfang;
    const Fehlerzeile* ende;
    const Fehlerzeile* begin() const { return anfang; }
    const Fehlerzeile* end() const { return ende; }
};
Fehlerzeilen fehlerzeilen();

// The row of errno `nr` (or -nr); nullptr for a number the table does not know.
const Fehlerzeile* fehlerzeile(int nr);

// The I/O display's own text for `code`, without the full stop; nullptr for
// a code that has none ("E/A-Fehler %d" then).
const char* anzeigetext(int code);

// The fix for a device node that refused with `nr` (errno or -errno), its
// driver's `modul` and `gruppe` filled in; "" where the table has none.
std::string abhilfeText(int nr, bool geoeffnet, const std::string& modul, const std::string& gruppe);

}  // namespace varnok
