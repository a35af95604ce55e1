/*
 * Collects the adapters every device kind of the table can find, and gives the finders two
 * helpers: the numbered names in a directory, and an access check that marks a find unusable.
 * findeAdapter makes two passes over the table, so the finds of real-hardware kinds come before
 * the others in funde.
 */
#include "adaptersuche.h"
#include "fehler/fehlertabelle.h"
#include "fehler/systemfehler.h"

#include <algorithm>
#include <cerrno>

#include "geraetearten.h"

namespace varnok {

std::vector<std::string> nummerierte(Systemaufrufe& system, const std::string& ordner, const std::string& vorsilbe)
{
    std::vector<std::string> namen;
    std::vector<std::string> alle;
    system.verzeichnis(ordner, alle);
    for (const auto& name : alle)
        if (name.size() > vorsilbe.size() && name.compare(0, vorsilbe.size(), vorsilbe) == 0 &&
            name.find_first_not_of("0123456789", vorsilbe.size()) == std::string::npos)
            namen.push_back(name);
    // Ordering by length first and text second gives numeric order without parsing: "i2c-2" comes
    // before "i2c-10", which plain text order would reverse.
    std::sort(namen.begin(), namen.end(), [&](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return namen;
}

void pruefeZugriff(Systemaufrufe& system, const std::string& knoten, const Kerneltreiber& treiber, Fund& fund)
{
    // zugriff gives 0 when access is granted, leaving the find untouched, and otherwise a negative
    // errno.
    const int r = system.zugriff(knoten);
    if (r == 0)
        return;
    fund.nutzbar = false;
    fund.abhilfe = knoten + ": " + systemfehlerText(r);
    // Only missing rights have a fix here: a node that is not there is no adapter found.
    if (r == -EACCES || r == -EPERM)
        fund.abhilfe += ". Abhilfe: " + abhilfeText(r, true, treiber.modul, treiber.gruppe);
}

bool Suchergebnis::hatHardware() const
{
    return std::any_of(funde.begin(), funde.end(),
                       [](const Fund& f) { return Geraeteangabe::lies(f.geraet).art->echteHardware; });
}

Suchergebnis findeAdapter(Suche& suche)
{
    Suchergebnis ergebnis;
    // Each kind with a finder runs in exactly one pass, the one matching its echteHardware. Kinds
    // without a finder are skipped.
    for (const bool echt : {true, false})
        for (const Geraeteart& art : geraetearten())
            if (art.finde && art.echteHardware == echt)
                art.finde(suche, ergebnis);
    return ergebnis;
}

}  // namespace varnok
