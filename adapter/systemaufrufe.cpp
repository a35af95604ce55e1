/*
 * Implements Systemaufrufe with the real Linux calls: open and close, the ppdev and i2c-dev
 * ioctls, small sysfs reads, stat, directory listings and, on x86 only, raw port I/O. Each wrapper
 * turns a failure into -errno at once, before another call can overwrite errno. One instance,
 * built on first use by echt(), serves the whole program.
 */
#include "systemaufrufe.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>


#include <cerrno>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <sys/io.h>
// Defined only on x86 builds, where sys/io.h offers ioperm, inb and outb; elsewhere the stubs
// below answer.
#define VARNOK_HAT_IOPORTS 1
#endif

namespace varnok {

namespace {

// Example: a failed open with EACCES gives -EACCES, and a successful open's descriptor such as 5
// passes through unchanged.
int ergebnis(int r)
{
    return r < 0 ? -errno : r;
}

class EchteSystemaufrufe final : public Systemaufrufe {
public:
    int oeffne(const std::string& pfad) override { return ergebnis(::open(pfad.c_str(), O_RDWR | O_CLOEXEC)); }
    int schliesse(int fd) override { return ergebnis(::close(fd)); }

    int ppExklusiv(int fd) override { return ergebnis(::ioctl(fd, PPEXCL)); }
    int ppBelege(int fd) override { return ergebnis(::ioctl(fd, PPCLAIM)); }
    int ppGibFrei(int fd) override { return ergebnis(::ioctl(fd, PPRELEASE)); }
    int ppSchreibeDaten(int fd, std::uint8_t wert) override
    {
        unsigned char b = wert;
        return ergebnis(::ioctl(fd, PPWDATA, &b));
    }
    int ppLeseDaten(int fd, std::uint8_t& wert) override
    {
        unsigned char b = 0;
        const int r = ergebnis(::ioctl(fd, PPRDATA, &b));
        wert = b;
        return r;
    }
    int ppLeseStatus(int fd, std::uint8_t& wert) override
    {
        unsigned char b = 0;
        const int r = ergebnis(::ioctl(fd, PPRSTATUS, &b));
        wert = b;
        return r;
    }

    int i2cFunktionen(int fd, unsigned long& funktionen) override
    {
        return ergebnis(::ioctl(fd, I2C_FUNCS, &funktionen));
    }
    int i2cUebertrage(int fd, I2cNachricht* nachrichten, std::size_t anzahl) override
    {
        // The kernel's i2c_msg array is built anew for each call, but it points at the callers'
        // own buffers, so a read lands directly in their memory.
        std::vector<i2c_msg> msgs(anzahl);
        for (std::size_t i = 0; i < anzahl; ++i) {
            msgs[i].addr = nachrichten[i].adresse;
            msgs[i].flags = nachrichten[i].lesen ? I2C_M_RD : 0;
            msgs[i].len = nachrichten[i].laenge;
            msgs[i].buf = nachrichten[i].daten;
        }
        i2c_rdwr_ioctl_data daten{msgs.data(), static_cast<__u32>(anzahl)};
        const int r = ergebnis(::ioctl(fd, I2C_RDWR, &daten));
        // On success I2C_RDWR returns the number of messages it moved, and this interface reports
        // that as 0.
        return r < 0 ? r : 0;
    }

    int liesText(const std::string& pfad, std::string& inhalt) override
    {
        const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -errno;
        // A single read of at most 256 bytes is enough for short sysfs attributes; longer content
        // is cut off, and inhalt is left unchanged when nothing was read.
        char puffer[256];
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        const int fehler = n < 0 ? -errno : 0;
        ::close(fd);
        if (n > 0)
            inhalt.assign(puffer, static_cast<std::size_t>(n));
        return fehler;
    }
    int linkZiel(const std::string& pfad, std::string& ziel) override
    {
        char puffer[4096];
        const ssize_t n = ::readlink(pfad.c_str(), puffer, sizeof puffer);
        if (n < 0)
            return -errno;
        // readlink does not add a terminating NUL, so the length it returns marks where the target
        // ends.
        ziel.assign(puffer, static_cast<std::size_t>(n));
        return 0;
    }

    int zeichengeraet(const std::string& pfad, unsigned& haupt, unsigned& neben) override
    {
        struct stat st {};
        if (::stat(pfad.c_str(), &st) < 0)
            return -errno;
        if (!S_ISCHR(st.st_mode))
            return -ENODEV;
        haupt = major(st.st_rdev);
        neben = minor(st.st_rdev);
        return 0;
    }

    int verzeichnis(const std::string& pfad, std::vector<std::string>& namen) override
    {
        DIR* ordner = ::opendir(pfad.c_str());
        if (!ordner)
            return -errno;
        while (const dirent* eintrag = ::readdir(ordner)) {
            const std::string name = eintrag->d_name;
            if (name != "." && name != "..")
                namen.push_back(name);
        }
        ::closedir(ordner);
        return 0;
    }
    int zugriff(const std::string& pfad) override { return ergebnis(::access(pfad.c_str(), R_OK | W_OK)); }

#ifdef VARNOK_HAT_IOPORTS
    int ioperm(std::uint16_t von, std::uint16_t anzahl, bool erlauben) override
    {
        return ergebnis(::ioperm(von, anzahl, erlauben ? 1 : 0));
    }
    void outb(std::uint16_t port, std::uint8_t wert) override { ::outb(wert, port); }
    std::uint8_t inb(std::uint16_t port) override { return ::inb(port); }
#else
    // Without I/O ports, ioperm fails with ENOSYS, which RohPort turns into its advice to use
    // ppdev; the byte calls do nothing and read 0xFF.
    int ioperm(std::uint16_t, std::uint16_t, bool) override { return -ENOSYS; }
    void outb(std::uint16_t, std::uint8_t) override {}
    std::uint8_t inb(std::uint16_t) override { return 0xFF; }
#endif
};

}  // namespace

Systemaufrufe& Systemaufrufe::echt()
{
    // A function-local static is created once, thread-safely, on the first call, and the same
    // object is returned from then on.
    static EchteSystemaufrufe system;
    return system;
}

}  // namespace varnok
