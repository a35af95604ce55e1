#include "image/iofehler.h"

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
    return code == 0 ? ersatz : code;
}

std::string ioFehlerText(int code)
{
    std::string text;
    switch (code) {
    case IoNichtGefunden: text = "Datei nicht gefunden"; break;
    case IoUngueltigerName: text = "Ungültiger Dateiname"; break;
    case IoZuVieleDateien: text = "Zu viele geöffnete Dateien"; break;
    case IoZugriffVerweigert: text = "Dateizugriff verweigert"; break;
    case IoHinterDemEnde: text = "Versuch hinter dem Dateiende zu lesen"; break;
    case IoPlatteVoll: text = "Zu wenig Speicherplatz"; break;
    case IoUngueltigeZahl: text = "Ungültige numerische Eingabe"; break;
    default: text = "E/A-Fehler " + std::to_string(code); break;
    }
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

IoFehler::IoFehler(int code) : std::runtime_error(ioFehlerText(code)), code_(code) {}

}  // namespace varnok
