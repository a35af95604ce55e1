// The FT232H's row: its opener, finder and clocks. Not taken without
// --device: these chips also serve as serial adapters and in debuggers, and
// opening one takes it from the kernel's serial driver.
#include <memory>

#include "adaptersuche.h"
#include "ft232hmaster.h"
#include "geraetearten.h"

namespace varnok {

namespace {

void pruefeFt232h(const std::string& text, const std::string& rest)
{
    pruefeUsbStelle(Ft232hProgrammer, text, rest);
}

std::unique_ptr<I2cMaster> oeffneFt232h(const Oeffnung& o)
{
    return std::make_unique<Ft232hMaster>(o.zugang.dienst<FtdiZugang>(), o.rest, o.takt, o.uhr);
}

void findeFt232h(Suche& suche, Suchergebnis& ergebnis)
{
    findeUsbProgrammer(
        Ft232hProgrammer, [](const Hardwarezugang& zugang) { return ft232hBoards(zugang.dienst<FtdiZugang>()); },
        suche, ergebnis);
}

}  // namespace

extern const Geraeteart Ft232hArt;
const Geraeteart Ft232hArt =
    Artzeile()
        .name("ft232h")
        .form("ft232h")
        .beschreibung("FT232H/FT2232H/FT4232H an USB (I2C über MPSSE); einer von mehreren: ft232h:BUS-GERÄT wie "
                      "lsusb, etwa ft232h:1-7")
        .restFreiwillig()
        .pruefeRest(pruefeFt232h)
        .master(oeffneFt232h)
        .takte(Ft232hTakte)
        .finde(findeFt232h);

}  // namespace varnok
