#include "geraetearten.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <QByteArrayView>
#include <QFile>

#include "adaptersuche.h"
#include "ch341master.h"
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
    throw GeraeteFehler("Gerät „" + text + "“ nicht verstanden: " + grund + ". Möglich sind " + moeglich + ".");
}

void pruefeIoport(const std::string& text, const std::string& rest)
{
    portadresse(text, rest);
}

void pruefeSimDatei(const std::string& text, const std::string& rest)
{
    // Qt opens the file, and Qt's names are UTF-8: any other bytes would
    // make a file of another name.
    if (!QByteArrayView(rest.data(), static_cast<qsizetype>(rest.size())).isValidUtf8())
        throw GeraeteFehler("Gerät " + text + ": der Name der Simulator-Datei ist kein UTF-8; bitte einen Namen in "
                            "UTF-8 wählen.");
}

Anschluss oeffneSim(const Oeffnung& o)
{
    return {std::make_unique<SimEepromPort>(o.uhr, QFile::decodeName(o.rest.c_str())), nullptr};
}

Anschluss oeffneLeer(const Oeffnung&)
{
    return {std::make_unique<SimAdapterPort>(), nullptr};
}

Anschluss oeffneParport(const Oeffnung& o)
{
    return {std::make_unique<PpdevPort>(o.system, o.rest), nullptr};
}

Anschluss oeffneIoport(const Oeffnung& o)
{
    return {std::make_unique<RohPort>(o.system, portadresse("ioport:" + o.rest, o.rest)), nullptr};
}

Anschluss oeffneI2c(const Oeffnung& o)
{
    return {nullptr, std::make_unique<I2cDevMaster>(o.system, o.rest, o.uhr)};
}

void pruefeCh341(const std::string& text, const std::string& rest)
{
    int bus = 0;
    int adresse = 0;
    if (!rest.empty() && !liesCh341Stelle(rest, bus, adresse))
        unbekannt(text, "nach „ch341:“ folgen Bus und Gerätenummer, wie lsusb sie zeigt, etwa ch341:1-7");
}

Anschluss oeffneCh341(const Oeffnung& o)
{
    return {nullptr, std::make_unique<Ch341Master>(o.usb, o.rest, o.takt, o.uhr)};
}

// Where a kernel adapter's clock is set, for the refusal of --takt.
const char* const KernelTakt =
    "den Takt eines I2C-Adapters des Kernels legt das System fest: die Option des Treibers (etwa "
    "i2c-tiny-usb, cp2112) oder auf Einplatinenrechnern clock-frequency im Device Tree";

}  // namespace

const std::vector<Geraeteart>& geraetearten()
{
    using R = Geraeteart::Rest;
    static const std::vector<Geraeteart> arten = {
        {"sim", R::Noetig, "sim:DATEI", "simuliertes EEPROM, sein Inhalt in DATEI", false, true, nullptr, nullptr,
         pruefeSimDatei, oeffneSim, findeSimulator},
        {"none", R::Keiner, "none", "Adapter ohne EEPROM", false, true, nullptr, nullptr, nullptr, oeffneLeer,
         nullptr},
        {"parport", R::Noetig, "parport:/dev/parportN", "Adapter am Parallelport über den Kernel", true, true, nullptr,
         nullptr, nullptr, oeffneParport, findeParports},
        {"ioport", R::Noetig, "ioport:0x378", "Adapter am Parallelport über direkten Portzugriff", true, true, nullptr,
         nullptr, pruefeIoport, oeffneIoport, nullptr},
        {"i2c", R::Noetig, "i2c:/dev/i2c-N", "I2C-Adapter des Kernels", true, false, nullptr, KernelTakt, nullptr,
         oeffneI2c, findeI2cAdapter},
        {"ch341", R::Freiwillig, "ch341", "CH341A-Programmer an USB; einer von mehreren: ch341:BUS-GERÄT wie lsusb, etwa ch341:1-7",
         true, false, "20k 100k 400k 750k", nullptr, pruefeCh341, oeffneCh341, findeCh341},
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
            unbekannt(text, std::string("nach „") + art.name + "“ folgt nichts");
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
        unbekannt(text, "„" + zahl + "“ ist keine Portadresse von 0 bis 0xFFFE");
    return static_cast<std::uint16_t>(wert);
}

}  // namespace varnok
