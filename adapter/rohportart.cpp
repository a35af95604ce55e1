// The parallel port by raw port I/O: its row and its I/O address. It can't
// be found: nothing lists the ports a machine has.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "geraetearten.h"
#include "parallelport.h"
#include "rohport.h"

namespace varnok {

namespace {

// The I/O address of an ioport: text; throws GeraeteFehler.
std::uint16_t portadresse(const std::string& text, const std::string& zahl)
{
    errno = 0;
    char* ende = nullptr;
    const unsigned long wert = std::strtoul(zahl.c_str(), &ende, 0);
    // The status register sits at base + 1, so the base must leave room for it.
    if (errno != 0 || *ende != '\0' || zahl[0] == '-' || zahl[0] == '+' || wert > 0xFFFE)
        nichtVerstanden(text, "„" + zahl + "“ ist keine Portadresse von 0 bis 0xFFFE");
    return static_cast<std::uint16_t>(wert);
}

void pruefeIoport(const std::string& text, const std::string& rest)
{
    portadresse(text, rest);
}

std::string schreibeIoport(const std::string& rest)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "0x%x", portadresse(rest, rest));
    return puffer;
}

std::unique_ptr<Zweidraht> oeffneIoport(const Oeffnung& o)
{
    const std::uint16_t basis = portadresse("ioport:" + o.rest, o.rest);
    return std::make_unique<Parallelport>(std::make_unique<RohPort>(o.zugang.dienst<Systemaufrufe>(), basis));
}

}  // namespace

extern const Geraeteart IoportArt;
const Geraeteart IoportArt = Artzeile()
                                 .name("ioport")
                                 .form("ioport:0x378")
                                 .beschreibung("Adapter am Parallelport über direkten Portzugriff")
                                 .restFehlt("die Portadresse fehlt")
                                 .pruefeRest(pruefeIoport)
                                 .schreibeRest(schreibeIoport)
                                 .leitungen(oeffneIoport);

}  // namespace varnok
