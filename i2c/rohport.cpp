/*
 * Drives a parallel port by direct I/O at a given base. The constructor asks the kernel for access
 * to the base and the port after it, and the destructor gives that access up. Reads and writes
 * translate I2c's fixed addresses 0x378 and 0x379 to the base and base + 1.
 */
#include "rohport.h"

#include <cerrno>
#include <cstdio>

#include "geraeteangabe.h"
#include "hardware.h"

namespace varnok {

namespace {
// Formats the base the way --device shows it, for example ioport:0x3bc.
std::string geraetName(std::uint16_t basis)
{
    Geraeteangabe angabe;
    angabe.art = Geraeteangabe::Art::IoPort;
    angabe.basis = basis;
    return angabe.text();
}
}  // namespace

RohPort::RohPort(Systemaufrufe& system, std::uint16_t basis) : system_(system), basis_(basis)
{
    // Requests two ports: the data register at the base and the status register at base + 1.
    const int r = system_.ioperm(basis_, 2, true);
    if (r == 0)
        return;
    std::string text = "Gerät " + geraetName(basis_) + ": direkter Portzugriff nicht möglich (" + fehlertext(r) + "). ";
    // The remedy depends on the error: the call not being available, missing privilege, or
    // anything else.
    if (r == -ENOSYS)
        text += "Diesen Zugriff bietet nur ein x86-PC mit einem Kernel, der ihn zulässt. "
                "Abhilfe: --device parport:/dev/parport0 verwenden.";
    else if (r == -EPERM || r == -EACCES)
        text += "Abhilfe: als root oder mit der Fähigkeit CAP_SYS_RAWIO starten, "
                "oder --device parport:/dev/parport0 verwenden.";
    else
        text += "Abhilfe: mit --device ein anderes Gerät nennen, etwa parport:/dev/parport0.";
    throw GeraeteFehler(text);
}

// A failure to release is only printed, since throwing from a destructor would end the program.
RohPort::~RohPort()
{
    const int r = system_.ioperm(basis_, 2, false);
    if (r < 0)
        std::fprintf(stderr, "%s: Freigeben fehlgeschlagen: %s\n", geraetName(basis_).c_str(),
                     fehlertext(r).c_str());
}

// Writes to any address other than the data register are dropped.
void RohPort::schreibe(std::uint16_t adresse, std::uint8_t wert)
{
    if (parallelregister(adresse) == Parallelregister::Daten)
        system_.outb(basis_, wert);
}

std::uint8_t RohPort::lese(std::uint16_t adresse)
{
    switch (parallelregister(adresse)) {
    case Parallelregister::Daten:
        return system_.inb(basis_);
    case Parallelregister::Status:
        return system_.inb(static_cast<std::uint16_t>(basis_ + 1));
    case Parallelregister::Keins:
        break;
    }
    // Addresses that map to no register read as 0xFF.
    return 0xFF;
}

}  // namespace varnok
