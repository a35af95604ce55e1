/*
 * Opens a trace destination either directly or as a QSaveFile that replaces the target only on
 * commit. Writes never throw: only the first write error is kept, and schliesse() reports it as a
 * SpurFehler. The destructor discards a replacement that was never committed.
 */
#include "spurdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "fehler/dateigrund.h"
#include "spurfehler.h"

namespace varnok {

SpurDatei::SpurDatei(const QString& pfad, const char* wort, Art art) : pfad_(pfad), wort_(wort)
{
    const QFileInfo info(pfad);
    // Something already there that is not a regular file, such as a FIFO or a device, cannot be
    // replaced through a new file beside it, so it is opened as it is.
    if (art == Art::Fortlaufend || (info.exists() && !info.isFile()))
        datei_ = std::make_unique<QFile>(pfad);
    else
        datei_ = std::make_unique<QSaveFile>(pfad);
    // Cleared so that a value left by earlier calls is not taken as the reason this open failed.
    errno = 0;
    // Unbuffered where it goes on as it is written: each line is out once written.
    const auto modus = art == Art::Fortlaufend ? QIODevice::WriteOnly | QIODevice::Unbuffered : QIODevice::WriteOnly;
    if (!datei_->open(modus))
        fehler(QStringLiteral("kann nicht angelegt werden, ") + dateiGrund(*datei_, errno));
}

SpurDatei::~SpurDatei()
{
    // Not closed: the command failed, and an older trace of that name stays.
    if (auto* ersatz = dynamic_cast<QSaveFile*>(datei_.get()))
        ersatz->cancelWriting();
}

void SpurDatei::schreibe(const QByteArray& text)
{
    errno = 0;
    if (datei_->write(text) != text.size() && schreibGrund_.isEmpty())
        schreibGrund_ = dateiGrund(*datei_, errno);
}

void SpurDatei::schliesse()
{
    if (!datei_->isOpen())
        return;
    auto* ersatz = dynamic_cast<QSaveFile*>(datei_.get());
    errno = 0;
    if (ersatz) {
        // After a write error, cancelling makes the commit fail, so the old file stays, while the
        // first error remains the one reported.
        if (!schreibGrund_.isEmpty())
            ersatz->cancelWriting();
        if (!ersatz->commit() && schreibGrund_.isEmpty())
            schreibGrund_ = dateiGrund(*ersatz, errno);
    } else {
        if (!datei_->flush() && schreibGrund_.isEmpty())
            schreibGrund_ = dateiGrund(*datei_, errno);
        datei_->close();
    }
    if (!schreibGrund_.isEmpty())
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + schreibGrund_);
}

void SpurDatei::fehler(const QString& grund) const
{
    throw SpurFehler(QStringLiteral("%1 %2: %3")
                         .arg(QString::fromUtf8(wort_), QDir::toNativeSeparators(pfad_), grund)
                         .toStdString(),
                     Fehlerort::inDatei(QFile::encodeName(pfad_).toStdString()));
}

}  // namespace varnok
