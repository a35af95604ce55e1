/*
 * Parses the --device text into a Geraeteangabe and turns one back into text. The prefix chooses
 * the kind. What follows it is a path, or for ioport a port number. Any failure throws
 * GeraeteFehler with the text, the reason and the accepted forms.
 */
#include "geraeteangabe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace varnok {

namespace {

// A text shorter than the prefix compares unequal, so it yields false.
bool beginntMit(const std::string& text, const std::string& vorsilbe)
{
    return text.compare(0, vorsilbe.size(), vorsilbe) == 0;
}

[[noreturn]] void unbekannt(const std::string& text, const std::string& grund)
{
    throw GeraeteFehler("Gerät \"" + text + "\" nicht verstanden: " + grund +
                        ". Möglich sind sim:DATEI, none, parport:/dev/parportN, ioport:0x378 und i2c:/dev/i2c-N.");
}

// "sim:" with nothing after it is rejected rather than giving an empty path.
std::string pfadNach(const std::string& text, const std::string& vorsilbe)
{
    std::string pfad = text.substr(vorsilbe.size());
    if (pfad.empty())
        unbekannt(text, "der Pfad fehlt");
    return pfad;
}

std::uint16_t portadresse(const std::string& text, const std::string& zahl)
{
    if (zahl.empty())
        unbekannt(text, "die Portadresse fehlt");
    // Base 0 accepts 0x378, 888 or octal with a leading 0. errno is cleared so that only an
    // overflow from this call is seen. A leading sign is refused because strtoul would otherwise
    // negate the value into a huge unsigned number.
    errno = 0;
    char* ende = nullptr;
    const unsigned long wert = std::strtoul(zahl.c_str(), &ende, 0);
    // The status register sits at base + 1, so the base must leave room for it.
    if (errno != 0 || *ende != '\0' || zahl[0] == '-' || zahl[0] == '+' || wert > 0xFFFE)
        unbekannt(text, "\"" + zahl + "\" ist keine Portadresse von 0 bis 0xFFFE");
    return static_cast<std::uint16_t>(wert);
}

}  // namespace

Geraeteangabe Geraeteangabe::lies(const std::string& text)
{
    Geraeteangabe angabe;
    if (text == "none") {
        angabe.art = Art::Keins;
    } else if (beginntMit(text, "sim:")) {
        angabe.art = Art::Simulator;
        angabe.pfad = pfadNach(text, "sim:");
    } else if (beginntMit(text, "parport:")) {
        angabe.art = Art::Parport;
        angabe.pfad = pfadNach(text, "parport:");
    } else if (beginntMit(text, "ioport:")) {
        angabe.art = Art::IoPort;
        // 7 is the length of "ioport:".
        angabe.basis = portadresse(text, text.substr(7));
    } else if (beginntMit(text, "i2c:")) {
        angabe.art = Art::I2cDev;
        angabe.pfad = pfadNach(text, "i2c:");
    } else {
        unbekannt(text, "unbekannte Art");
    }
    return angabe;
}

std::string Geraeteangabe::text() const
{
    switch (art) {
    case Art::Simulator:
        return "sim:" + pfad;
    case Art::Keins:
        return "none";
    case Art::Parport:
        return "parport:" + pfad;
    case Art::IoPort: {
        char puffer[16];
        // "ioport:0x" plus at most four hex digits and the terminator fits in 16 bytes; for
        // example, basis 888 prints ioport:0x378.
        std::snprintf(puffer, sizeof puffer, "ioport:0x%x", basis);
        return puffer;
    }
    case Art::I2cDev:
        return "i2c:" + pfad;
    }
    return {};
}

}  // namespace varnok
