#include "sim/simsperre.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QString>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fehler/systemfehler.h"

namespace varnok {

namespace {

constexpr int Versuche = 5;

QString grundVon(int fehlerNr)
{
    return QString::fromStdString(systemfehlerText(fehlerNr));
}

QString anzeige(const std::string& pfad)
{
    return QFile::decodeName(QByteArray::fromStdString(pfad));
}

// For a shell: 'name' with any ' inside closed and reopened.
QString fuerDieShell(const std::string& pfad)
{
    QString text = anzeige(pfad);
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

[[noreturn]] void abgelehnt(const QString& grund)
{
    throw SperrFehler(grund.toStdString());
}

QByteArray liesAnfang(int fd)
{
    QByteArray inhalt(256, '\0');
    const ssize_t n = ::pread(fd, inhalt.data(), static_cast<std::size_t>(inhalt.size()), 0);
    inhalt.truncate(n > 0 ? static_cast<int>(n) : 0);
    return inhalt;
}

// Who held the lock, as that program wrote it: "varnok-cli, Prozess 4711";
// empty when the file does not hold three whole lines.
QString besitzer(const QByteArray& inhalt)
{
    const QList<QByteArray> zeilen = inhalt.split('\n');
    bool zahl = false;
    const qint64 pid = zeilen.value(0).toLongLong(&zahl);
    const QString programm = QString::fromUtf8(zeilen.value(1)).trimmed();
    if (zeilen.size() < 4 || !zahl || programm.isEmpty())
        return {};
    return QStringLiteral("%1, Prozess %2").arg(programm).arg(pid);
}

// Only for the message another program shows; the lock itself is flock. A
// failure leaves the file empty or cut short, which besitzer() takes for
// "not known".
void schreibeBesitzer(int fd)
{
    QString programm = QCoreApplication::applicationName();
    if (programm.isEmpty())
        programm = QStringLiteral("Varnok");
    const QByteArray inhalt = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + programm.toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0)
        return;
    qint64 geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t n = ::pwrite(fd, inhalt.constData() + geschrieben,
                                   static_cast<std::size_t>(inhalt.size() - geschrieben), geschrieben);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            geschrieben += n;
    }
}

QString benutzer(uid_t uid)
{
    if (const passwd* eintrag = ::getpwuid(uid))
        return QString::fromLocal8Bit(eintrag->pw_name);
    return QStringLiteral("Nr. %1").arg(uid);
}

QString artVon(mode_t modus)
{
    if (S_ISLNK(modus))
        return QStringLiteral("ein symbolischer Verweis");
    if (S_ISDIR(modus))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(modus))
        return QStringLiteral("eine FIFO");
    if (S_ISSOCK(modus))
        return QStringLiteral("ein Socket");
    return QStringLiteral("eine Gerätedatei");
}

[[noreturn]] void keineSperrdatei(const std::string& pfad, const QString& was)
{
    abgelehnt(QStringLiteral("die Sperrdatei %1 ist %2, keine Sperrdatei von Varnok; bitte sie wegräumen oder für "
                             "den Simulator eine andere Datei nennen")
                  .arg(anzeige(pfad), was));
}

}  // namespace

SimSperre::SimSperre(std::string pfad) : pfad_(std::move(pfad))
{
    // Two programs on one file would each save their own old copy over the
    // other's writes; like a real port, the device belongs to one at a time.
    for (int versuch = 0; versuch < Versuche && fd_ < 0; ++versuch)
        fd_ = versuche();
    if (fd_ < 0)
        abgelehnt(QStringLiteral("die Sperrdatei %1 wechselt ständig").arg(anzeige(pfad_)));
    schreibeBesitzer(fd_);
}

int SimSperre::versuche()
{
    struct stat da {};
    if (::lstat(pfad_.c_str(), &da) == 0 && !S_ISREG(da.st_mode))
        keineSperrdatei(pfad_, artVon(da.st_mode));
    // Never through a link, never blocking (a FIFO put there meanwhile).
    constexpr int Art = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(pfad_.c_str(), O_RDWR | O_CREAT | Art, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(pfad_.c_str(), O_RDONLY | Art);  // another user's: only to see whose
    if (fd < 0) {
        if (errno == ENOENT)
            return -1;
        if (errno == ELOOP)
            keineSperrdatei(pfad_, artVon(S_IFLNK));
        abgelehnt(QStringLiteral("die Sperrdatei %1 lässt sich nicht anlegen, %2").arg(anzeige(pfad_), grundVon(errno)));
    }
    struct stat offen {};
    if (::fstat(fd, &offen) != 0 || !S_ISREG(offen.st_mode)) {
        ::close(fd);
        keineSperrdatei(pfad_, artVon(offen.st_mode));
    }
    if (offen.st_nlink > 1) {
        ::close(fd);
        keineSperrdatei(pfad_, QStringLiteral("eine Datei mit weiteren Namen (harten Verweisen)"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int grund = errno;
        const QString wer = besitzer(liesAnfang(fd));
        ::close(fd);
        if (grund == EWOULDBLOCK)
            abgelehnt(QStringLiteral("wird schon von einem anderen Programm benutzt (%1)")
                          .arg(wer.isEmpty() ? QStringLiteral("welches, verrät die Sperrdatei nicht") : wer));
        abgelehnt(QStringLiteral("die Sperrdatei %1 lässt sich nicht sperren, %2").arg(anzeige(pfad_), grundVon(grund)));
    }
    if (offen.st_uid != ::geteuid()) {
        // Left by another user's program that ended without giving it back
        // (killed): nobody holds it, but it is not ours to take over.
        const QString wer = besitzer(liesAnfang(fd));
        ::close(fd);
        abgelehnt(QStringLiteral("die Sperrdatei %1 stammt von Benutzer %2%3, aber kein Programm hält sie mehr; es "
                                 "wurde wohl abgebrochen. Benutzt kein Programm die Datei mehr, die Sperrdatei "
                                 "löschen (rm %4) und es noch einmal versuchen")
                      .arg(anzeige(pfad_), benutzer(offen.st_uid),
                           wer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(wer), fuerDieShell(pfad_)));
    }
    // Whoever gave the lock back may have removed the file meanwhile: only a
    // lock on the file that is still there counts.
    if (::lstat(pfad_.c_str(), &da) != 0 || da.st_dev != offen.st_dev || da.st_ino != offen.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

SimSperre::~SimSperre()
{
    struct stat da {};
    struct stat offen {};
    if (::fstat(fd_, &offen) == 0 && ::lstat(pfad_.c_str(), &da) == 0 && da.st_dev == offen.st_dev &&
        da.st_ino == offen.st_ino)
        ::unlink(pfad_.c_str());
    ::close(fd_);
}

}  // namespace varnok
