#include "simspeicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>

#include "image/dateigrund.h"

namespace varnok {

namespace {
constexpr qint64 Groesse = Eeprom24c256::Groesse;
}  // namespace

SimSpeicher::SimSpeicher(const QString& pfad) : pfad_(pfad)
{
    inhalt_.fill(0xFF);
    const QFileInfo info(pfad_);
    if (info.isDir())
        fehler(QStringLiteral("ist ein Ordner"));

    const QFileInfo ordner(info.absolutePath());
    if (!ordner.exists())
        fehler(QStringLiteral("der Ordner %1 existiert nicht").arg(ordner.filePath()));
    if (!ordner.isDir())
        fehler(QStringLiteral("%1 ist kein Ordner").arg(ordner.filePath()));

    if (info.exists()) {
        lade();
        pruefeSchreibbar();
    } else {
        speichere(inhalt_);
    }
    sperre();
}

void SimSpeicher::sperre()
{
    // Two programs on one file would each save their own old copy over the
    // other's writes; like a real port, the device belongs to one at a time.
    sperre_ = std::make_unique<QLockFile>(pfad_ + QStringLiteral(".lock"));
    sperre_->setStaleLockTime(0);  // only a lock whose program has ended is stale
    if (sperre_->tryLock(0))
        return;
    switch (sperre_->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString rechner, programm;
        sperre_->getLockInfo(&pid, &rechner, &programm);
        fehler(QStringLiteral("wird schon von einem anderen Programm benutzt (%1, Prozess %2)")
                   .arg(programm.isEmpty() ? QStringLiteral("?") : programm)
                   .arg(pid));
    }
    case QLockFile::PermissionError:
        fehler(QStringLiteral("im Ordner kann keine Sperrdatei angelegt werden, keine Berechtigung"));
    default:
        fehler(QStringLiteral("die Sperrdatei %1.lock lässt sich nicht anlegen").arg(QDir::toNativeSeparators(pfad_)));
    }
}

void SimSpeicher::fehler(const QString& grund) const
{
    throw SimFehler(QStringLiteral("Simulator-Datei %1: %2")
                        .arg(QDir::toNativeSeparators(pfad_), grund)
                        .toStdString());
}

void SimSpeicher::lade()
{
    QFile datei(pfad_);
    errno = 0;
    if (!datei.open(QIODevice::ReadOnly))
        fehler(QStringLiteral("kann nicht gelesen werden, ") + dateiGrund(datei, errno));
    const qint64 groesse = datei.size();
    if (groesse != Groesse)
        fehler(QStringLiteral("falsche Größe (%1 Bytes statt %2)").arg(groesse).arg(Groesse));
    errno = 0;
    const qint64 gelesen = datei.read(reinterpret_cast<char*>(inhalt_.data()), Groesse);
    if (gelesen != Groesse)
        fehler(QStringLiteral("kann nicht gelesen werden, ") + dateiGrund(datei, errno));
}

void SimSpeicher::pruefeSchreibbar() const
{
    // Append without writing leaves the file as it is but needs write access.
    QFile datei(pfad_);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Append))
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + dateiGrund(datei, errno));
    datei.close();

    // Saving replaces the file through a new one beside it.
    QTemporaryFile probe(QFileInfo(pfad_).absolutePath() + QStringLiteral("/.varnok-probe-XXXXXX"));
    errno = 0;
    if (!probe.open())
        fehler(QStringLiteral("im Ordner kann keine Datei angelegt werden, ") + dateiGrund(probe, errno));
}

void SimSpeicher::speichere(const Eeprom24c256::Speicher& inhalt)
{
    QSaveFile datei(pfad_);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly))
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + dateiGrund(datei, errno));
    if (datei.write(reinterpret_cast<const char*>(inhalt.data()), Groesse) != Groesse) {
        const QString warum = dateiGrund(datei, errno);
        datei.cancelWriting();
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + warum);
    }
    errno = 0;
    if (!datei.commit())
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + dateiGrund(datei, errno));
    inhalt_ = inhalt;
}

}  // namespace varnok
