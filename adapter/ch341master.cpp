#include "ch341master.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bus/busfehler.h"
#include "ch341paketfolge.h"
#include "geraetearten.h"

namespace varnok {

namespace {

// What opening refuses with, device named first, fix last.
[[noreturn]] void oeffnenFehler(const std::string& geraet, const std::string& was, UsbFehler fehler,
                                const std::string& abhilfe)
{
    throw GeraeteFehler("Gerät " + geraet + " " + was + ": " + usbFehlertext(fehler) + ". Abhilfe: " + abhilfe,
                        Fehlerort::amGeraet(geraet));
}

UsbGeraet waehle(Usb& usb, const std::string& rest)
{
    const auto boards = ch341Boards(usb);
    int bus = 0;
    int adresse = 0;
    const bool bestimmt = liesCh341Stelle(rest, bus, adresse);
    for (const auto& g : boards)
        if (!bestimmt || (g.bus == bus && g.adresse == adresse))
            return g;
    if (!bestimmt)
        throw GeraeteFehler("Gerät ch341: kein CH341A-Programmer (USB-Kennung 1a86:5512) gefunden. Ist er "
                            "eingesteckt? lsusb muss ihn mit ID 1a86:5512 zeigen.",
                            Fehlerort::amGeraet("ch341"));
    std::string andere;
    for (const auto& g : boards)
        andere += std::string(andere.empty() ? "" : ", ") + "ch341:" + ch341Stelle(g);
    throw GeraeteFehler("Gerät ch341:" + rest + ": an Bus " + std::to_string(bus) + " ist kein CH341A mit der "
                        "Gerätenummer " + std::to_string(adresse) + ". Ist er eingesteckt? Nach dem Einstecken hat "
                        "er eine neue Nummer; " + (andere.empty() ? std::string("es ist gar keiner zu finden.")
                                                                   : "gefunden sind: " + andere + "."),
                        Fehlerort::amGeraet("ch341:" + rest));
}

}  // namespace

std::string ch341ZugriffAbhilfe()
{
    return "die udev-Regel 60-varnok-ch341.rules installieren (sie liegt bei Varnok; nach /etc/udev/rules.d "
           "kopieren, dann sudo udevadm control --reload) und den Adapter neu einstecken: sie gibt ihn dem "
           "angemeldeten Benutzer. Wer nicht an diesem Rechner selbst angemeldet ist (ssh), tritt zudem der Gruppe "
           "plugdev bei (sudo usermod -aG plugdev $USER, danach neu anmelden).";
}

std::vector<UsbGeraet> ch341Boards(Usb& usb)
{
    std::vector<UsbGeraet> alle;
    const UsbFehler f = usb.geraete(alle);
    if (f != UsbFehler::Keiner)
        throw GeraeteFehler("Gerät ch341: die USB-Geräte lassen sich nicht aufzählen: " + usbFehlertext(f) + ".");
    std::vector<UsbGeraet> boards;
    for (const auto& g : alle)
        if (g.hersteller == ch341::Hersteller && g.produkt == ch341::Produkt)
            boards.push_back(g);
    return boards;
}

std::string ch341Stelle(const UsbGeraet& geraet)
{
    return std::to_string(geraet.bus) + "-" + std::to_string(geraet.adresse);
}

bool liesCh341Stelle(const std::string& rest, int& bus, int& adresse)
{
    const auto strich = rest.find('-');
    if (strich == std::string::npos || strich == 0 || strich + 1 == rest.size() || strich > 3 ||
        rest.size() - strich - 1 > 3 || rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', strich + 1) != std::string::npos)
        return false;
    bus = std::atoi(rest.substr(0, strich).c_str());
    adresse = std::atoi(rest.substr(strich + 1).c_str());
    return bus > 0 && adresse > 0 && adresse < 128;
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

Ch341Master::Ch341Master(Usb& usb, const std::string& rest, const std::string& takt, Uhr& uhr)
    : uhr_(uhr), stufe_(static_cast<std::uint8_t>(ch341Stufe(takt) < 0 ? 1 : ch341Stufe(takt)))
{
    const UsbGeraet g = waehle(usb, rest);
    bezeichnung_ = "ch341:" + ch341Stelle(g);
    const UsbFehler f = usb.oeffne(g, usb_);
    if (f != UsbFehler::Keiner)
        oeffnenFehler(bezeichnung_, "(" + usbKnoten(g) + ") lässt sich nicht öffnen", f,
                      f == UsbFehler::KeinZugriff ? ch341ZugriffAbhilfe()
                                                  : "den Adapter abziehen und wieder einstecken.");
    belege();
    leereEingang();
    try {
        pruefeBus();
    } catch (const BusFehler& e) {
        gibZurueck();
        throw GeraeteFehler(e.what(), Fehlerort::amGeraet(bezeichnung_));
    }
}

void Ch341Master::belege()
{
    bool aktiv = false;
    // Some kernels bind their USB serial driver to this ID; it must let go for the run.
    if (usb_->treiberAktiv(ch341::Schnittstelle, aktiv) == UsbFehler::Keiner && aktiv) {
        const UsbFehler f = usb_->loeseTreiber(ch341::Schnittstelle);
        if (f != UsbFehler::Keiner)
            oeffnenFehler(bezeichnung_, "hält der serielle Kerneltreiber ch341, er ließ sich nicht lösen", f,
                          "den Treiber entladen (sudo modprobe -r ch341), solange kein USB-Seriell-Wandler mit "
                          "diesem Treiber gebraucht wird.");
        treiberGeloest_ = true;
    }
    const UsbFehler f = usb_->belege(ch341::Schnittstelle);
    if (f != UsbFehler::Keiner) {
        if (treiberGeloest_)
            usb_->bindeTreiber(ch341::Schnittstelle);
        oeffnenFehler(bezeichnung_, "lässt sich nicht belegen", f,
                      f == UsbFehler::Belegt ? "das Programm beenden, das den Adapter gerade benutzt."
                                             : "den Adapter abziehen und wieder einstecken.");
    }
    belegt_ = true;
}

void Ch341Master::leereEingang()
{
    // Answers a run cut off in the middle left behind would be taken for ours.
    std::uint8_t rest[ch341::PaketGroesse];
    std::size_t bewegt = 0;
    for (int i = 0; i < 64; ++i)
        if (usb_->lese(ch341::EndpunktEin, rest, sizeof rest, bewegt, 10) != UsbFehler::Keiner || bewegt == 0)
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
    const std::string name = "CH341A " + bezeichnung_;
    std::string text;
    if (fehler == UsbFehler::Abgezogen)
        text = name + " ist nicht mehr da (abgezogen?). Der Befehl ist abgebrochen; das EEPROM ist "
                      "nicht vollständig beschrieben oder gelesen.";
    else if (fehler == UsbFehler::Zeit)
        text = name + " antwortet nicht (Zeitüberschreitung nach " + std::to_string(WarteMs) +
               " ms). Abhilfe: den Adapter abziehen und wieder einstecken.";
    else
        text = name + ": USB-Übertragung fehlgeschlagen: " + usbFehlertext(fehler) + ".";
    throw BusFehler(text, Fehlerort::amGeraet(bezeichnung_));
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
                        std::to_string(erwartet) + " Bytes.",
                        Fehlerort::amGeraet(bezeichnung_));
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
