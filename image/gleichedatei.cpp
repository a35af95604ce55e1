#include "gleichedatei.h"

#include "dateiname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace varnok {

namespace {

// The folder resolved, the name as given: for a file that does not exist yet.
QString ortVon(const QString& pfad)
{
    const QFileInfo info(pfad);
    const QString ordner = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (ordner.isEmpty() ? info.absolutePath() : ordner) + QLatin1Char('/') + info.fileName();
}

}  // namespace

bool gleicheDatei(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    const bool gibtA = ::stat(nameAlsBytes(a).c_str(), &sa) == 0;
    const bool gibtB = ::stat(nameAlsBytes(b).c_str(), &sb) == 0;
    if (gibtA && gibtB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (gibtA != gibtB)
        return false;
    return ortVon(a) == ortVon(b);
}

}  // namespace varnok
