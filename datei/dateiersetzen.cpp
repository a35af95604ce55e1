#include "datei/dateiersetzen.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

constexpr std::size_t Ziffern = 16;

std::string zufallsEndung()
{
    char endung[Ziffern + 1];
    std::snprintf(endung, sizeof endung, "%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return endung;
}

// Only root may give a file to another user; anyone may give it to one of
// their own groups. Where the process may not, the new file stays its own, as
// any file it creates: that is no failure.
bool gibWeiter(int fd, const struct stat& alt)
{
    return ::fchown(fd, alt.st_uid, alt.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), alt.st_gid) == 0;
}

// The owner first: giving a file away clears its set-ID bits, so the mode
// comes after it.
int uebernimm(int fd, const struct stat& alt)
{
    gibWeiter(fd, alt);
    return ::fchmod(fd, ersatzRechte(alt.st_mode)) == 0 ? 0 : errno;
}

}  // namespace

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

int schliesse(int fd)
{
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

mode_t ersatzRechte(mode_t alt)
{
    return alt & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
}

bool istErsatzdatei(std::string_view name, std::string_view vorsilbe)
{
    if (name.size() != vorsilbe.size() + Ziffern || name.substr(0, vorsilbe.size()) != vorsilbe)
        return false;
    for (const char c : name.substr(vorsilbe.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int neueDatei(const std::string& vorsilbe, std::string& name)
{
    return neueDateiIn(AT_FDCWD, vorsilbe, name);
}

int neueDateiIn(int ordner, const std::string& vorsilbe, std::string& name)
{
    for (int versuch = 0;; ++versuch) {
        name = vorsilbe + zufallsEndung();
        int fd;
        do {
            fd = ::openat(ordner, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST || versuch == 100)
            return fd >= 0 ? fd : -errno;
    }
}

int ersetzeDatei(const std::string& ziel, std::string_view inhalt, const std::string& vorsilbe)
{
    std::optional<struct stat> alt;
    struct stat st {};
    if (::stat(ziel.c_str(), &st) == 0)
        alt = st;
    std::string neu;
    const int fd = neueDatei(vorsilbe, neu);
    if (fd < 0)
        return -fd;
    int e = alt ? uebernimm(fd, *alt) : 0;
    if (e == 0)
        e = schreibeAlles(fd, inhalt);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    const int z = schliesse(fd);
    if (e == 0)
        e = z;
    if (e == 0 && ::rename(neu.c_str(), ziel.c_str()) != 0)
        e = errno;
    if (e != 0)
        ::unlink(neu.c_str());
    return e;
}

}  // namespace varnok
