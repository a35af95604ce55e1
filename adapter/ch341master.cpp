#include "ch341master.h"

#include <algorithm>
#include <cstdio>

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
    : uhr_(uhr), stufe_(static_cast<std::uint8_t>(ch341Stufe(takt) < 0 ? 1 : ch341Stufe(takt)))
{
    const UsbGeraet g = waehleUsbProgrammer(Ch341Programmer, ch341Boards(usb), rest);
    bezeichnung_ = "ch341:" + usbStelle(g);
    if (const UsbFehler f = usb.oeffne(g, usb_); f != UsbFehler::Keiner)
        usbNichtGeoeffnet(Ch341Programmer, bezeichnung_, g, f);
    usb_->zeichneAuf(spur);
    belege();
    leereEingang();
    try {
        pruefeBus();
    } catch (const BusFehler& e) {
        gibZurueck();
        throw GeraeteFehler(e.what());
    }
}

void Ch341Master::belege()
{
    bool aktiv = false;
    // Some kernels bind their USB serial driver to this ID; it must let go for the run.
    if (usb_->treiberAktiv(ch341::Schnittstelle, aktiv) == UsbFehler::Keiner && aktiv) {
        const UsbFehler f = usb_->loeseTreiber(ch341::Schnittstelle);
        if (f != UsbFehler::Keiner)
            usbTreiberHaelt(Ch341Programmer, bezeichnung_, f);
        treiberGeloest_ = true;
    }
    const UsbFehler f = usb_->belege(ch341::Schnittstelle);
    if (f != UsbFehler::Keiner) {
        if (treiberGeloest_)
            usb_->bindeTreiber(ch341::Schnittstelle);
        usbNichtBelegt(bezeichnung_, f);
    }
    belegt_ = true;
}

void Ch341Master::leereEingang()
{
    // Answers a run cut off in the middle left behind would be taken for ours.
    // One may still be on the wire: 32 bytes at 20 kHz take 14.4 ms.
    std::uint8_t rest[ch341::PaketGroesse];
    std::size_t bewegt = 0;
    for (int i = 0; i < 64; ++i)
        if (usb_->lese(ch341::EndpunktEin, rest, sizeof rest, bewegt, LeereMs) != UsbFehler::Keiner || bewegt == 0)
            return;
}

Ch341Master::~Ch341Master()
{
    gibZurueck();
}

void Ch341Master::gibZurueck()
{
    UsbFehler f = belegt_ ? usb_->gibFrei(ch341::Schnittstelle) : UsbFehler::Keiner;
    // The serial driver gets the board back as it had it.
    if (treiberGeloest_ && f == UsbFehler::Keiner)
        f = usb_->bindeTreiber(ch341::Schnittstelle);
    if (f != UsbFehler::Keiner && f != UsbFehler::Abgezogen)
        std::fprintf(stderr, "%s: Freigeben fehlgeschlagen: %s\n", bezeichnung_.c_str(), usbFehlertext(f).c_str());
    belegt_ = false;
    treiberGeloest_ = false;
}

void Ch341Master::busFehler(UsbFehler fehler)
{
    usbBusFehler(Ch341Programmer, bezeichnung_, fehler, WarteMs);
}

bool Ch341Master::fuehreAus(const Ch341Strom& strom, LeseMelder* melder)
{
    const auto pakete = strom.pakete();
    Ch341Paketfolge folge(pakete, melder);
    const UsbFehler f = usb_->frage(ch341::EndpunktAus, ch341::EndpunktEin, folge, ImFlug, WarteMs);
    std::size_t erhalten = 0;
    std::size_t erwartet = 0;
    const bool falsch = folge.falscheLaenge(erhalten, erwartet);
    // Requests cut off in flight may still leave their answers on the board.
    vielleichtVerspaetet_ = vielleichtVerspaetet_ || f != UsbFehler::Keiner || falsch;
    if (f != UsbFehler::Keiner)
        busFehler(f);
    if (falsch)
        throw BusFehler("CH341A " + bezeichnung_ + " antwortete mit " + std::to_string(erhalten) + " statt " +
                        std::to_string(erwartet) + " Bytes.");
    if (folge.quittiert())
        return true;
    // The rest of the stream stays unsent; a read left open ends with its
    // unacknowledged byte, and a stop of its own frees the bus.
    if (!folge.alleGesendet()) {
        Ch341Strom schluss;
        std::uint8_t egal = 0;
        if (folge.liestNoch())
            schluss.empfange(&egal, 1);
        schluss.stopp();
        fuehreAus(schluss, nullptr);
    }
    return false;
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
    return fuehreAus(strom, melder) ? Antwort::Ok : Antwort::KeineQuittung;
}

void Ch341Master::pruefeBus()
{
    if (vielleichtVerspaetet_) {
        leereEingang();
        vielleichtVerspaetet_ = false;
    }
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
    fuehreAus(strom, nullptr);
}

}  // namespace varnok
