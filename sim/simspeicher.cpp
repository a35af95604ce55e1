#include "simspeicher.h"

#include <QDir>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>

#include "datei/dateiersetzen.h"
#include "datei/dateiname.h"
#include "datei/verweisziel.h"
#include "fehler/systemfehler.h"

namespace varnok {

namespace {

constexpr qint64 Groesse = Eeprom24c256::Groesse;

QString grundVon(int fehlerNr)
{
    return QString::fromStdString(systemfehlerText(fehlerNr));
}

QString falscheGroesse(qint64 groesse)
{
    return QStringLiteral("falsche Größe (%1 Bytes statt %2)").arg(groesse).arg(Groesse);
}

QString alsText(const std::string& pfad)
{
    return nameAlsText(QByteArray::fromStdString(pfad));
}

std::string ordnerVon(const std::string& pfad)
{
    return pfad.substr(0, pfad.rfind('/') + 1);
}

std::string nameVon(const std::string& pfad)
{
    return pfad.substr(pfad.rfind('/') + 1);
}

// Never waits (a FIFO put there meanwhile), never follows a link.
int oeffne(const std::string& pfad, int art)
{
    int fd;
    do {
        fd = ::open(pfad.c_str(), art | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Where the kernel shows its own state as files: they read as anything but
// a memory, and no lock file can be made beside them.
bool istKerneldateisystem(const std::string& ordner)
{
    struct statfs fs {};
    if (::statfs(ordner.c_str(), &fs) != 0)
        return false;
    static const unsigned long arten[] = {PROC_SUPER_MAGIC,   SYSFS_MAGIC,        DEBUGFS_MAGIC,
                                          TRACEFS_MAGIC,      SECURITYFS_MAGIC,   CGROUP_SUPER_MAGIC,
                                          CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC};
    const auto art = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(arten), std::end(arten), art) != std::end(arten);
}

struct Datei {
    explicit Datei(int fd) : fd(fd) {}
    ~Datei()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;
    int fd;
};

}  // namespace

QString SimSpeicher::sperrdatei(const QString& pfad)
{
    return alsText(verweisziel(nameAlsBytes(pfad)).pfad + ".lock");
}

SimSpeicher::SimSpeicher(const QString& pfad) : pfad_(pfad)
{
    inhalt_.fill(0xFF);
    const Verweisziel ziel = verweisziel(nameAlsBytes(pfad_));
    if (ziel.fehler != 0)
        fehler(QStringLiteral("die symbolischen Verweise führen im Kreis (%1)").arg(grundVon(ziel.fehler)));
    ziel_ = ziel.pfad;
    // Hidden, and named after the file, so that what a killed save left is
    // known for ours.
    vorsilbe_ = ordnerVon(ziel_) + "." + nameVon(ziel_) + ".varnok-";
    // Before the lock: no lock file beside a file that can't be the memory.
    pruefeOrt();
    pruefeArt();

    // Locked before it is read: what another program is saving is never half seen.
    try {
        sperre_.emplace(ziel_ + ".lock");
    } catch (const SperrFehler& e) {
        fehler(QString::fromUtf8(e.what()));
    }
    raeumeAuf();
    if (pruefeArt()) {
        lade();
        pruefeSchreibbar();
    } else {
        speichere(inhalt_);
    }
}

void SimSpeicher::fehler(const QString& grund) const
{
    throw SimFehler(QStringLiteral("Simulator-Datei %1: %2")
                        .arg(QDir::toNativeSeparators(pfad_), grund)
                        .toStdString(),
                    Fehlerort::inDatei(QFile::encodeName(pfad_).toStdString()));
}

void SimSpeicher::pruefeOrt() const
{
    std::string ordner = ordnerVon(ziel_);
    if (ordner.size() > 1)
        ordner.pop_back();
    struct stat st {};
    if (::stat(ordner.c_str(), &st) != 0)
        fehler(QStringLiteral("der Ordner %1 existiert nicht").arg(alsText(ordner)));
    if (!S_ISDIR(st.st_mode))
        fehler(QStringLiteral("%1 ist kein Ordner").arg(alsText(ordner)));
    if (istKerneldateisystem(ordner))
        fehler(QStringLiteral("liegt in %1, wo der Kernel seine Daten als Dateien zeigt (wie /proc und /sys), "
                              "kein Speicher für das EEPROM; bitte eine gewöhnliche Datei nennen")
                   .arg(alsText(ordner)));
}

// Whether the file is there; throws where it is there but no memory file.
bool SimSpeicher::pruefeArt() const
{
    struct stat st {};
    if (::lstat(ziel_.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        fehler(QStringLiteral("kann nicht gelesen werden, ") + grundVon(errno));
    }
    if (S_ISDIR(st.st_mode))
        fehler(QStringLiteral("ist ein Ordner"));
    if (!S_ISREG(st.st_mode))
        fehler(QStringLiteral("ist keine gewöhnliche Datei (eine FIFO, ein Gerät oder ein Socket)"));
    if (st.st_size != Groesse)
        fehler(falscheGroesse(st.st_size));
    if (st.st_nlink > 1)
        fehler(QStringLiteral("hat %1 Namen (harte Verweise); beim Speichern würden sie getrennt und hielten "
                              "verschiedene Inhalte. Bitte die Datei unter einem Namen führen und für weitere "
                              "Namen symbolische Verweise (ln -s) nehmen")
                   .arg(st.st_nlink));
    return true;
}

// What a save that was killed before its rename left: only the holder of
// the lock saves, so none of them is being written now.
void SimSpeicher::raeumeAuf() const
{
    const std::string ordner = ordnerVon(ziel_);
    const std::unique_ptr<DIR, int (*)(DIR*)> liste(::opendir(ordner.c_str()), ::closedir);
    if (!liste)
        return;
    const std::string vorsilbe = nameVon(vorsilbe_);
    while (const dirent* eintrag = ::readdir(liste.get())) {
        struct stat st {};
        const std::string pfad = ordner + eintrag->d_name;
        if (istErsatzdatei(eintrag->d_name, vorsilbe) && ::lstat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlink(pfad.c_str());
    }
}

void SimSpeicher::lade()
{
    const Datei datei(oeffne(ziel_, O_RDONLY));
    if (datei.fd < 0)
        fehler(QStringLiteral("kann nicht gelesen werden, ") + grundVon(errno));
    struct stat st {};
    if (::fstat(datei.fd, &st) != 0)
        fehler(QStringLiteral("kann nicht gelesen werden, ") + grundVon(errno));
    if (!S_ISREG(st.st_mode))
        fehler(QStringLiteral("ist keine gewöhnliche Datei"));
    if (st.st_size != Groesse)
        fehler(falscheGroesse(st.st_size));
    std::size_t gelesen = 0;
    while (gelesen < inhalt_.size()) {
        const ssize_t n = ::read(datei.fd, inhalt_.data() + gelesen, inhalt_.size() - gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fehler(QStringLiteral("kann nicht gelesen werden, ") +
                   (n < 0 ? grundVon(errno) : QStringLiteral("sie ist kürzer geworden")));
        gelesen += static_cast<std::size_t>(n);
    }
}

void SimSpeicher::pruefeSchreibbar() const
{
    // Append without writing leaves the file as it is but needs write access.
    if (const Datei datei(oeffne(ziel_, O_WRONLY | O_APPEND)); datei.fd < 0)
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + grundVon(errno));

    // Saving replaces the file through a new one beside it.
    std::string probe;
    const Datei neu(neueDatei(vorsilbe_, probe));
    if (neu.fd < 0)
        fehler(QStringLiteral("im Ordner kann keine Datei angelegt werden, ") + grundVon(-neu.fd));
    ::unlink(probe.c_str());
}

void SimSpeicher::speichere(const Eeprom24c256::Speicher& inhalt)
{
    const int e = ersetzeDatei(ziel_, {reinterpret_cast<const char*>(inhalt.data()), inhalt.size()}, vorsilbe_);
    if (e != 0)
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + grundVon(e));
    inhalt_ = inhalt;
}

}  // namespace varnok
