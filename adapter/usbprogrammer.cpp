/*
 * Handles the parts all USB programmer kinds share. It writes bus and device numbers as
 * "bus-device" text and reads them back, and picks the board a device text names from the boards
 * of a kind. It also lists boards for the adapter search, checking access to each, and builds the
 * errors thrown when opening or a transfer fails. Each kind supplies its names, match function and
 * fix texts through UsbProgrammerArt. Every thrown GeraeteFehler and BusFehler carries the device
 * as its location.
 */
#include "usbprogrammer.h"
#include "fehler/fehlertabelle.h"
#include "fehler/systemfehler.h"

#include <cerrno>
#include <cstdlib>

#include "bus/busfehler.h"
#include "geraetearten.h"

namespace varnok {

namespace {

// Every opening refusal reads: device, what failed, the USB error text, then the fix.
[[noreturn]] void oeffnenFehler(const std::string& geraet, const std::string& was, UsbFehler fehler,
                                const std::string& abhilfe)
{
    throw GeraeteFehler("Gerät " + geraet + " " + was + ": " + usbFehlertext(fehler) + ". Abhilfe: " + abhilfe,
                        Fehlerort::amGeraet(geraet));
}

// The fix for failures that no permission or driver hint explains.
const char* const NeuEinstecken = "den Adapter abziehen und wieder einstecken.";

}  // namespace

std::string usbStelle(const UsbGeraet& geraet)
{
    return std::to_string(geraet.bus) + "-" + std::to_string(geraet.adresse);
}

bool liesUsbStelle(const std::string& rest, int& bus, int& adresse)
{
    const auto strich = rest.find('-');
    // Only digits around exactly one dash, each side 1 to 3 digits: "1-7" passes; "-7", "1-",
    // "1234-7" and "1-2-3" fail.
    if (strich == std::string::npos || strich == 0 || strich + 1 == rest.size() || strich > 3 ||
        rest.size() - strich - 1 > 3 || rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', strich + 1) != std::string::npos)
        return false;
    bus = std::atoi(rest.substr(0, strich).c_str());
    adresse = std::atoi(rest.substr(strich + 1).c_str());
    // Bus 0 is refused and the device number must lie in 1..127, so "0-5" and "1-128" give false.
    return bus > 0 && adresse > 0 && adresse < 128;
}

void pruefeUsbStelle(const UsbProgrammerArt& art, const std::string& text, const std::string& rest)
{
    int bus = 0;
    int adresse = 0;
    // An empty rest stays allowed; it means the first board found.
    if (!rest.empty() && !liesUsbStelle(rest, bus, adresse))
        nichtVerstanden(text, std::string("nach „") + art.name + ":“ folgen Bus und Gerätenummer, wie lsusb sie "
                                                                  "zeigt, etwa " + art.name + ":1-7");
}

std::vector<UsbGeraet> usbProgrammer(const UsbProgrammerArt& art, UsbFehler fehler,
                                     const std::vector<UsbGeraet>& alle)
{
    // A failed listing throws before any filtering; an empty result is no error.
    if (fehler != UsbFehler::Keiner)
        throw GeraeteFehler(std::string("Gerät ") + art.name +
                            ": die USB-Geräte lassen sich nicht aufzählen: " + usbFehlertext(fehler) + ".",
                            Fehlerort::amGeraet(art.name));
    std::vector<UsbGeraet> boards;
    for (const auto& g : alle)
        if (art.passt(g))
            boards.push_back(g);
    return boards;
}

UsbGeraet waehleUsbProgrammer(const UsbProgrammerArt& art, const std::vector<UsbGeraet>& boards,
                              const std::string& rest)
{
    int bus = 0;
    int adresse = 0;
    // bestimmt is false for "" and for any text liesUsbStelle refuses; the first board is then
    // taken.
    const bool bestimmt = liesUsbStelle(rest, bus, adresse);
    for (const auto& g : boards)
        if (!bestimmt || (g.bus == bus && g.adresse == adresse))
            return g;
    const std::string name = art.name;
    // Without a number the message gives the kind's own reason. With one, it lists the boards
    // present, such as "ch341:1-3, ch341:2-5", since a replugged board gets a new number.
    if (!bestimmt)
        throw GeraeteFehler("Gerät " + name + ": kein " + art.keinerDa, Fehlerort::amGeraet(name));
    std::string andere;
    for (const auto& g : boards)
        andere += std::string(andere.empty() ? "" : ", ") + name + ":" + usbStelle(g);
    throw GeraeteFehler("Gerät " + name + ":" + rest + ": an Bus " + std::to_string(bus) + " ist kein " + art.wort +
                        " mit der Gerätenummer " + std::to_string(adresse) + ". Ist er eingesteckt? Nach dem "
                        "Einstecken hat er eine neue Nummer; " +
                        (andere.empty() ? std::string("es ist gar keiner zu finden.")
                                        : "gefunden sind: " + andere + "."),
                        Fehlerort::amGeraet(name + ":" + rest));
}

void findeUsbProgrammer(const UsbProgrammerArt& art, std::vector<UsbGeraet> (*boards)(const Hardwarezugang&),
                        Suche& suche, Suchergebnis& ergebnis)
{
    std::vector<UsbGeraet> da;
    try {
        // A listing failure becomes a search hint and ends this kind's part; the search itself
        // goes on.
        da = boards(suche.zugang);
    } catch (const GeraeteFehler& e) {
        ergebnis.hinweise.push_back(e.what());
        return;
    }
    for (const auto& g : da) {
        Fund fund{std::string(art.name) + ":" + usbStelle(g),
                  std::string(art.fundText) + ", Bus " + std::to_string(g.bus) + ", Gerät " +
                      std::to_string(g.adresse),
                  true, {}};
        const std::string knoten = usbKnoten(g);
        // A non-zero result from the access check on the device node marks the find unusable, with
        // the system error text and the udev fix.
        const int r = suche.zugang.dienst<Systemaufrufe>().zugriff(knoten);
        if (r != 0) {
            fund.nutzbar = false;
            fund.abhilfe = knoten + ": " + systemfehlerText(r) + ". Abhilfe: " + usbZugriffAbhilfe(art);
        }
        ergebnis.funde.push_back(fund);
    }
}

std::string usbZugriffAbhilfe(const UsbProgrammerArt& art)
{
    // Adds the group fix for EACCES from abhilfeText for users who are not logged in at this
    // machine.
    return std::string("die udev-Regel ") + art.regel +
           " installieren (sie liegt bei Varnok; nach /etc/udev/rules.d kopieren, dann sudo udevadm control "
           "--reload) und den Adapter neu einstecken: sie gibt ihn dem angemeldeten Benutzer. Wer nicht an diesem "
           "Rechner selbst angemeldet ist (ssh): zudem " +
           abhilfeText(EACCES, false, "", "plugdev") + ".";
}

void usbNichtGeoeffnet(const UsbProgrammerArt& art, const std::string& bezeichnung, const UsbGeraet& geraet,
                       UsbFehler fehler)
{
    // Only a refusal of access points to the udev rule; every other open failure suggests
    // replugging.
    oeffnenFehler(bezeichnung, "(" + usbKnoten(geraet) + ") lässt sich nicht öffnen", fehler,
                  fehler == UsbFehler::KeinZugriff ? usbZugriffAbhilfe(art) : NeuEinstecken);
}

void usbTreiberHaelt(const UsbProgrammerArt& art, const std::string& bezeichnung, UsbFehler fehler)
{
    const std::string treiber = art.treiber;
    oeffnenFehler(bezeichnung, "hält der serielle Kerneltreiber " + treiber + ", er ließ sich nicht lösen", fehler,
                  "den Treiber entladen (sudo modprobe -r " + treiber + "), solange kein USB-Seriell-Wandler mit "
                  "diesem Treiber gebraucht wird.");
}

void usbNichtBelegt(const std::string& bezeichnung, UsbFehler fehler)
{
    // A busy interface gets the EBUSY fix from abhilfeText; other failures suggest replugging.
    oeffnenFehler(bezeichnung, "lässt sich nicht belegen", fehler,
                  fehler == UsbFehler::Belegt ? abhilfeText(EBUSY, true, "", "") + "." : NeuEinstecken);
}

void usbBusFehler(const UsbProgrammerArt& art, const std::string& bezeichnung, UsbFehler fehler, unsigned warteMs)
{
    const std::string name = std::string(art.wort) + " " + bezeichnung;
    const auto ort = Fehlerort::amGeraet(bezeichnung);
    // An unplugged board and a timeout get their own wording, the timeout with its wait in ms;
    // every other code is reported with its USB error text.
    if (fehler == UsbFehler::Abgezogen)
        throw BusFehler(name + " ist nicht mehr da (abgezogen?). Der Befehl ist abgebrochen; das EEPROM ist "
                        "nicht vollständig beschrieben oder gelesen.", ort);
    if (fehler == UsbFehler::Zeit)
        throw BusFehler(name + " antwortet nicht (Zeitüberschreitung nach " + std::to_string(warteMs) +
                        " ms). Abhilfe: den Adapter abziehen und wieder einstecken.", ort);
    throw BusFehler(name + ": USB-Übertragung fehlgeschlagen: " + usbFehlertext(fehler) + ".", ort);
}

}  // namespace varnok
