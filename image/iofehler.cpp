/*
 * Maps errno values onto the display's I/O codes and texts and builds IoFehler from them. ioCode
 * picks the code, and ioCodeOder supplies a fallback for errno 0. tabellenText holds the fixed
 * texts. ioFehlerMeldung chooses between that text and the system's reason for the command line.
 */
#include "image/iofehler.h"

#include "fehler/systemfehler.h"

#include <cerrno>

namespace varnok {

int ioCode(int errnoWert)
{
    switch (errnoWert) {
    case 0:
        return 0;
    case ENOENT:
        return IoNichtGefunden;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
        return IoUngueltigerName;
    case EMFILE:
    case ENFILE:
        return IoZuVieleDateien;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return IoZugriffVerweigert;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoPlatteVoll;
    case EIO:
        return IoLesefehler;
    default:
        break;
    }
    // An errno not mapped above keeps its number unless that number is one of the table's codes;
    // then 1000 is added so it never shows the table's text, e.g. an unmapped 3 becomes 1003.
    switch (errnoWert) {
    case IoUngueltigerName:
    case IoZuVieleDateien:
    case IoZugriffVerweigert:
    case IoHinterDemEnde:
    case IoPlatteVoll:
    case IoUngueltigeZahl:
        return 1000 + errnoWert;
    default:
        return errnoWert;
    }
}

int ioCodeOder(int errnoWert, int ersatz)
{
    const int code = ioCode(errnoWert);
    // ioCode returns 0 only for errno 0, so the fallback applies only when no errno is known.
    return code == 0 ? ersatz : code;
}

namespace {

const char* tabellenText(int code)
{
    switch (code) {
    case IoNichtGefunden: return "Datei nicht gefunden.";
    case IoUngueltigerName: return "Ungültiger Dateiname.";
    case IoZuVieleDateien: return "Zu viele geöffnete Dateien.";
    case IoZugriffVerweigert: return "Dateizugriff verweigert.";
    case IoHinterDemEnde: return "Versuch hinter dem Dateiende zu lesen.";
    case IoPlatteVoll: return "Zu wenig Speicherplatz.";
    case IoUngueltigeZahl: return "Ungültige numerische Eingabe.";
    default: return nullptr;
    }
}

}  // namespace

std::string ioFehlerText(int code)
{
    const char* text = tabellenText(code);
    // Codes outside the table, such as 29 or 1003, get a generic text carrying their number.
    return text ? text : "E/A-Fehler " + std::to_string(code) + ".";
}

IoFehler::IoFehler(int code, int systemFehler)
    : Fehler(ioFehlerText(code)), code_(code), systemFehler_(systemFehler)
{
}

IoFehler ioFehlerAusErrno(int errnoWert, int ersatz)
{
    return IoFehler(ioCodeOder(errnoWert, ersatz), errnoWert);
}

std::string ioFehlerMeldung(const IoFehler& fehler)
{
    // The display text stays for table codes and for errors with no errno; otherwise the system's
    // description of the errno replaces the numbered generic text.
    if (fehler.systemFehler() == 0 || tabellenText(fehler.code()))
        return fehler.what();
    return systemfehlerText(fehler.systemFehler()) + ".";
}

}  // namespace varnok
