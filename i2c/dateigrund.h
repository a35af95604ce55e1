#pragma once

#include <QFileDevice>
#include <QString>

namespace varnok {

// Why a file operation failed, in German for the user (Qt's texts are English).
QString dateiGrund(const QFileDevice& datei);

}  // namespace varnok
