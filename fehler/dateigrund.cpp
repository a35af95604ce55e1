/*
 * Builds a German reason for a failed file operation, from errno or from Qt.
 */
#include "fehler/dateigrund.h"

#include "fehler/systemfehler.h"

namespace varnok {

QString dateiGrund(const QFileDevice& datei, int fehlerNr)
{
    // An errno of 0 gives no system reason, so Qt's own error text is wrapped instead.
    if (fehlerNr == 0)
        return QStringLiteral("Fehler beim Zugriff (%1)").arg(datei.errorString());
    return QString::fromStdString(systemfehlerText(fehlerNr));
}

}  // namespace varnok
