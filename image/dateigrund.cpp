/*
 * Turns an errno into a short lower-case German reason for a file message. An errno without its
 * own case falls back to the device's errorString inside a generic phrase.
 */
#include "image/dateigrund.h"

#include <cerrno>

namespace varnok {

QString dateiGrund(const QFileDevice& datei, int fehlerNr)
{
    switch (fehlerNr) {
    // Both errnos are reported as the same lack of permission.
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung");
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case EISDIR:
        return QStringLiteral("ist ein Ordner");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfads ist kein Ordner");
    case ENOSPC:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
    case EROFS:
        return QStringLiteral("das Dateisystem ist schreibgeschützt");
    default:
        return QStringLiteral("Fehler beim Zugriff (%1)").arg(datei.errorString());
    }
}

}  // namespace varnok
