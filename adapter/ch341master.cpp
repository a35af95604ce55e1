#include "ch341master.h"

#include <algorithm>

#include "bus/busfehler.h"
#include "ch341paketfolge.h"
#include "geraetearten.h"

namespace varnok {

const UsbProgrammerArt Ch341Programmer = {
    "ch341",
    "CH341A",
    "CH341A-Programmer an USB",
    "CH341A-Programmer (USB-Kennung 1a86:5512) gefunden. Ist er eingesteckt? lsusb muss ihn mit ID 1a86:5512 "
    "zeigen.",
    "60-varnok-ch341.rules",
    "ch341",
    [](const UsbGeraet& g) { return g.hersteller == ch341::Hersteller && g.produkt == ch341::Produkt; },
};

std::vector<UsbGeraet> ch341Boards(Usb& usb)
{
    std::vector<UsbGeraet> alle;
    const UsbFehler f = usb.geraete(alle);
    return usbProgrammer(Ch341Programmer, f, alle);
}

int ch341Stufe(const std::string& takt)
{
    if (takt.empty())
        return 1;
    const std::string takte = std::string(" ") + Ch341Takte + " ";
    const auto stelle = takte.find(" " + takt + " ");
    if (takt.find(' ') != std::string::npos || stelle == std::string::npos)
        return -1;
    return static_cast<int>(std::count(takte.begin(), takte.begin() + static_cast<long>(stelle), ' '));
}

Ch341Master::Ch341Master(Usb& usb, const std::string& rest, const std::string& takt, Uhr& uhr, PaketSpur* spur)
    : uhr_(uhr),
      stufe_(static_cast<std::uint8_t>(ch341Stufe(takt) < 0 ? 1 : ch341Stufe(takt))),
      // Some kernels bind their USB serial driver to this ID; it must let go
      // for the run. One answer may still be on the wire at opening: 32 bytes
      // at 20 kHz take 14.4 ms.
      usb_(Ch341Programmer, usb, ch341Boards(usb), rest, [](const UsbGeraet&) { return ch341::Schnittstelle; },
           {ch341::EndpunktAus, ch341::EndpunktEin, ch341::PaketGroesse, LeereMs, 64}, spur)
{
    try {
        pruefeBus();
    } catch (const BusFehler& e) {
        throw GeraeteFehler(e.what());
    }
}

Antwort Ch341Master::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    Ch341Strom strom;
    for (std::size_t i = 0; i < anzahl; ++i) {
        const Nachricht& n = nachrichten[i];
        strom.adressiere(static_cast<std::uint8_t>(n.adresse << 1 | (n.lesen ? 1 : 0)));
        if (n.lesen)
            strom.empfange(n.daten, n.laenge);
        else
            strom.sende(n.daten, n.laenge);
    }
    strom.stopp();
    const bool quittiert = fuehreStromAus<Ch341Paketfolge>(usb_, strom, melder, ImFlug, WarteMs);
    return quittiert ? Antwort::Ok : Antwort::KeineQuittung;
}

void Ch341Master::pruefeBus()
{
    usb_.leereWoNoetig();
    Ch341Strom strom;
    strom.setzeTakt(stufe_);
    // What a run that was cut off may have left: a device still sending lets
    // go of SDA at the unacknowledged ninth of nine clocks; a device still
    // receiving takes them for a byte, and the start that follows throws that
    // write away before a stop could commit it. After the start, nine clocks
    // are an address nobody has, then the stop. An idle bus ignores it all.
    std::uint8_t egal[2] = {};
    strom.empfange(&egal[0], 1);
    strom.start();
    strom.empfange(&egal[1], 1);
    strom.stopp();
    fuehreStromAus<Ch341Paketfolge>(usb_, strom, nullptr, ImFlug, WarteMs);
}

}  // namespace varnok
