#include "simspeicher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fehler/dateigrund.h"
#include "fehler/systemfehler.h"

namespace varnok {

namespace {
constexpr qint64 Groesse = Eeprom24c256::Groesse;

QString grundVon(int fehlerNr)
{
    return QString::fromStdString(systemfehlerText(fehlerNr));
}

QByteArray liesAlles(int fd)
{
    QByteArray inhalt(256, '\0');
    const ssize_t n = ::pread(fd, inhalt.data(), static_cast<std::size_t>(inhalt.size()), 0);
    inhalt.truncate(n > 0 ? static_cast<int>(n) : 0);
    return inhalt;
}

// Who holds the lock, as that program wrote it: process, program, computer.
QString besitzer(const QByteArray& inhalt)
{
    const QList<QByteArray> zeilen = inhalt.split('\n');
    bool zahl = false;
    const qint64 pid = zeilen.value(0).toLongLong(&zahl);
    const QString programm = QString::fromUtf8(zeilen.value(1)).trimmed();
    if (!zahl || programm.isEmpty())
        return QStringLiteral("welches, verrät die Sperrdatei nicht");
    return QStringLiteral("%1, Prozess %2").arg(programm).arg(pid);
}

void schreibeBesitzer(int fd)
{
    QString programm = QCoreApplication::applicationName();
    if (programm.isEmpty())
        programm = QStringLiteral("Varnok");
    const QByteArray inhalt = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + programm.toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    // Only for the message another program shows; the lock itself is flock,
    // so a failure here costs nothing but a vaguer message there.
    if (::ftruncate(fd, 0) == 0)
        static_cast<void>(::pwrite(fd, inhalt.constData(), static_cast<std::size_t>(inhalt.size()), 0));
}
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

    // Locked before it is read: what another program is saving is never half seen.
    sperre();
    try {
        if (info.exists()) {
            lade();
            pruefeSchreibbar();
        } else {
            speichere(inhalt_);
        }
    } catch (...) {
        gibFrei();
        throw;
    }
}

SimSpeicher::~SimSpeicher()
{
    gibFrei();
}

void SimSpeicher::sperre()
{
    // Two programs on one file would each save their own old copy over the
    // other's writes; like a real port, the device belongs to one at a time.
    const QString sperrPfad = pfad_ + QStringLiteral(".lock");
    const QByteArray name = QFile::encodeName(sperrPfad);
    for (int versuch = 0; versuch < 5; ++versuch) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fehler(QStringLiteral("die Sperrdatei %1 lässt sich nicht anlegen, %2")
                       .arg(QDir::toNativeSeparators(sperrPfad), grundVon(errno)));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int grund = errno;
            const QByteArray wer = liesAlles(fd);
            ::close(fd);
            if (grund == EWOULDBLOCK)
                fehler(QStringLiteral("wird schon von einem anderen Programm benutzt (%1)").arg(besitzer(wer)));
            fehler(QStringLiteral("die Sperrdatei %1 lässt sich nicht sperren, %2")
                       .arg(QDir::toNativeSeparators(sperrPfad), grundVon(grund)));
        }
        // Whoever gave the lock back may have removed the file meanwhile:
        // only a lock on the file that is still there counts.
        struct stat offen {};
        struct stat da {};
        if (::fstat(fd, &offen) == 0 && ::stat(name.constData(), &da) == 0 && offen.st_dev == da.st_dev &&
            offen.st_ino == da.st_ino) {
            sperre_ = fd;
            schreibeBesitzer(fd);
            return;
        }
        ::close(fd);
    }
    fehler(QStringLiteral("die Sperrdatei %1 wechselt ständig").arg(QDir::toNativeSeparators(sperrPfad)));
}

void SimSpeicher::gibFrei()
{
    if (sperre_ < 0)
        return;
    // Removed while still locked, so nobody can lock the old file after us.
    ::unlink(QFile::encodeName(pfad_ + QStringLiteral(".lock")).constData());
    ::close(sperre_);
    sperre_ = -1;
}

void SimSpeicher::fehler(const QString& grund) const
{
    throw SimFehler(QStringLiteral("Simulator-Datei %1: %2")
                        .arg(QDir::toNativeSeparators(pfad_), grund)
                        .toStdString(),
                    Fehlerort::inDatei(QFile::encodeName(pfad_).toStdString()));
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
