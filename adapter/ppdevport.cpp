#include "ppdevport.h"
#include "fehler/systemfehler.h"

#include <cstdio>

#include "bus/busfehler.h"
#include "geraetefehler.h"

namespace varnok {

PpdevPort::PpdevPort(Systemaufrufe& system, std::string pfad) : system_(system), pfad_(std::move(pfad))
{
    int fd = oeffneKnoten();
    // Exclusive use keeps the printer driver off the port while we hold it.
    // With another driver on the port (lp) the kernel then refuses the claim;
    // sharing the port with it is still safe, the claim guards every access.
    if (system_.ppExklusiv(fd) == 0) {
        if (system_.ppBelege(fd) == 0) {
            fd_ = fd;
            return;
        }
        system_.schliesse(fd);
        fd = oeffneKnoten();
    }
    const int belegt = system_.ppBelege(fd);
    if (belegt < 0) {
        system_.schliesse(fd);
        wirfGeraeteFehler("parport:" + pfad_, Schritt::Belegen, belegt, PpdevTreiber);
    }
    fd_ = fd;
}

int PpdevPort::oeffneKnoten()
{
    const int fd = system_.oeffne(pfad_);
    if (fd < 0)
        wirfGeraeteFehler("parport:" + pfad_, Schritt::Oeffnen, fd, PpdevTreiber);
    return fd;
}

PpdevPort::~PpdevPort()
{
    const int frei = system_.ppGibFrei(fd_);
    const int zu = system_.schliesse(fd_);
    // Nothing left to do about it at the end of the run, but say so.
    if (frei < 0 || zu < 0)
        std::fprintf(stderr, "parport:%s: Freigeben fehlgeschlagen: %s\n", pfad_.c_str(),
                     systemfehlerText(frei < 0 ? frei : zu).c_str());
}

void PpdevPort::fehler(const char* was, int ergebnis) const
{
    throw BusFehler("Parallelport " + pfad_ + ": " + was + " fehlgeschlagen: " + systemfehlerText(ergebnis) + ".",
                    Fehlerort::amGeraet("parport:" + pfad_));
}

void PpdevPort::schreibe(std::uint16_t adresse, std::uint8_t wert)
{
    if (adresse != basis())
        return;
    const int r = system_.ppSchreibeDaten(fd_, wert);
    if (r < 0)
        fehler("Schreiben des Datenregisters (PPWDATA)", r);
}

std::uint8_t PpdevPort::lese(std::uint16_t adresse)
{
    std::uint8_t wert = 0xFF;
    int r = 0;
    if (adresse == basis()) {
        r = system_.ppLeseDaten(fd_, wert);
        if (r < 0)
            fehler("Lesen des Datenregisters (PPRDATA)", r);
    } else if (adresse == basis() + 1) {
        r = system_.ppLeseStatus(fd_, wert);
        if (r < 0)
            fehler("Lesen des Statusregisters (PPRSTATUS)", r);
    }
    return wert;
}

}  // namespace varnok
