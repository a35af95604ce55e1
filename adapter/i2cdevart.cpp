// The kernel I2C adapter's row: its opener, finder and how a remembered one
// is recognised.
#include <memory>

#include "adaptersuche.h"
#include "geraetearten.h"
#include "i2cdevmaster.h"

namespace varnok {

namespace {

std::unique_ptr<I2cMaster> oeffneI2c(const Oeffnung& o)
{
    return std::make_unique<I2cDevMaster>(o.zugang.dienst<Systemaufrufe>(), o.rest, o.uhr);
}

void findeI2cAdapter(Suche& suche, Suchergebnis& ergebnis)
{
    Systemaufrufe& system = suche.zugang.dienst<Systemaufrufe>();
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

// The adapter's name from sysfs: its bus number may go to another adapter
// at the next boot.
std::string adapterName(const Hardwarezugang& zugang, const std::string& rest)
{
    Systemaufrufe& system = zugang.dienst<Systemaufrufe>();
    return i2cAdapterName(system, i2cBusVonKnoten(system, rest));
}

// Where a kernel adapter's clock is set, for the refusal of --takt.
const char* const KernelTakt =
    "den Takt eines I2C-Adapters des Kernels legt das System fest: die Option des Treibers (etwa "
    "i2c-tiny-usb, cp2112) oder auf Einplatinenrechnern clock-frequency im Device Tree";

}  // namespace

extern const Geraeteart I2cArt;
const Geraeteart I2cArt =
    Artzeile()
        .name("i2c")
        .form("i2c:/dev/i2c-N")
        .beschreibung("I2C-Adapter des Kernels")
        .master(oeffneI2c)
        .taktHinweis(KernelTakt)
        .finde(findeI2cAdapter)
        // Never taken by itself: a PC's SMBus holds the memory modules' EEPROMs.
        .wiedererkennen(adapterName,
                        "Varnok öffnet den zuletzt gewählten I2C-Adapter %1 nicht von selbst: die Nummern der "
                        "I2C-Adapter können sich bei jedem Start des Rechners ändern, und unter dieser Nummer ist "
                        "jetzt „%2“");

}  // namespace varnok
