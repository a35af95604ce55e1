#include "usb.h"

#include <cstdio>

namespace varnok {

std::string usbFehlertext(UsbFehler fehler)
{
    switch (fehler) {
    case UsbFehler::Keiner:
        return "kein Fehler";
    case UsbFehler::KeinZugriff:
        return "Zugriff verweigert";
    case UsbFehler::Belegt:
        return "Gerät oder Ressource belegt";
    case UsbFehler::Abgezogen:
        return "Gerät nicht mehr vorhanden";
    case UsbFehler::NichtGefunden:
        return "nicht gefunden";
    case UsbFehler::Zeit:
        return "Zeitüberschreitung";
    case UsbFehler::Blockiert:
        return "Endpunkt blockiert";
    case UsbFehler::Ueberlauf:
        return "das Gerät sandte mehr als erwartet";
    case UsbFehler::NichtUnterstuetzt:
        return "vom System nicht unterstützt";
    case UsbFehler::Sonstiger:
        break;
    }
    return "USB-Fehler";
}

UsbFehler UsbVerbindung::frage(std::uint8_t aus, std::uint8_t ein, UsbFolge& folge, std::size_t, unsigned ms)
{
    for (UsbAnfrage anfrage; folge.naechste(anfrage); anfrage = UsbAnfrage{}) {
        std::size_t bewegt = 0;
        UsbFehler f = schreibe(aus, anfrage.aus.data(), anfrage.aus.size(), bewegt, ms);
        if (f == UsbFehler::Keiner && bewegt != anfrage.aus.size())
            f = UsbFehler::Sonstiger;
        if (f == UsbFehler::Keiner && anfrage.einPlatz > 0) {
            anfrage.ein.resize(anfrage.einPlatz);
            f = lese(ein, anfrage.ein.data(), anfrage.ein.size(), bewegt, ms);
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
