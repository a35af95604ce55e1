/*
 * Turns USB error codes into text for the user and gives UsbVerbindung a basic frage that ignores
 * imFlug and sends each request only after the previous one has ended. fehlerNr maps each
 * UsbFehler to an errno value, so the shared error table supplies the wording.
 */
#include "usb.h"

#include <cerrno>
#include <cstdio>

#include "fehler/fehlertabelle.h"

namespace varnok {

namespace {

// The errno libusb's own code stands for.
int fehlerNr(UsbFehler fehler)
{
    switch (fehler) {
    case UsbFehler::Keiner: return 0;
    case UsbFehler::KeinZugriff: return EACCES;
    case UsbFehler::Belegt: return EBUSY;
    case UsbFehler::Abgezogen: return ENODEV;
    case UsbFehler::NichtGefunden: return ENOENT;
    case UsbFehler::Zeit: return ETIMEDOUT;
    case UsbFehler::Blockiert: return EPIPE;
    case UsbFehler::Ueberlauf: return EOVERFLOW;
    case UsbFehler::NichtUnterstuetzt: return EOPNOTSUPP;
    case UsbFehler::Sonstiger: break;
    }
    // Sonstiger, and any value outside the enum, becomes EIO.
    return EIO;
}

}  // namespace

std::string usbFehlertext(UsbFehler fehler)
{
    const Fehlerzeile* zeile = fehlerzeile(fehlerNr(fehler));
    // Where the table row has USB-specific wording, that wording is used.
    return zeile->usbGrund ? zeile->usbGrund : zeile->grund;
}

UsbFehler UsbVerbindung::frage(std::uint8_t aus, std::uint8_t ein, UsbFolge& folge, std::size_t, unsigned ms)
{
    for (UsbAnfrage anfrage; folge.naechste(anfrage); anfrage = UsbAnfrage{}) {
        std::size_t bewegt = 0;
        UsbFehler f = schreibe(aus, anfrage.aus.data(), anfrage.aus.size(), bewegt, ms);
        // A short write counts as a failure even when libusb reports none.
        if (f == UsbFehler::Keiner && bewegt != anfrage.aus.size())
            f = UsbFehler::Sonstiger;
        if (f == UsbFehler::Keiner && anfrage.einPlatz > 0) {
            anfrage.ein.resize(anfrage.einPlatz);
            f = lese(ein, anfrage.ein.data(), anfrage.ein.size(), bewegt, ms);
            // The answer is trimmed to the bytes that actually arrived, so that erledigt can check
            // its length.
            anfrage.ein.resize(bewegt);
        }
        if (f != UsbFehler::Keiner)
            return f;
        if (!folge.erledigt(anfrage))
            break;
    }
    return UsbFehler::Keiner;
}

std::string usbKnoten(const UsbGeraet& geraet)
{
    char pfad[40];
    std::snprintf(pfad, sizeof pfad, "/dev/bus/usb/%03d/%03d", geraet.bus, geraet.adresse);
    return pfad;
}

}  // namespace varnok
