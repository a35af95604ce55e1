/*
 * Opens and claims a USB bridge board for a run and gives it back afterwards. The constructor
 * picks the board, opens it, starts the packet trace, claims the interface and drains stale
 * answers, in that order; the destructor undoes the claim. After each request run, pruefe turns
 * failures into BusFehler and marks the input as possibly holding late answers, so leereWoNoetig
 * drains it once before the next command.
 */
#include "usbbruecke.h"

#include <cstdio>

#include "bus/busfehler.h"
#include "geraetearten.h"

namespace varnok {

UsbBruecke::UsbBruecke(const UsbProgrammerArt& art, Usb& usb, const std::vector<UsbGeraet>& boards,
                       const std::string& rest, int (*schnittstelle)(const UsbGeraet& geraet),
                       const BrueckenEnden& enden, PaketSpur* spur)
    : art_(art), enden_(enden)
{
    const UsbGeraet g = waehleUsbProgrammer(art, boards, rest);
    bezeichnung_ = std::string(art.name) + ":" + usbStelle(g);
    schnittstelle_ = schnittstelle(g);
    // usbNichtGeoeffnet never returns, so past this point opening succeeded and usb_ is set.
    if (const UsbFehler f = usb.oeffne(g, usb_); f != UsbFehler::Keiner)
        usbNichtGeoeffnet(art, bezeichnung_, g, f);
    usb_->zeichneAuf(spur);
    belege();
    leereEingang();
}

UsbBruecke::~UsbBruecke()
{
    gibZurueck();
}

void UsbBruecke::belege()
{
    bool aktiv = false;
    // A kernel driver bound to the interface must let go for the run.
    if (usb_->treiberAktiv(schnittstelle_, aktiv) == UsbFehler::Keiner && aktiv) {
        const UsbFehler f = usb_->loeseTreiber(schnittstelle_);
        if (f != UsbFehler::Keiner)
            usbTreiberHaelt(art_, bezeichnung_, f);
        treiberGeloest_ = true;
    }
    const UsbFehler f = usb_->belege(schnittstelle_);
    if (f != UsbFehler::Keiner) {
        // If claiming fails, a driver detached above is bound again before the throw, so the board
        // is left as it was found.
        if (treiberGeloest_)
            usb_->bindeTreiber(schnittstelle_);
        usbNichtBelegt(bezeichnung_, f);
    }
    belegt_ = true;
}

void UsbBruecke::leereEingang()
{
    // Answers a run cut off in the middle left behind would be taken for ours.
    std::vector<std::uint8_t> rest(enden_.einPlatz);
    std::size_t bewegt = 0;
    // Reads at most leereRunden answers, each waiting leereMs; the first failed or empty read ends
    // the drain, a timeout included. With nothing waiting and leereMs 10, one read times out after
    // 10 ms.
    for (int i = 0; i < enden_.leereRunden; ++i)
        if (usb_->lese(enden_.ein, rest.data(), rest.size(), bewegt, enden_.leereMs) != UsbFehler::Keiner ||
            bewegt == 0)
            return;
}

void UsbBruecke::leereWoNoetig()
{
    if (vielleichtVerspaetet_) {
        leereEingang();
        vielleichtVerspaetet_ = false;
    }
}

void UsbBruecke::gibZurueck()
{
    UsbFehler f = belegt_ ? usb_->gibFrei(schnittstelle_) : UsbFehler::Keiner;
    // The driver gets the board back as it had it.
    if (treiberGeloest_ && f == UsbFehler::Keiner)
        f = usb_->bindeTreiber(schnittstelle_);
    // A board already unplugged fails release as Abgezogen, which is not reported.
    if (f != UsbFehler::Keiner && f != UsbFehler::Abgezogen)
        std::fprintf(stderr, "%s: Freigeben fehlgeschlagen: %s\n", bezeichnung_.c_str(), usbFehlertext(f).c_str());
    belegt_ = false;
    treiberGeloest_ = false;
}

void UsbBruecke::pruefe(UsbFehler fehler, bool falsch, std::size_t erhalten, std::size_t erwartet, unsigned warteMs)
{
    // Requests cut off in flight may still leave their answers on the board.
    vielleichtVerspaetet_ = vielleichtVerspaetet_ || fehler != UsbFehler::Keiner || falsch;
    // The flag is set before any throw and stays set until leereWoNoetig clears it; a transfer
    // error is reported ahead of a wrong length.
    if (fehler != UsbFehler::Keiner)
        usbBusFehler(art_, bezeichnung_, fehler, warteMs);
    if (falsch)
        throw BusFehler(std::string(art_.wort) + " " + bezeichnung_ + " antwortete mit " + std::to_string(erhalten) +
                        " statt " + std::to_string(erwartet) + " Bytes.");
}

}  // namespace varnok
