#include "i2cdevmaster.h"
#include "fehler/systemfehler.h"

#include <linux/i2c.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "bus/busfehler.h"
#include "geraetefehler.h"

namespace varnok {

namespace {

// How adapters report a slave that did not acknowledge.
bool istNack(int ergebnis)
{
    return ergebnis == -ENXIO || ergebnis == -EREMOTEIO || ergebnis == -EIO;
}

// How adapters refuse a message longer than their reports or buffers.
bool istZuLang(int ergebnis)
{
    return ergebnis == -EINVAL || ergebnis == -EOPNOTSUPP || ergebnis == -EMSGSIZE;
}

std::string ohneZeilenende(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string letzterTeil(const std::string& pfad)
{
    const auto strich = pfad.rfind('/');
    return strich == std::string::npos ? pfad : pfad.substr(strich + 1);
}

}  // namespace

std::string i2cBusNummer(const std::string& pfad)
{
    const std::string name = letzterTeil(pfad);
    const std::string vorsilbe = "i2c-";
    if (name.compare(0, vorsilbe.size(), vorsilbe) != 0 || name.size() == vorsilbe.size())
        return {};
    const std::string nummer = name.substr(vorsilbe.size());
    return nummer.find_first_not_of("0123456789") == std::string::npos ? nummer : std::string();
}

std::string i2cBusVonKnoten(Systemaufrufe& system, const std::string& pfad)
{
    // i2c-dev's character major: its minor is the bus, whatever the node is
    // called, so a symbolic link or a udev name finds its bus too.
    constexpr unsigned I2cDevHaupt = 89;
    unsigned haupt = 0;
    unsigned neben = 0;
    if (system.zeichengeraet(pfad, haupt, neben) == 0 && haupt == I2cDevHaupt)
        return std::to_string(neben);
    return i2cBusNummer(pfad);
}

std::string i2cAdapterName(Systemaufrufe& system, const std::string& bus)
{
    std::string name;
    if (bus.empty() || system.liesText("/sys/bus/i2c/devices/i2c-" + bus + "/name", name) < 0)
        return {};
    return ohneZeilenende(name);
}

std::string treiberAn0x50(Systemaufrufe& system, const std::string& bus)
{
    std::string ziel;
    if (bus.empty() || system.linkZiel("/sys/bus/i2c/devices/" + bus + "-0050/driver", ziel) < 0)
        return {};
    return letzterTeil(ziel);
}

I2cDevMaster::I2cDevMaster(Systemaufrufe& system, std::string pfad, Uhr& uhr, std::size_t block)
    : system_(system), pfad_(std::move(pfad)), bezeichnung_(pfad_), uhr_(uhr), block_(block ? block : 1)
{
    const std::string bus = i2cBusVonKnoten(system_, pfad_);
    const std::string name = i2cAdapterName(system_, bus);
    if (!name.empty())
        bezeichnung_ += " (" + name + ")";
    pruefeFreieAdresse(bus);
    const int fd = system_.oeffne(pfad_);
    if (fd < 0)
        wirfGeraeteFehler("i2c:" + bezeichnung_, Schritt::Oeffnen, fd, I2cDevTreiber);
    fd_ = fd;
}

void I2cDevMaster::pruefeFreieAdresse(const std::string& bus)
{
    // On a PC main board that is the memory modules' own EEPROM.
    const std::string treiber = treiberAn0x50(system_, bus);
    if (treiber.empty())
        return;
    throw GeraeteFehler("Gerät i2c:" + bezeichnung_ + ": die Adresse 0x50 gehört schon dem Treiber " + treiber +
                        ". Dort sitzt ein EEPROM, das der Rechner selbst benutzt (etwa das eines Speichermoduls); "
                        "es zu beschreiben kann den Rechner unbrauchbar machen. Abhilfe: mit --device den "
                        "I2C-Adapter nennen, an dem das Relais-EEPROM hängt.",
                        Fehlerort::amGeraet("i2c:" + pfad_));
}

I2cDevMaster::~I2cDevMaster()
{
    const int r = system_.schliesse(fd_);
    if (r < 0)
        std::fprintf(stderr, "i2c:%s: Schließen fehlgeschlagen: %s\n", pfad_.c_str(), systemfehlerText(r).c_str());
}

void I2cDevMaster::pruefeBus()
{
    unsigned long funktionen = 0;
    const int r = system_.i2cFunktionen(fd_, funktionen);
    if (r < 0)
        throw BusFehler("I2C-Adapter " + bezeichnung_ + ": Abfrage der Fähigkeiten (I2C_FUNCS) fehlgeschlagen: " +
                        systemfehlerText(r) + ".",
                        Fehlerort::amGeraet("i2c:" + pfad_));
    // An SMBus-only adapter can't do the two-byte addressed sequential read.
    if ((funktionen & I2C_FUNC_I2C) == 0)
        throw BusFehler("I2C-Adapter " + bezeichnung_ +
                        " kann nur SMBus-Befehle, keine freien I2C-Nachrichten, wie sie das EEPROM braucht.",
                        Fehlerort::amGeraet("i2c:" + pfad_));
}

Antwort I2cDevMaster::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    std::vector<I2cNachricht> n(anzahl);
    for (std::size_t i = 0; i < anzahl; ++i)
        n[i] = {nachrichten[i].adresse, nachrichten[i].lesen, nachrichten[i].daten,
                static_cast<std::uint16_t>(nachrichten[i].laenge)};
    const int r = system_.i2cUebertrage(fd_, n.data(), n.size());
    if (istNack(r))
        return Antwort::KeineQuittung;
    // Only a write with data can be too long: the piece sizes of the reads are ours.
    if (istZuLang(r) && anzahl == 1 && !nachrichten[0].lesen && nachrichten[0].laenge > 3)
        return Antwort::ZuLang;
    if (r < 0)
        throw BusFehler("I2C-Adapter " + bezeichnung_ + ": Übertragung fehlgeschlagen: " + systemfehlerText(r) + ".",
                        Fehlerort::amGeraet("i2c:" + pfad_));
    // Reported byte by byte as on the bit-banged bus, so the window and the
    // command line look the same on either adapter.
    for (std::size_t i = 0; melder && i < anzahl; ++i) {
        if (!nachrichten[i].lesen)
            continue;
        for (std::size_t k = 0; k < nachrichten[i].laenge; ++k) {
            melder->vorByte(k);
            melder->nachByte(k);
        }
    }
    return Antwort::Ok;
}

}  // namespace varnok
