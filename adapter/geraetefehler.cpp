#include "geraetefehler.h"

#include <cerrno>

#include "systemaufrufe.h"

namespace varnok {

void wirfGeraeteFehler(const std::string& geraet, Schritt schritt, int fehler, const Kerneltreiber& treiber)
{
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
    throw GeraeteFehler(text + AnderesGeraetNennen + ".", Fehlerort::amGeraet(geraet));
}

}  // namespace varnok
