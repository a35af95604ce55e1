// The CH341A's row: its opener, finder, clocks and its choice without --device.
#include <memory>

#include "adaptersuche.h"
#include "ch341master.h"
#include "geraetearten.h"

namespace varnok {

namespace {

void pruefeCh341(const std::string& text, const std::string& rest)
{
    int bus = 0;
    int adresse = 0;
    if (!rest.empty() && !liesCh341Stelle(rest, bus, adresse))
        nichtVerstanden(text, "nach „ch341:“ folgen Bus und Gerätenummer, wie lsusb sie zeigt, etwa ch341:1-7");
}

std::unique_ptr<I2cMaster> oeffneCh341(const Oeffnung& o)
{
    return std::make_unique<Ch341Master>(o.zugang.dienst<Usb>(), o.rest, o.takt, o.uhr);
}

void findeCh341(Suche& suche, Suchergebnis& ergebnis)
{
    std::vector<UsbGeraet> boards;
    try {
        boards = ch341Boards(suche.zugang.dienst<Usb>());
    } catch (const GeraeteFehler& e) {
        ergebnis.hinweise.push_back(e.what());
        return;
    }
    for (const auto& g : boards) {
        Fund fund{"ch341:" + ch341Stelle(g), "CH341A-Programmer an USB, Bus " + std::to_string(g.bus) + ", Gerät " +
                                                 std::to_string(g.adresse),
                  true, {}};
        const std::string knoten = usbKnoten(g);
        const int r = suche.zugang.dienst<Systemaufrufe>().zugriff(knoten);
        if (r != 0) {
            fund.nutzbar = false;
            fund.abhilfe = knoten + ": " + fehlertext(r) + ". Abhilfe: " + ch341ZugriffAbhilfe();
        }
        ergebnis.funde.push_back(fund);
    }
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
        .finde(findeCh341)
        // A board plugged in is what its owner means; there is no other use for it.
        .einzelnSelbst("CH341A");

}  // namespace varnok
