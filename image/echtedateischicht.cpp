#include "image/echtedateischicht.h"

#include "image/iofehler.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace varnok {

namespace {

class PosixQuelle final : public Lesequelle {
public:
    PosixQuelle(int fd, bool schliessen) : fd_(fd), schliessen_(schliessen) {}
    ~PosixQuelle() override
    {
        if (schliessen_)
            ::close(fd_);
    }
    PosixQuelle(const PosixQuelle&) = delete;
    PosixQuelle& operator=(const PosixQuelle&) = delete;

    std::size_t lies(char* ziel, std::size_t max) override
    {
        for (;;) {
            const ssize_t n = ::read(fd_, ziel, max);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw ioFehlerAusErrno(errno, IoLesefehler);
        }
    }

private:
    int fd_;
    bool schliessen_;
};

int oeffne(const std::string& name, int art, mode_t rechte = 0)
{
    int fd;
    do {
        fd = ::open(name.c_str(), art | O_CLOEXEC, rechte);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Creating a file fails with ENOENT only when its folder is missing.
int schreibErrno(int e)
{
    return e == ENOENT ? ENOTDIR : e;
}

// 0 or errno.
int schreibeAlles(int fd, std::string_view inhalt)
{
    while (!inhalt.empty()) {
        const ssize_t n = ::write(fd, inhalt.data(), inhalt.size());
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            inhalt.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// 0 or errno; EINTR still closed the descriptor on Linux.
int schliesse(int fd)
{
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// Into a FIFO or a device as it is, as cp does: replacing it would leave a
// regular file in its place (as root even in place of /dev/null).
void schreibeHinein(const std::string& name, std::string_view inhalt)
{
    const int fd = oeffne(name, O_WRONLY);
    if (fd < 0)
        throw ioFehlerAusErrno(errno, IoZugriffVerweigert);
    int e = schreibeAlles(fd, inhalt);
    const int z = schliesse(fd);
    if (e == 0)
        e = z;
    if (e != 0)
        throw ioFehlerAusErrno(e, IoSchreibfehler);
}

// A new, empty file in the folder of `ziel`, under a name no one else uses;
// its permission bits are the ones a new file gets (0666 less the umask).
std::pair<int, std::string> neueDateiDaneben(const std::string& ziel)
{
    const auto schnitt = ziel.rfind('/');
    const std::string ordner = schnitt == std::string::npos ? std::string() : ziel.substr(0, schnitt + 1);
    for (int versuch = 0;; ++versuch) {
        char endung[20];
        std::snprintf(endung, sizeof endung, "%016llx",
                      static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
        std::string name = ordner + ".varnok-" + endung;
        const int fd = oeffne(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            return {fd, std::move(name)};
        if (errno != EEXIST || versuch == 100)
            throw ioFehlerAusErrno(schreibErrno(errno), IoZugriffVerweigert);
    }
}

void ersetze(const std::string& ziel, std::string_view inhalt, std::optional<mode_t> rechte)
{
    const auto [fd, neu] = neueDateiDaneben(ziel);
    int e = rechte && ::fchmod(fd, *rechte) != 0 ? errno : 0;
    if (e == 0)
        e = schreibeAlles(fd, inhalt);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    const int z = schliesse(fd);
    if (e == 0)
        e = z;
    if (e == 0 && ::rename(neu.c_str(), ziel.c_str()) != 0)
        e = errno;
    if (e != 0) {
        ::unlink(neu.c_str());
        throw ioFehlerAusErrno(e, IoSchreibfehler);
    }
}

// Through a symbolic link to the file it names, so that the link stays.
std::string ohneVerweis(const std::string& name)
{
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return name;
    char* echt = ::realpath(name.c_str(), nullptr);
    if (!echt)
        return name;
    std::string pfad(echt);
    std::free(echt);
    return pfad;
}

}  // namespace

std::unique_ptr<Lesequelle> EchteDateischicht::oeffneZumLesen(const std::string& name)
{
    const int fd = oeffne(name, O_RDONLY);
    if (fd < 0)
        throw ioFehlerAusErrno(errno, IoZugriffVerweigert);
    auto quelle = std::make_unique<PosixQuelle>(fd, true);
    // A folder opens fine on Linux; only its first read would fail.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw ioFehlerAusErrno(errno, IoLesefehler);
    if (S_ISDIR(st.st_mode))
        throw ioFehlerAusErrno(EISDIR, IoUngueltigerName);
    return quelle;
}

void EchteDateischicht::schreibeErsetzend(const std::string& name, std::string_view inhalt)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        if (errno != ENOENT)
            throw ioFehlerAusErrno(errno, IoZugriffVerweigert);
        ersetze(name, inhalt, std::nullopt);
        return;
    }
    if (S_ISDIR(st.st_mode))
        throw ioFehlerAusErrno(EISDIR, IoUngueltigerName);
    if (!S_ISREG(st.st_mode)) {
        schreibeHinein(name, inhalt);
        return;
    }
    const std::string ziel = ohneVerweis(name);
    // A file the user may not write stays, as with cp; root may, as with cp.
    if (::access(ziel.c_str(), W_OK) != 0)
        throw ioFehlerAusErrno(errno, IoZugriffVerweigert);
    ersetze(ziel, inhalt, st.st_mode & 07777);
}

bool EchteDateischicht::istSonderdatei(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::unique_ptr<Lesequelle> standardeingabe()
{
    return std::make_unique<PosixQuelle>(STDIN_FILENO, false);
}

}  // namespace varnok
