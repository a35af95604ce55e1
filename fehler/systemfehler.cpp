/*
 * Turns errno or -errno into German words, first from the table and otherwise by the symbolic
 * name.
 */
#include "fehler/systemfehler.h"

#include "fehler/fehlertabelle.h"

#include <cstring>

namespace varnok {

std::string systemfehlerText(int fehlerNr)
{
    if (const Fehlerzeile* zeile = fehlerzeile(fehlerNr))
        return zeile->grund;
    const int nr = fehlerNr < 0 ? -fehlerNr : fehlerNr;
    // strerrorname_np gives the symbol, such as "EADV", or null for a number it does not know. In
    // that case only the number is named.
    const char* symbol = ::strerrorname_np(nr);
    const std::string nummer = "Nr. " + std::to_string(nr);
    return symbol ? "Systemfehler " + std::string(symbol) + " (" + nummer + ")" : "unbekannter Systemfehler " + nummer;
}

}  // namespace varnok
