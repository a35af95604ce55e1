/*
 * Follows a name's symbolic links one by one with lstat and readlink, resolving a relative target
 * against the folder of the link that held it, until it reaches something that is not a link or
 * cannot be read as one. Only the folder of that end goes through realpath, so a name that does
 * not exist yet still comes back absolute. When the loop runs out of steps, the name returns
 * unchanged with ELOOP.
 */
#include "datei/verweisziel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

// As the kernel gives up (MAXSYMLINKS).
constexpr int MaxVerweise = 40;

std::string ordnerVon(const std::string& pfad)
{
    const auto schnitt = pfad.rfind('/');
    if (schnitt == std::string::npos)
        return ".";
    // A name right under the root, such as "/a", gives "/" rather than an empty folder.
    return schnitt == 0 ? "/" : pfad.substr(0, schnitt);
}

std::string letzterTeil(const std::string& pfad)
{
    const auto schnitt = pfad.rfind('/');
    return schnitt == std::string::npos ? pfad : pfad.substr(schnitt + 1);
}

std::string absolut(const std::string& pfad)
{
    if (!pfad.empty() && pfad.front() == '/')
        return pfad;
    char* hier = ::getcwd(nullptr, 0);
    if (!hier)
        return pfad;
    std::string ergebnis = std::string(hier) + "/" + pfad;
    std::free(hier);
    return ergebnis;
}

// The folder through realpath where it exists, the last part as it is.
std::string kanonisch(const std::string& pfad)
{
    const std::string ordner = ordnerVon(pfad);
    // realpath fails when the folder itself is missing; the path is then only made absolute
    // against the working directory.
    char* echt = ::realpath(ordner.c_str(), nullptr);
    if (!echt)
        return absolut(pfad);
    std::string ergebnis(echt);
    std::free(echt);
    if (ergebnis != "/")
        ergebnis += '/';
    return ergebnis + letzterTeil(pfad);
}

}  // namespace

Verweisziel verweisziel(const std::string& name)
{
    std::string pfad = name;
    for (int schritt = 0; schritt <= MaxVerweise; ++schritt) {
        struct stat st {};
        if (::lstat(pfad.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {kanonisch(pfad), 0};
        char ziel[PATH_MAX];
        const ssize_t n = ::readlink(pfad.c_str(), ziel, sizeof ziel);
        // A target that fills the whole buffer may have been cut short, so the link counts as the
        // end.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof ziel)
            return {kanonisch(pfad), 0};
        const std::string weiter(ziel, static_cast<std::size_t>(n));
        pfad = weiter.front() == '/' ? weiter : ordnerVon(pfad) + "/" + weiter;
    }
    return {name, ELOOP};
}

}  // namespace varnok
