#pragma once

#include <QFileDevice>
#include <QString>

namespace varnok {

// Why a file operation failed, in German for the user (Qt's texts are
// English). `fehlerNr` is errno, taken right after the failed call.
QString dateiGrund(const QFileDevice& datei, int fehlerNr);

}  // namespace varnok
