#include "datei/neueohneersetzen.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "datei/dateiersetzen.h"

namespace varnok {

namespace {

// Names tried before giving up: far more than writers ever meet in one folder.
constexpr int HoechstensVersuche = 1000;

// 0, EEXIST when `ziel` is taken, or another errno. Filesystems without
// RENAME_NOREPLACE still refuse a taken name with a hard link.
int verknuepfe(int ordner, const std::string& neu, const std::string& ziel)
{
    if (::renameat2(ordner, neu.c_str(), ordner, ziel.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(ordner, neu.c_str(), ordner, ziel.c_str(), 0) != 0)
        return errno;
    ::unlinkat(ordner, neu.c_str(), 0);
    return 0;
}

}  // namespace

int legeNeuAn(int ordner, const std::function<std::string(int)>& name, std::string_view inhalt,
              std::string& angelegt)
{
    std::string neu;
    const int fd = neueDateiIn(ordner, ".varnok-", neu);
    if (fd < 0)
        return -fd;
    int e = schreibeAlles(fd, inhalt);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    const int z = schliesse(fd);
    if (e == 0)
        e = z;
    for (int n = 0; e == 0; ++n) {
        if (n == HoechstensVersuche) {
            e = EEXIST;
            break;
        }
        angelegt = name(n);
        e = verknuepfe(ordner, neu, angelegt);
        if (e == 0) {
            ::fsync(ordner);
            return 0;
        }
        if (e == EEXIST)
            e = 0;
    }
    ::unlinkat(ordner, neu.c_str(), 0);
    return e;
}

}  // namespace varnok
