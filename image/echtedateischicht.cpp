#include "image/echtedateischicht.h"

#include "image/iofehler.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

class PosixQuelle final : public Lesequelle {
public:
    explicit PosixQuelle(int fd) : fd_(fd) {}
    ~PosixQuelle() override { ::close(fd_); }
    PosixQuelle(const PosixQuelle&) = delete;
    PosixQuelle& operator=(const PosixQuelle&) = delete;

    std::size_t lies(char* ziel, std::size_t max) override
    {
        for (;;) {
            const ssize_t n = ::read(fd_, ziel, max);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            const int e = errno;
            if (e != EINTR)
                throw IoFehler(ioCodeOder(e, IoLesefehler));
        }
    }

private:
    int fd_;
};

// Creating a file fails with ENOENT only when its folder is missing.
int schreibErrno(int e)
{
    return e == ENOENT ? ENOTDIR : e;
}

// Qt does not promise errno after a failed write; its own error class is the
// fallback.
int schreibCode(int e, QFileDevice::FileError fehler)
{
    return ioCodeOder(schreibErrno(e), fehler == QFileDevice::ResourceError ? IoPlatteVoll : IoSchreibfehler);
}

}  // namespace

std::unique_ptr<Lesequelle> EchteDateischicht::oeffneZumLesen(const std::string& name)
{
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw IoFehler(ioCodeOder(errno, IoZugriffVerweigert));
    auto quelle = std::make_unique<PosixQuelle>(fd);
    // A folder opens fine on Linux; only its first read would fail.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw IoFehler(ioCodeOder(errno, IoLesefehler));
    if (S_ISDIR(st.st_mode))
        throw IoFehler(ioCode(EISDIR));
    return quelle;
}

void EchteDateischicht::schreibeErsetzend(const std::string& name, std::string_view inhalt)
{
    // QSaveFile refuses a folder without an errno.
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw IoFehler(ioCode(EISDIR));
    QSaveFile datei(QFile::decodeName(name.c_str()));
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly)) {
        const int e = errno;
        throw IoFehler(ioCodeOder(schreibErrno(e), IoZugriffVerweigert));
    }
    errno = 0;
    const auto laenge = static_cast<qint64>(inhalt.size());
    if (datei.write(inhalt.data(), laenge) != laenge) {
        const int e = errno;
        const auto fehler = datei.error();
        datei.cancelWriting();
        throw IoFehler(schreibCode(e, fehler));
    }
    errno = 0;
    if (!datei.commit()) {
        const int e = errno;
        throw IoFehler(schreibCode(e, datei.error()));
    }
}

}  // namespace varnok
