// varnok-cli adapter: the adapters there, one a line.
#include <algorithm>
#include <ostream>

#include "kommandozeile/befehle.h"
#include "kommandozeile/lauf.h"

int befehlAdapter(Kommandolauf& lauf, const QString&)
{
    const auto& u = lauf.umgebung();
    // With no simulation file set in the environment, the default one is searched for.
    const QString sim = u.simDatei.isEmpty() ? Geraetewahl::standardSimDatei() : u.simDatei;
    varnok::Suche suche{lauf.zugang(), Kommandolauf::name(sim)};
    const auto ergebnis = varnok::findeAdapter(suche);
    // breite is the longest device name. Each name is padded to breite + 2, so with names of 4 and
    // 7 bytes every description starts after 9 bytes.
    std::size_t breite = 0;
    for (const auto& fund : ergebnis.funde)
        breite = std::max(breite, fund.geraet.size());
    auto& aus = lauf.aus();
    // The notice comes first; any entries found are still listed after it.
    if (!ergebnis.hatHardware())
        aus << varnok::KeineHardware << ".\n";
    for (const auto& fund : ergebnis.funde) {
        aus << fund.geraet << std::string(breite + 2 - fund.geraet.size(), ' ') << fund.beschreibung;
        if (!fund.nutzbar)
            aus << " – nicht nutzbar: " << fund.abhilfe;
        aus << "\n";
    }
    for (const auto& hinweis : ergebnis.hinweise)
        aus << "Hinweis: " << hinweis << "\n";
    // Exits 0 whether or not hardware was found.
    return 0;
}
