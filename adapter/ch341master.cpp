#include "ch341master.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bus/busfehler.h"
#include "geraetearten.h"

namespace varnok {

namespace {

// What opening refuses with, device named first, fix last.
[[noreturn]] void oeffnenFehler(const std::string& geraet, const std::string& was, UsbFehler fehler,
                                const std::string& abhilfe)
{
    throw GeraeteFehler("Gerät " + geraet + " " + was + ": " + usbFehlertext(fehler) + ". Abhilfe: " + abhilfe);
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
                            "eingesteckt? lsusb muss ihn mit ID 1a86:5512 zeigen.");
    std::string andere;
    for (const auto& g : boards)
        andere += std::string(andere.empty() ? "" : ", ") + "ch341:" + ch341Stelle(g);
    throw GeraeteFehler("Gerät ch341:" + rest + ": an Bus " + std::to_string(bus) + " ist kein CH341A mit der "
                        "Gerätenummer " + std::to_string(adresse) + ". Ist er eingesteckt? Nach dem Einstecken hat "
                        "er eine neue Nummer; " + (andere.empty() ? std::string("es ist gar keiner zu finden.")
                                                                   : "gefunden sind: " + andere + "."));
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
    vielleichtVerspaetet_ = vielleichtVerspaetet_ || fehler == UsbFehler::Zeit;
    if (fehler == UsbFehler::Abgezogen)
        throw BusFehler(name + " ist nicht mehr da (abgezogen?). Der Befehl ist abgebrochen; das EEPROM ist "
                        "nicht vollständig beschrieben oder gelesen.");
    if (fehler == UsbFehler::Zeit)
        throw BusFehler(name + " antwortet nicht (Zeitüberschreitung nach " + std::to_string(WarteMs) +
                        " ms). Abhilfe: den Adapter abziehen und wieder einstecken.");
    throw BusFehler(name + ": USB-Übertragung fehlgeschlagen: " + usbFehlertext(fehler) + ".");
}

void Ch341Master::sende(const Ch341Strom::Paket& paket, std::uint8_t* antwort)
{
    std::size_t bewegt = 0;
    UsbFehler f = usb_->schreibe(ch341::EndpunktAus, paket.bytes.data(), paket.bytes.size(), bewegt, WarteMs);
    if (f == UsbFehler::Keiner && bewegt != paket.bytes.size())
        f = UsbFehler::Sonstiger;
    if (f != UsbFehler::Keiner)
        busFehler(f);
    if (paket.antwort.empty())
        return;
    // A whole packet's room, so that a board that says too much can't overflow the buffer.
    f = usb_->lese(ch341::EndpunktEin, antwort, ch341::PaketGroesse, bewegt, WarteMs);
    if (f == UsbFehler::Keiner && bewegt != paket.antwort.size())
        throw BusFehler("CH341A " + bezeichnung_ + " antwortete mit " + std::to_string(bewegt) + " statt " +
                        std::to_string(paket.antwort.size()) + " Bytes.");
    if (f != UsbFehler::Keiner)
        busFehler(f);
}

bool Ch341Master::fuehreAus(const Ch341Strom& strom, LeseMelder* melder)
{
    std::uint8_t antwort[ch341::PaketGroesse];
    const auto pakete = strom.pakete();
    for (std::size_t p = 0; p < pakete.size(); ++p) {
        sende(pakete[p], antwort);
        bool quittiert = true;
        for (std::size_t i = 0; i < pakete[p].antwort.size(); ++i) {
            const auto& platz = pakete[p].antwort[i];
            if (!platz.ziel) {
                quittiert = quittiert && (antwort[i] & ch341::KeineQuittung) == 0;
                continue;
            }
            if (melder)
                melder->vorByte(platz.index);
            *platz.ziel = antwort[i];
            if (melder)
                melder->nachByte(platz.index);
        }
        if (quittiert)
            continue;
        // The rest of the stream stays unsent; a stop of its own frees the bus.
        if (p + 1 < pakete.size()) {
            Ch341Strom stopp;
            stopp.stopp();
            sende(stopp.pakete().front(), antwort);
        }
        return false;
    }
    return true;
}

Antwort Ch341Master::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    Ch341Strom strom;
    for (std::size_t i = 0; i < anzahl; ++i) {
        const Nachricht& n = nachrichten[i];
        strom.start();
        strom.sendeQuittiert(static_cast<std::uint8_t>(n.adresse << 1 | (n.lesen ? 1 : 0)));
        if (n.lesen)
            strom.empfange(n.daten, n.laenge);
        else
            for (std::size_t k = 0; k < n.laenge; ++k)
                strom.sendeQuittiert(n.daten[k]);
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
    // Nine clocks with SDA released, then a stop: a device left sending by a
    // run that was cut off lets go of SDA; an idle bus ignores them.
    std::uint8_t egal = 0;
    strom.empfange(&egal, 1);
    strom.stopp();
    fuehreAus(strom, nullptr);
}

}  // namespace varnok
