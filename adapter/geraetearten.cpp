#include "geraetearten.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <QFile>

#include "i2cdevmaster.h"
#include "ppdevport.h"
#include "rohport.h"
#include "simport.h"

namespace varnok {

namespace {

[[noreturn]] void unbekannt(const std::string& text, const std::string& grund)
{
    std::string moeglich;
    const auto& arten = geraetearten();
    for (std::size_t i = 0; i < arten.size(); ++i)
        moeglich += std::string(i == 0 ? "" : i + 1 == arten.size() ? " und " : ", ") + arten[i].form;
    throw GeraeteFehler("Gerät \"" + text + "\" nicht verstanden: " + grund + ". Möglich sind " + moeglich + ".");
}

void pruefeIoport(const std::string& text, const std::string& rest)
{
    portadresse(text, rest);
}

Anschluss oeffneSim(const std::string& rest, Uhr& uhr, Systemaufrufe&)
{
    return {std::make_unique<SimEepromPort>(uhr, QFile::decodeName(rest.c_str())), nullptr};
}

Anschluss oeffneLeer(const std::string&, Uhr&, Systemaufrufe&)
{
    return {std::make_unique<SimAdapterPort>(), nullptr};
}

Anschluss oeffneParport(const std::string& rest, Uhr&, Systemaufrufe& system)
{
    return {std::make_unique<PpdevPort>(system, rest), nullptr};
}

Anschluss oeffneIoport(const std::string& rest, Uhr&, Systemaufrufe& system)
{
    return {std::make_unique<RohPort>(system, portadresse("ioport:" + rest, rest)), nullptr};
}

Anschluss oeffneI2c(const std::string& rest, Uhr& uhr, Systemaufrufe& system)
{
    return {nullptr, std::make_unique<I2cDevMaster>(system, rest, uhr)};
}

}  // namespace

const std::vector<Geraeteart>& geraetearten()
{
    using R = Geraeteart::Rest;
    static const std::vector<Geraeteart> arten = {
        {"sim", R::Noetig, "sim:DATEI", "simuliertes EEPROM, sein Inhalt in DATEI", false, true, nullptr, oeffneSim},
        {"none", R::Keiner, "none", "Adapter ohne EEPROM", false, true, nullptr, oeffneLeer},
        {"parport", R::Noetig, "parport:/dev/parportN", "Adapter am Parallelport über den Kernel", true, true, nullptr,
         oeffneParport},
        {"ioport", R::Noetig, "ioport:0x378", "Adapter am Parallelport über direkten Portzugriff", true, true,
         pruefeIoport, oeffneIoport},
        {"i2c", R::Noetig, "i2c:/dev/i2c-N", "I2C-Adapter des Kernels", true, false, nullptr, oeffneI2c},
    };
    return arten;
}

Geraeteangabe Geraeteangabe::lies(const std::string& text)
{
    const auto doppelpunkt = text.find(':');
    const std::string name = text.substr(0, doppelpunkt);
    for (const auto& art : geraetearten()) {
        if (name != art.name)
            continue;
        Geraeteangabe angabe;
        angabe.art = &art;
        const bool hatRest = doppelpunkt != std::string::npos;
        angabe.rest = hatRest ? text.substr(doppelpunkt + 1) : std::string();
        if (art.rest == Geraeteart::Rest::Keiner && hatRest)
            unbekannt(text, std::string("nach \"") + art.name + "\" folgt nichts");
        if (art.rest == Geraeteart::Rest::Noetig && angabe.rest.empty())
            unbekannt(text, art.name == std::string("ioport") ? "die Portadresse fehlt" : "der Pfad fehlt");
        if (art.pruefeRest)
            art.pruefeRest(text, angabe.rest);
        return angabe;
    }
    unbekannt(text, "unbekannte Art");
}

std::string Geraeteangabe::text() const
{
    if (!art)
        return {};
    if (art->rest == Geraeteart::Rest::Keiner || (art->rest == Geraeteart::Rest::Freiwillig && rest.empty()))
        return art->name;
    if (art->name == std::string("ioport")) {
        char puffer[16];
        std::snprintf(puffer, sizeof puffer, "ioport:0x%x", portadresse(rest, rest));
        return puffer;
    }
    return std::string(art->name) + ":" + rest;
}

bool Geraeteangabe::ist(const char* name) const
{
    return art && name == std::string(art->name);
}

std::string geraeteartenListe()
{
    std::string liste;
    const auto& arten = geraetearten();
    for (std::size_t i = 0; i < arten.size(); ++i)
        liste += std::string(i == 0 ? "" : i + 1 == arten.size() ? " oder " : ", ") + arten[i].form + " (" +
                 arten[i].beschreibung + ")";
    return liste;
}

std::uint16_t portadresse(const std::string& text, const std::string& zahl)
{
    if (zahl.empty())
        unbekannt(text, "die Portadresse fehlt");
    errno = 0;
    char* ende = nullptr;
    const unsigned long wert = std::strtoul(zahl.c_str(), &ende, 0);
    // The status register sits at base + 1, so the base must leave room for it.
    if (errno != 0 || *ende != '\0' || zahl[0] == '-' || zahl[0] == '+' || wert > 0xFFFE)
        unbekannt(text, "\"" + zahl + "\" ist keine Portadresse von 0 bis 0xFFFE");
    return static_cast<std::uint16_t>(wert);
}

}  // namespace varnok
