/*
 * Builds and throws the message for a device node that can't be opened or claimed.
 */
#include "geraetefehler.h"
#include "fehler/systemfehler.h"

#include "fehler/fehlertabelle.h"
#include "systemaufrufe.h"

namespace varnok {

void wirfGeraeteFehler(const std::string& geraet, Schritt schritt, int fehler, const Kerneltreiber& treiber)
{
    const bool oeffnen = schritt == Schritt::Oeffnen;
    // Joined with " oder " before the way to another device. When it is empty, only that way is
    // offered.
    const std::string abhilfe = abhilfeText(fehler, !oeffnen, treiber.modul, treiber.gruppe);
    throw GeraeteFehler("Gerät " + geraet + (oeffnen ? " lässt sich nicht öffnen: " : " lässt sich nicht belegen: ") +
                            systemfehlerText(fehler) + ". Abhilfe: " + (abhilfe.empty() ? "" : abhilfe + " oder ") +
                            AnderesGeraetNennen + ".",
                        Fehlerort::amGeraet(geraet));
}

}  // namespace varnok
