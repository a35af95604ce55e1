/*
 * Grants this process the parallel port's data and status registers through raw port I/O for as
 * long as the object lives, and moves bytes through them via Systemaufrufe. The constructor asks
 * ioperm for both ports and throws with advice that depends on the errno; the destructor gives the
 * ports back.
 */
#include "rohport.h"
#include "fehler/systemfehler.h"

#include <cerrno>
#include <cstdio>

#include "geraetefehler.h"

namespace varnok {

namespace {
std::string geraetName(std::uint16_t basis)
{
    char puffer[16];
    // Example: basis 0x378 gives the name ioport:0x378; 16 bytes hold the longest 16-bit address.
    std::snprintf(puffer, sizeof puffer, "ioport:0x%x", basis);
    return puffer;
}
}  // namespace

RohPort::RohPort(Systemaufrufe& system, std::uint16_t basis) : system_(system), basis_(basis)
{
    const int r = system_.ioperm(basis_, 2, true);
    if (r == 0)
        return;
    std::string text = "Gerät " + geraetName(basis_) + ": direkter Portzugriff nicht möglich (" + systemfehlerText(r) + "). ";
    if (r == -ENOSYS)
        text += "Diesen Zugriff bietet nur ein x86-PC mit einem Kernel, der ihn zulässt. "
                "Abhilfe: --device parport:/dev/parport0 verwenden.";
    else if (r == -EPERM || r == -EACCES)
        text += "Abhilfe: als root oder mit der Fähigkeit CAP_SYS_RAWIO starten, "
                "oder --device parport:/dev/parport0 verwenden.";
    else
        text += "Abhilfe: mit --device ein anderes Gerät nennen, etwa parport:/dev/parport0.";
    throw GeraeteFehler(text, Fehlerort::amGeraet(geraetName(basis_)));
}

RohPort::~RohPort()
{
    // A failure here is only printed, because a destructor that throws would end the program.
    const int r = system_.ioperm(basis_, 2, false);
    if (r < 0)
        std::fprintf(stderr, "%s: Freigeben fehlgeschlagen: %s\n", geraetName(basis_).c_str(),
                     systemfehlerText(r).c_str());
}

void RohPort::schreibe(std::uint16_t adresse, std::uint8_t wert)
{
    if (adresse == basis_)
        system_.outb(basis_, wert);
}

std::uint8_t RohPort::lese(std::uint16_t adresse)
{
    // Only these two ports were granted, so any other address reads 0xFF without touching the
    // hardware.
    if (adresse == basis_ || adresse == basis_ + 1)
        return system_.inb(adresse);
    return 0xFF;
}

}  // namespace varnok
