// The CH341A's row: its opener, finder, clocks and its choice without --device.
#include <memory>

#include "adaptersuche.h"
#include "ch341master.h"
#include "geraetearten.h"

namespace varnok {

namespace {

void pruefeCh341(const std::string& text, const std::string& rest)
{
    pruefeUsbStelle(Ch341Programmer, text, rest);
}

std::unique_ptr<I2cMaster> oeffneCh341(const Oeffnung& o)
{
    return std::make_unique<Ch341Master>(o.zugang.dienst<Usb>(), o.rest, o.takt, o.uhr, o.paketSpur);
}

void findeCh341(Suche& suche, Suchergebnis& ergebnis)
{
    findeUsbProgrammer(
        Ch341Programmer, [](const Hardwarezugang& zugang) { return ch341Boards(zugang.dienst<Usb>()); }, suche,
        ergebnis);
}

}  // namespace

extern const Geraeteart Ch341Art;
const Geraeteart Ch341Art =
    Artzeile()
        .name("ch341")
        .form("ch341")
        .beschreibung("CH341A-Programmer an USB; einer von mehreren: ch341:BUS-GERÄT wie lsusb, etwa ch341:1-7")
        .restFreiwillig()
        .pruefeRest(pruefeCh341)
        .master(oeffneCh341)
        .takte(Ch341Takte)
        .paketSpur()
        .finde(findeCh341)
        // A board plugged in is what its owner means; there is no other use for it.
        .einzelnSelbst("CH341A");

}  // namespace varnok
