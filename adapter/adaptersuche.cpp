#include "adaptersuche.h"

#include <algorithm>
#include <cerrno>

#include "ch341master.h"
#include "geraetearten.h"
#include "geraetefehler.h"
#include "i2cdevmaster.h"

namespace varnok {

namespace {

// The names in `ordner` that are `vorsilbe` and a number, in numeric order.
std::vector<std::string> nummerierte(Systemaufrufe& system, const std::string& ordner, const std::string& vorsilbe)
{
    std::vector<std::string> namen;
    std::vector<std::string> alle;
    system.verzeichnis(ordner, alle);
    for (const auto& name : alle)
        if (name.size() > vorsilbe.size() && name.compare(0, vorsilbe.size(), vorsilbe) == 0 &&
            name.find_first_not_of("0123456789", vorsilbe.size()) == std::string::npos)
            namen.push_back(name);
    std::sort(namen.begin(), namen.end(), [&](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return namen;
}

// The node's access for this user; the fix where it is refused.
void pruefeZugriff(Systemaufrufe& system, const std::string& knoten, const Kerneltreiber& treiber, Fund& fund)
{
    const int r = system.zugriff(knoten);
    if (r == 0)
        return;
    fund.nutzbar = false;
    fund.abhilfe = knoten + ": " + fehlertext(r);
    if (r == -EACCES || r == -EPERM)
        fund.abhilfe += std::string(". Abhilfe: den Benutzer in die Gruppe ") + treiber.gruppe +
                        " aufnehmen (sudo usermod -aG " + treiber.gruppe + " $USER, danach neu anmelden)";
}

}  // namespace

void findeParports(Suche& suche, Suchergebnis& ergebnis)
{
    Systemaufrufe& system = suche.zugang.system;
    for (const auto& name : nummerierte(system, "/dev", "parport")) {
        Fund fund{"parport:/dev/" + name, "Parallelport /dev/" + name, true, {}};
        pruefeZugriff(system, "/dev/" + name, PpdevTreiber, fund);
        ergebnis.funde.push_back(fund);
    }
    // A port the kernel knows but ppdev does not offer.
    if (nummerierte(system, "/dev", "parport").empty() && !nummerierte(system, "/sys/class/parport", "parport").empty())
        ergebnis.hinweise.push_back("Der Kernel kennt einen Parallelport, aber /dev/parportN fehlt: sudo modprobe ppdev");
}

void findeI2cAdapter(Suche& suche, Suchergebnis& ergebnis)
{
    Systemaufrufe& system = suche.zugang.system;
    const auto knoten = nummerierte(system, "/dev", "i2c-");
    for (const auto& name : knoten) {
        const std::string bus = i2cBusNummer(name);
        const std::string adaptername = i2cAdapterName(system, bus);
        Fund fund{"i2c:/dev/" + name, "I2C-Adapter des Kernels" + (adaptername.empty() ? "" : " „" + adaptername + "“"),
                  true, {}};
        // On a PC that is the memory modules' own EEPROM: never to be written.
        const std::string treiber = treiberAn0x50(system, bus);
        if (!treiber.empty()) {
            fund.nutzbar = false;
            fund.abhilfe = "die Adresse 0x50 gehört dem Treiber " + treiber +
                           ", dort sitzt ein EEPROM des Rechners selbst; nicht wählen";
        } else {
            pruefeZugriff(system, "/dev/" + name, I2cDevTreiber, fund);
        }
        ergebnis.funde.push_back(fund);
    }
    if (knoten.empty() && !nummerierte(system, "/sys/bus/i2c/devices", "i2c-").empty())
        ergebnis.hinweise.push_back("Der Kernel hat I2C-Adapter, aber /dev/i2c-N fehlt: sudo modprobe i2c-dev");
}

void findeCh341(Suche& suche, Suchergebnis& ergebnis)
{
    std::vector<UsbGeraet> boards;
    try {
        boards = ch341Boards(suche.zugang.usb);
    } catch (const GeraeteFehler& e) {
        ergebnis.hinweise.push_back(e.what());
        return;
    }
    for (const auto& g : boards) {
        Fund fund{"ch341:" + ch341Stelle(g), "CH341A-Programmer an USB, Bus " + std::to_string(g.bus) + ", Gerät " +
                                                 std::to_string(g.adresse),
                  true, {}};
        const std::string knoten = usbKnoten(g);
        const int r = suche.zugang.system.zugriff(knoten);
        if (r != 0) {
            fund.nutzbar = false;
            fund.abhilfe = knoten + ": " + fehlertext(r) + ". Abhilfe: " + ch341ZugriffAbhilfe();
        }
        ergebnis.funde.push_back(fund);
    }
}

void findeSimulator(Suche& suche, Suchergebnis& ergebnis)
{
    if (!suche.simDatei.empty())
        ergebnis.funde.push_back({"sim:" + suche.simDatei, "simuliertes EEPROM", true, {}});
}

bool Suchergebnis::hatHardware() const
{
    return std::any_of(funde.begin(), funde.end(),
                       [](const Fund& f) { return Geraeteangabe::lies(f.geraet).art->echteHardware; });
}

Suchergebnis findeAdapter(Suche& suche)
{
    Suchergebnis ergebnis;
    for (const bool echt : {true, false})
        for (const auto& art : geraetearten())
            if (art.finde && art.echteHardware == echt)
                art.finde(suche, ergebnis);
    return ergebnis;
}

}  // namespace varnok
