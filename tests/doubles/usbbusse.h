#pragma once

#include <vector>

#include "adapter/usb.h"

namespace varnok::test {

// The kernel's side of a board's USB interface: the serial driver bound to
// it and the connection that claimed it. `weg`: the board is unplugged.
class EmulierteSchnittstelle {
public:
    bool serienTreiber = false;    // the kernel's serial driver holds the interface
    bool treiberLaesstLos = true;  // ... and lets go when asked
    const void* belegtVon = nullptr;

    UsbFehler treiberAktiv(bool weg, bool& aktiv) const
    {
        aktiv = serienTreiber;
        return weg ? UsbFehler::Abgezogen : UsbFehler::Keiner;
    }
    UsbFehler loeseTreiber()
    {
        if (!treiberLaesstLos)
            return UsbFehler::KeinZugriff;
        serienTreiber = false;
        return UsbFehler::Keiner;
    }
    UsbFehler bindeTreiber(bool weg)
    {
        if (weg)
            return UsbFehler::Abgezogen;
        serienTreiber = true;
        return UsbFehler::Keiner;
    }
    UsbFehler belege(bool weg, const void* wer)
    {
        if (weg)
            return UsbFehler::Abgezogen;
        if (serienTreiber || (belegtVon && belegtVon != wer))
            return UsbFehler::Belegt;
        belegtVon = wer;
        return UsbFehler::Keiner;
    }
    UsbFehler gibFrei(bool weg, const void* wer)
    {
        if (weg)
            return UsbFehler::Abgezogen;
        if (belegtVon != wer)
            return UsbFehler::NichtGefunden;
        belegtVon = nullptr;
        return UsbFehler::Keiner;
    }
    // Closing the node releases a claim, as the kernel does.
    void geschlossen(const void* wer)
    {
        if (belegtVon == wer)
            belegtVon = nullptr;
    }
};

// The USB buses of a test, as the kernel lists and opens what is on them:
// the boards a test plugs in and other devices beside them. A board says
// where it is (geraet()), whether it is gone (abgezogen()) and whether this
// user may open it (zugriff).
template <typename Board>
class EmulierteUsbBusse {
public:
    std::vector<Board*> boards;
    std::vector<UsbGeraet> andere;
    UsbFehler aufzaehlen = UsbFehler::Keiner;  // what listing the devices gives
    int offen = 0;                            // connections not closed

protected:
    UsbFehler liste(std::vector<UsbGeraet>& liste) const
    {
        liste.clear();
        if (aufzaehlen != UsbFehler::Keiner)
            return aufzaehlen;
        liste = andere;
        for (auto* b : boards)
            if (!b->abgezogen())
                liste.push_back(b->geraet());
        return UsbFehler::Keiner;
    }

    // The board at the place of `g` for opening, or why there is none.
    UsbFehler zumOeffnen(const UsbGeraet& g, Board*& board) const
    {
        for (auto* b : boards) {
            if (b->geraet().bus != g.bus || b->geraet().adresse != g.adresse || b->abgezogen())
                continue;
            if (!b->zugriff)
                return UsbFehler::KeinZugriff;
            board = b;
            return UsbFehler::Keiner;
        }
        return UsbFehler::NichtGefunden;
    }
};

}  // namespace varnok::test
