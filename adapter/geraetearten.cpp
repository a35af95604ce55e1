/*
 * Holds the table of device kinds and everything built from its rows. tabelle keeps the built-in
 * rows in a function-local static, and Artanmeldung adds a row and later removes it by address.
 * lies matches the text before the first ':' against the names, then checks the rest by the kind's
 * Rest rule and its pruefeRest. text() writes an entry back, and the error message, the help list
 * and the default device all read the same rows in table order.
 */
#include "geraetearten.h"

#include <algorithm>

namespace varnok {

// Each row is written beside its backend (*art.cpp); a new kind is its name
// in both lists here.
extern const Geraeteart SimArt, LeerArt, ParportArt, IoportArt, I2cArt, Ch341Art, Ch347Art, Ft232hArt;

namespace {

std::vector<std::reference_wrapper<const Geraeteart>>& tabelle()
{
    // A function-local static is built on its first call, so it exists whenever an Artanmeldung
    // adds to it.
    static std::vector<std::reference_wrapper<const Geraeteart>> arten = {
        SimArt, LeerArt, ParportArt, IoportArt, I2cArt, Ch341Art, Ch347Art, Ft232hArt,
    };
    return arten;
}

// "a, b und c" or "a, b oder c".
std::string aufzaehlung(const std::string& und, std::string (*eintrag)(const Geraeteart& art))
{
    std::string liste;
    const auto& arten = geraetearten();
    for (std::size_t i = 0; i < arten.size(); ++i)
        liste += std::string(i == 0 ? "" : i + 1 == arten.size() ? " " + und + " " : ", ") + eintrag(arten[i]);
    return liste;
}

}  // namespace

const std::vector<std::reference_wrapper<const Geraeteart>>& geraetearten()
{
    return tabelle();
}

Artanmeldung::Artanmeldung(const Geraeteart& art) : art_(art)
{
    tabelle().push_back(art_);
}

Artanmeldung::~Artanmeldung()
{
    auto& arten = tabelle();
    // Matches by address, so only this registration's row goes, even if another row holds equal
    // fields.
    arten.erase(std::remove_if(arten.begin(), arten.end(), [this](const Geraeteart& a) { return &a == &art_; }),
                arten.end());
}

void nichtVerstanden(const std::string& text, const std::string& grund)
{
    const std::string moeglich = aufzaehlung("und", [](const Geraeteart& art) { return std::string(art.form); });
    throw GeraeteFehler("Gerät „" + text + "“ nicht verstanden: " + grund + ". Möglich sind " + moeglich + ".",
                        Fehlerort::amGeraet(text));
}

Geraeteangabe Geraeteangabe::lies(const std::string& text)
{
    // With no ':' this is npos, and the whole text is the name. For "parport:/dev/parport0", the
    // name is "parport" and the rest is "/dev/parport0".
    const auto doppelpunkt = text.find(':');
    const std::string name = text.substr(0, doppelpunkt);
    for (const Geraeteart& art : geraetearten()) {
        if (name != art.name)
            continue;
        Geraeteangabe angabe;
        angabe.art = &art;
        const bool hatRest = doppelpunkt != std::string::npos;
        angabe.rest = hatRest ? text.substr(doppelpunkt + 1) : std::string();
        // "name:" counts as having a rest, even an empty one, so a kind without a rest rejects it.
        if (art.rest == Geraeteart::Rest::Keiner && hatRest)
            nichtVerstanden(text, std::string("nach „") + art.name + "“ folgt nichts");
        if (art.rest == Geraeteart::Rest::Noetig && angabe.rest.empty())
            nichtVerstanden(text, art.restFehlt);
        if (art.pruefeRest)
            art.pruefeRest(text, angabe.rest);
        return angabe;
    }
    nichtVerstanden(text, "unbekannte Art");
}

std::string Geraeteangabe::text() const
{
    if (!art)
        return {};
    // An optional rest that is empty is written as the bare name, so "name:" comes back without
    // the ':'.
    if (art->rest == Geraeteart::Rest::Keiner || (art->rest == Geraeteart::Rest::Freiwillig && rest.empty()))
        return art->name;
    return std::string(art->name) + ":" + (art->schreibeRest ? art->schreibeRest(rest) : rest);
}

std::string geraeteartenListe()
{
    return aufzaehlung("oder", [](const Geraeteart& art) {
        return std::string(art.form) + " (" + art.beschreibung + ")";
    });
}

std::string standardGeraet()
{
    // The first row with a vorgabe wins. With none, the result is empty.
    for (const Geraeteart& art : geraetearten())
        if (art.vorgabe)
            return std::string(art.name) + ":" + art.vorgabe;
    return {};
}

}  // namespace varnok
