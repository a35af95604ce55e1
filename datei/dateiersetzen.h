#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace varnok {

// Replaces the regular file `ziel`, or creates it, by `inhalt` in one step:
// a new file `vorsilbe` + 16 hex digits is written, synced and renamed over
// `ziel`, so a crash leaves either the old file or the new one. The new file
// takes the old one's permission bits, owner and group (the owner where the
// process may give files away, as root may), but never its set-user-ID or
// set-group-ID bit. Returns 0 or errno; on failure the new file is gone and
// `ziel` is as it was. `ziel` itself is taken as it is: resolve symbolic links
// before.
int ersetzeDatei(const std::string& ziel, std::string_view inhalt, const std::string& vorsilbe);

// 0 or errno: all of `inhalt` written to `fd`, on after signals.
int schreibeAlles(int fd, std::string_view inhalt);
// 0 or errno; EINTR still closed the descriptor on Linux.
int schliesse(int fd);

// A new, empty file `vorsilbe` + 16 hex digits that did not exist before
// (permission bits 0666 less the umask); its name goes to `name`. Returns
// the open descriptor or -errno.
int neueDatei(const std::string& vorsilbe, std::string& name);
// The same inside the folder open as `ordner` (or AT_FDCWD), `vorsilbe` without a folder.
int neueDateiIn(int ordner, const std::string& vorsilbe, std::string& name);

// The permission bits a replacement takes from a file of mode `alt`.
mode_t ersatzRechte(mode_t alt);

// Whether `name` (without its folder) is one of the new files ersetzeDatei
// makes under `vorsilbe` (without its folder).
bool istErsatzdatei(std::string_view name, std::string_view vorsilbe);

}  // namespace varnok
