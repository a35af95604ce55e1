#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnok {

// One segment of a combined I2C transfer (struct i2c_msg).
struct I2cNachricht {
    std::uint16_t adresse;  // 7-bit slave address
    bool lesen;
    std::uint8_t* daten;
    std::uint16_t laenge;
};

// The kernel calls the hardware backends make, one function per request, so
// that tests can stand in for the kernel. Failures come back as -errno; errno
// itself is never consulted by the callers.
class Systemaufrufe {
public:
    virtual ~Systemaufrufe() = default;

    // open(pfad, O_RDWR | O_CLOEXEC): the descriptor, or -errno.
    virtual int oeffne(const std::string& pfad) = 0;
    virtual int schliesse(int fd) = 0;

    // ppdev (linux/ppdev.h); 0 or -errno.
    virtual int ppExklusiv(int fd) = 0;                        // PPEXCL
    virtual int ppBelege(int fd) = 0;                          // PPCLAIM
    virtual int ppGibFrei(int fd) = 0;                         // PPRELEASE
    virtual int ppSchreibeDaten(int fd, std::uint8_t wert) = 0;  // PPWDATA
    virtual int ppLeseDaten(int fd, std::uint8_t& wert) = 0;     // PPRDATA
    virtual int ppLeseStatus(int fd, std::uint8_t& wert) = 0;    // PPRSTATUS

    // i2c-dev (linux/i2c-dev.h); 0 or -errno.
    virtual int i2cFunktionen(int fd, unsigned long& funktionen) = 0;  // I2C_FUNCS
    // I2C_RDWR: the segments with repeated starts between them, one stop at the end.
    virtual int i2cUebertrage(int fd, I2cNachricht* nachrichten, std::size_t anzahl) = 0;

    // sysfs: a small text file, and where a symbolic link points; 0 or -errno.
    virtual int liesText(const std::string& pfad, std::string& inhalt) = 0;
    virtual int linkZiel(const std::string& pfad, std::string& ziel) = 0;
    // stat(2) of a device node, through symbolic links: its major and minor
    // number; -ENODEV when it is no character device, else 0 or -errno.
    virtual int zeichengeraet(const std::string& pfad, unsigned& haupt, unsigned& neben) = 0;

    // For finding adapters without opening them: the names in a folder (no
    // "." and ".."), and whether this user may read and write a node
    // (access(2)); 0 or -errno.
    virtual int verzeichnis(const std::string& pfad, std::vector<std::string>& namen) = 0;
    virtual int zugriff(const std::string& pfad) = 0;

    // Raw port I/O (sys/io.h). ioperm gives -ENOSYS where the machine has no
    // I/O ports (anything but x86).
    virtual int ioperm(std::uint16_t von, std::uint16_t anzahl, bool erlauben) = 0;
    virtual void outb(std::uint16_t port, std::uint8_t wert) = 0;
    virtual std::uint8_t inb(std::uint16_t port) = 0;

    // The running system's calls.
    static Systemaufrufe& echt();
};

}  // namespace varnok
