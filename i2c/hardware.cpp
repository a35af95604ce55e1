/*
 * Opens the real adapters through the kernel-call interface, chosen by the kind in the
 * Geraeteangabe. It also maps the fixed parallel-port addresses that I2c uses to registers.
 * wirfGeraeteFehler turns a failed open or claim into one GeraeteFehler that names the device, the
 * system reason and the remedies that fit that error.
 */
#include "hardware.h"

#include <cerrno>

#include "i2cdeveeprom.h"
#include "ppdevport.h"
#include "rohport.h"

namespace varnok {

// Uses the real kernel calls; the overload below takes them as a parameter.
std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe)
{
    return oeffneParallelport(angabe, Systemaufrufe::echt());
}

std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr& uhr)
{
    return oeffneI2cAdapter(angabe, uhr, Systemaufrufe::echt());
}

std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe, Systemaufrufe& system)
{
    switch (angabe.art) {
    case Geraeteangabe::Art::Parport:
        return std::make_unique<PpdevPort>(system, angabe.pfad);
    case Geraeteangabe::Art::IoPort:
        return std::make_unique<RohPort>(system, angabe.basis);
    default:
        // Reached for any kind that is not a parallel port, such as sim: or i2c:.
        throw GeraeteFehler("Gerät " + angabe.text() + ": ist kein Parallelport.");
    }
}

std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr& uhr, Systemaufrufe& system)
{
    if (angabe.art != Geraeteangabe::Art::I2cDev)
        throw GeraeteFehler("Gerät " + angabe.text() + ": ist kein I2C-Adapter.");
    return std::make_unique<I2cDevEeprom>(system, angabe.pfad, uhr);
}

// Only these two exact addresses map to a register; for example, 0x37A or the port's real base
// yield Keins.
Parallelregister parallelregister(std::uint16_t adresse)
{
    switch (adresse) {
    case 0x378:
        return Parallelregister::Daten;
    case 0x379:
        return Parallelregister::Status;
    default:
        return Parallelregister::Keins;
    }
}

void wirfGeraeteFehler(const std::string& geraet, Schritt schritt, int fehler, const Kerneltreiber& treiber)
{
    // Either sign is accepted, so -13 and 13 both select the EACCES branch.
    const int e = fehler < 0 ? -fehler : fehler;
    const bool oeffnen = schritt == Schritt::Oeffnen;
    std::string text = "Gerät " + geraet + (oeffnen ? " lässt sich nicht öffnen: " : " lässt sich nicht belegen: ") +
                       fehlertext(e) + ". Abhilfe: ";
    switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        // Without the driver there is no node, or a node with nothing behind it.
        if (oeffnen)
            text += std::string("das Modul laden (sudo modprobe ") + treiber.modul + ") oder ";
        break;
    // Permission problems get the group hint on either step, opening or claiming.
    case EACCES:
    case EPERM:
        text += std::string("den Benutzer in die Gruppe ") + treiber.gruppe + " aufnehmen (sudo usermod -aG " +
                treiber.gruppe + " $USER, danach neu anmelden) oder ";
        break;
    case EBUSY:
        text += "das Programm beenden, das das Gerät gerade benutzt, oder ";
        break;
    default:
        break;
    }
    // Every message ends by suggesting another device, after any branch-specific hint joined by
    // "oder".
    throw GeraeteFehler(text + "mit --device ein anderes Gerät nennen.");
}

}  // namespace varnok
