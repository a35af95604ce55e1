/*
 * Maps the file device's error category to a German reason for the user, appending Qt's own error
 * text to every reason except missing permission.
 */
#include "dateigrund.h"

namespace varnok {

QString dateiGrund(const QFileDevice& datei)
{
    switch (datei.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("keine Berechtigung");
    case QFileDevice::ReadError:
        return QStringLiteral("Lesefehler (%1)").arg(datei.errorString());
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("Schreibfehler (%1)").arg(datei.errorString());
    default:
        return QStringLiteral("Fehler beim Zugriff (%1)").arg(datei.errorString());
    }
}

}  // namespace varnok
