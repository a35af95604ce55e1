#include "datei/echtedateischicht.h"

#include "datei/dateiersetzen.h"
#include "datei/dateifehler.h"
#include "datei/iofehler.h"
#include "datei/verweisziel.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace varnok {

namespace {

class PosixQuelle final : public Lesequelle {
public:
    PosixQuelle(int fd, bool schliessen, std::string name = {})
        : fd_(fd), schliessen_(schliessen), name_(std::move(name))
    {
    }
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
                throw ioFehlerAusErrno(errno, IoLesefehler, Fehlerort::inDatei(name_));
        }
    }

private:
    int fd_;
    bool schliessen_;
    std::string name_;
};

int oeffne(const std::string& name, int art)
{
    int fd;
    do {
        fd = ::open(name.c_str(), art | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Into a FIFO or a device as it is, as cp does: replacing it would leave a
// regular file in its place (as root even in place of /dev/null).
void schreibeHinein(const std::string& name, std::string_view inhalt)
{
    const int fd = oeffne(name, O_WRONLY);
    if (fd < 0)
        wirfDateifehler(errno, IoZugriffVerweigert, name);
    int e = schreibeAlles(fd, inhalt);
    const int z = schliesse(fd);
    if (e == 0)
        e = z;
    if (e != 0)
        throw ioFehlerAusErrno(e, IoSchreibfehler, Fehlerort::inDatei(name));
}

// Through symbolic links to the file they name, so that the links stay; a
// dangling one names the file to create.
std::string zielVon(const std::string& name)
{
    const Verweisziel ziel = verweisziel(name);
    if (ziel.fehler != 0)
        wirfDateifehler(ziel.fehler, IoUngueltigerName, name);
    return ziel.pfad;
}

std::string ordnerVon(const std::string& pfad)
{
    const auto schnitt = pfad.rfind('/');
    return schnitt == std::string::npos ? std::string() : pfad.substr(0, schnitt + 1);
}

void ersetze(const std::string& ziel, std::string_view inhalt)
{
    const int e = ersetzeDatei(ziel, inhalt, ordnerVon(ziel) + ".varnok-");
    // Creating a file fails with ENOENT only when its folder is missing.
    if (e == ENOENT)
        wirfOrdnerFehlt(ziel);
    if (e != 0)
        wirfDateifehler(e, IoSchreibfehler, ziel);
}

bool eingabeGeschlossen = false;

class GeschlosseneQuelle final : public Lesequelle {
public:
    std::size_t lies(char*, std::size_t) override { wirfEingabeGeschlossen(); }
};

}  // namespace

std::unique_ptr<Lesequelle> EchteDateischicht::oeffneZumLesen(const std::string& name)
{
    const int fd = oeffne(name, O_RDONLY);
    if (fd < 0)
        wirfDateifehler(errno, IoZugriffVerweigert, name);
    auto quelle = std::make_unique<PosixQuelle>(fd, true, name);
    // A folder opens fine on Linux; only its first read would fail.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw ioFehlerAusErrno(errno, IoLesefehler, Fehlerort::inDatei(name));
    if (S_ISDIR(st.st_mode))
        wirfDateifehler(EISDIR, IoUngueltigerName, name);
    return quelle;
}

void EchteDateischicht::schreibeErsetzend(const std::string& name, std::string_view inhalt)
{
    const std::string ziel = zielVon(name);
    struct stat st {};
    if (::stat(ziel.c_str(), &st) != 0) {
        if (errno != ENOENT)
            wirfDateifehler(errno, IoZugriffVerweigert, name);
        ersetze(ziel, inhalt);
        return;
    }
    if (S_ISDIR(st.st_mode))
        wirfDateifehler(EISDIR, IoUngueltigerName, name);
    if (!S_ISREG(st.st_mode)) {
        schreibeHinein(name, inhalt);
        return;
    }
    // A file the user may not write stays, as with cp; root may, as with cp.
    if (::access(ziel.c_str(), W_OK) != 0)
        wirfDateifehler(errno, IoZugriffVerweigert, name);
    ersetze(ziel, inhalt);
}

bool EchteDateischicht::istSonderdatei(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

void sichereStandardeingabe()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    eingabeGeschlossen = true;
    // The lowest free descriptor: 0, held by /dev/null from now on, so that no
    // file or event descriptor opened later is read as standard input.
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd > STDIN_FILENO)
        ::close(fd);
}

std::unique_ptr<Lesequelle> standardeingabe()
{
    if (eingabeGeschlossen)
        return std::make_unique<GeschlosseneQuelle>();
    return std::make_unique<PosixQuelle>(STDIN_FILENO, false);
}

}  // namespace varnok
