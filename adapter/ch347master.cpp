#include "ch347master.h"

#include "bus/busfehler.h"
#include "ch341master.h"
#include "ch347paketfolge.h"
#include "geraetearten.h"

namespace varnok {

const UsbProgrammerArt Ch347Programmer = {
    "ch347",
    "CH347",
    "CH347-Programmer an USB",
    "CH347-Programmer (USB-Kennung 1a86:55db, 55dd oder 55de) gefunden. Ist er eingesteckt? lsusb muss ihn mit "
    "einer dieser Kennungen zeigen.",
    "60-varnok-ch347.rules",
    // The maker's Linux driver binds the vendor interface.
    "ch34x_pis",
    [](const UsbGeraet& g) { return g.hersteller == ch347::Hersteller && ch347::schnittstelle(g.produkt) >= 0; },
};

std::vector<UsbGeraet> ch347Boards(Usb& usb)
{
    std::vector<UsbGeraet> alle;
    const UsbFehler f = usb.geraete(alle);
    return usbProgrammer(Ch347Programmer, f, alle);
}

Ch347Master::Ch347Master(Usb& usb, const std::string& rest, const std::string& takt, Uhr& uhr, PaketSpur* spur)
    // The same four clocks as the CH341A, in the same order.
    : uhr_(uhr),
      stufe_(static_cast<std::uint8_t>(ch341Stufe(takt) < 0 ? 1 : ch341Stufe(takt))),
      // One answer may still be on the wire at opening: 510 bytes at 20 kHz take 230 ms.
      usb_(Ch347Programmer, usb, ch347Boards(usb), rest,
           [](const UsbGeraet& g) { return ch347::schnittstelle(g.produkt); },
           {ch347::EndpunktAus, ch347::EndpunktEin, ch347::EinPlatz, LeereMs, 16}, spur)
{
    try {
        pruefeBus();
    } catch (const BusFehler& e) {
        throw GeraeteFehler(e.what());
    }
}

Antwort Ch347Master::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    Ch347Strom strom;
    for (std::size_t i = 0; i < anzahl; ++i) {
        const Nachricht& n = nachrichten[i];
        const auto adressbyte = static_cast<std::uint8_t>(n.adresse << 1 | (n.lesen ? 1 : 0));
        strom.start();
        if (n.lesen) {
            strom.sende(&adressbyte, 1);
            strom.empfange(n.daten, n.laenge);
        } else {
            // The address and the data in one run of bytes, as the public drivers send a write.
            std::vector<std::uint8_t> bytes{adressbyte};
            bytes.insert(bytes.end(), n.daten, n.daten + n.laenge);
            strom.sende(bytes.data(), bytes.size());
        }
    }
    strom.stopp();
    const bool quittiert = fuehreStromAus<Ch347Paketfolge>(usb_, strom, melder, ImFlug, WarteMs);
    return quittiert ? Antwort::Ok : Antwort::KeineQuittung;
}

void Ch347Master::pruefeBus()
{
    usb_.leereWoNoetig();
    Ch347Strom strom;
    strom.setzeTakt(stufe_);
    // What a run that was cut off may have left: a read still open ends
    // with the bare C0 that ends every read, and a device still sending lets
    // go of SDA at its unacknowledged ninth clock; a device still receiving
    // takes those clocks for a byte, and the start that follows throws it
    // away. Then a byte of all ones, an address nobody has: its status,
    // either way, shows the board answers.
    std::uint8_t egal = 0;
    strom.empfange(&egal, 1);
    const std::uint8_t niemand = 0xFF;
    strom.start();
    strom.sende(&niemand, 1);
    strom.stopp();
    fuehreStromAus<Ch347Paketfolge>(usb_, strom, nullptr, ImFlug, WarteMs);
}

}  // namespace varnok
