// The simulated 24C256 and the adapter without an EEPROM: their rows,
// openers and the simulator's place in the search.
#include <QByteArrayView>
#include <QFile>
#include <memory>

#include "adaptersuche.h"
#include "datei/dateiname.h"
#include "geraetearten.h"
#include "parallelport.h"
#include "sim/simspeicher.h"
#include "simport.h"

namespace varnok {

namespace {

void pruefeSimDatei(const std::string& text, const std::string& rest)
{
    // Qt opens the file, and Qt's names are UTF-8: any other bytes would
    // make a file of another name.
    if (!QByteArrayView(rest.data(), static_cast<qsizetype>(rest.size())).isValidUtf8())
        throw GeraeteFehler("Gerät " + text + ": der Name der Simulator-Datei ist kein UTF-8; bitte einen Namen in "
                            "UTF-8 wählen.",
                            Fehlerort::amGeraet(text));
}

std::unique_ptr<Zweidraht> oeffneSim(const Oeffnung& o)
{
    return std::make_unique<Parallelport>(std::make_unique<SimEepromPort>(o.uhr, QFile::decodeName(o.rest.c_str())));
}

std::unique_ptr<Zweidraht> oeffneLeer(const Oeffnung&)
{
    return std::make_unique<Parallelport>(std::make_unique<SimAdapterPort>());
}

void findeSimulator(Suche& suche, Suchergebnis& ergebnis)
{
    if (!suche.simDatei.empty())
        ergebnis.funde.push_back({"sim:" + suche.simDatei, "simuliertes EEPROM", true, {}});
}

// The memory file and its lock, beside the file its links lead to.
std::vector<std::string> simDateien(const std::string& rest)
{
    return {rest, nameAlsBytes(SimSpeicher::sperrdatei(nameAlsText(QByteArray::fromStdString(rest))))};
}

}  // namespace

extern const Geraeteart SimArt;
const Geraeteart SimArt = Artzeile()
                              .name("sim")
                              .form("sim:DATEI")
                              .beschreibung("simuliertes EEPROM, sein Inhalt in DATEI")
                              .ohneHardware()
                              .pruefeRest(pruefeSimDatei)
                              .leitungen(oeffneSim)
                              .finde(findeSimulator)
                              .dateien(simDateien);

extern const Geraeteart LeerArt;
const Geraeteart LeerArt = Artzeile()
                               .name("none")
                               .form("none")
                               .beschreibung("Adapter ohne EEPROM")
                               .ohneRest()
                               .ohneHardware()
                               .leitungen(oeffneLeer);

}  // namespace varnok
