#include "datei/gleichedatei.h"

#include "datei/dateiname.h"
#include "datei/verweisziel.h"

#include <sys/stat.h>

namespace varnok {

bool gleicheDatei(const QString& a, const QString& b)
{
    const std::string nameA = nameAlsBytes(a);
    const std::string nameB = nameAlsBytes(b);
    struct stat sa {};
    struct stat sb {};
    const bool gibtA = ::stat(nameA.c_str(), &sa) == 0;
    const bool gibtB = ::stat(nameB.c_str(), &sb) == 0;
    if (gibtA && gibtB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (gibtA != gibtB)
        return false;
    // Neither there yet: the same where writing would create the same file,
    // a dangling symbolic link leading to the other name included.
    return verweisziel(nameA).pfad == verweisziel(nameB).pfad;
}

}  // namespace varnok
