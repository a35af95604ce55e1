// The parallel port through ppdev: its row, opener and finder. It is the
// device used when nothing else is chosen.
#include <memory>

#include "adaptersuche.h"
#include "geraetearten.h"
#include "parallelport.h"
#include "ppdevport.h"

namespace varnok {

namespace {

std::unique_ptr<Zweidraht> oeffneParport(const Oeffnung& o)
{
    return std::make_unique<Parallelport>(std::make_unique<PpdevPort>(o.zugang.dienst<Systemaufrufe>(), o.rest));
}

void findeParports(Suche& suche, Suchergebnis& ergebnis)
{
    Systemaufrufe& system = suche.zugang.dienst<Systemaufrufe>();
    for (const auto& name : nummerierte(system, "/dev", "parport")) {
        Fund fund{"parport:/dev/" + name, "Parallelport /dev/" + name, true, {}};
        pruefeZugriff(system, "/dev/" + name, PpdevTreiber, fund);
        ergebnis.funde.push_back(fund);
    }
    // A port the kernel knows but ppdev does not offer.
    if (nummerierte(system, "/dev", "parport").empty() && !nummerierte(system, "/sys/class/parport", "parport").empty())
        ergebnis.hinweise.push_back("Der Kernel kennt einen Parallelport, aber /dev/parportN fehlt: sudo modprobe ppdev");
}

}  // namespace

extern const Geraeteart ParportArt;
const Geraeteart ParportArt = Artzeile()
                                  .name("parport")
                                  .form("parport:/dev/parportN")
                                  .beschreibung("Adapter am Parallelport über den Kernel")
                                  .leitungen(oeffneParport)
                                  .finde(findeParports)
                                  .vorgabe("/dev/parport0");

}  // namespace varnok
