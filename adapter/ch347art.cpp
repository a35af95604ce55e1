// The CH347's row: its opener, finder, clocks and its choice without --device.
#include <memory>

#include "adaptersuche.h"
#include "ch347master.h"
#include "geraetearten.h"

namespace varnok {

namespace {

void pruefeCh347(const std::string& text, const std::string& rest)
{
    pruefeUsbStelle(Ch347Programmer, text, rest);
}

std::unique_ptr<I2cMaster> oeffneCh347(const Oeffnung& o)
{
    return std::make_unique<Ch347Master>(o.zugang.dienst<Usb>(), o.rest, o.takt, o.uhr, o.paketSpur);
}

void findeCh347(Suche& suche, Suchergebnis& ergebnis)
{
    findeUsbProgrammer(
        Ch347Programmer, [](const Hardwarezugang& zugang) { return ch347Boards(zugang.dienst<Usb>()); }, suche,
        ergebnis);
}

}  // namespace

extern const Geraeteart Ch347Art;
const Geraeteart Ch347Art = Artzeile()
                                .name("ch347")
                                .form("ch347")
                                .beschreibung(
                                    "CH347-Programmer an USB; einer von mehreren: "
                                    "ch347:BUS-GERÄT wie lsusb, etwa ch347:1-7")
                                .restFreiwillig()
                                .pruefeRest(pruefeCh347)
                                .master(oeffneCh347)
                                .takte(Ch347Takte)
                                .paketSpur()
                                .finde(findeCh347)
                                // A board plugged in is what its owner means; its I2C interface has no
                                // other use.
                                .einzelnSelbst("CH347");

}  // namespace varnok
