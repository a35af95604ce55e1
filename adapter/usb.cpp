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

std::string usbKnoten(const UsbGeraet& geraet)
{
    char pfad[40];
    std::snprintf(pfad, sizeof pfad, "/dev/bus/usb/%03d/%03d", geraet.bus, geraet.adresse);
    return pfad;
}

}  // namespace varnok
