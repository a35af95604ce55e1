// Times the bus commands on the simulated EEPROM with real pacing at
// standard mode (100 kHz) and compares them with what the bus allows.
#include <QCoreApplication>
#include <algorithm>
#include <vector>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "adapter/geraet.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/eintrag.h"

namespace {

using namespace varnok;
using Sekunden = std::chrono::duration<double>;

// The bus limit at 100 kHz: 10 µs a clock.
constexpr double Periode = 10e-6;
// A whole-device read: 9 clocks a byte.
constexpr double LeseGrenze = EepromGroesse * 9 * Periode;
// A page write: start, three bytes of address and 64 data bytes, 9 clocks each, then the 5 ms cycle.
double seitenGrenze(int seiten) { return seiten * ((3 + 64) * 9 * Periode + 5e-3); }

std::unique_ptr<Puffer> listenBild(int m)
{
    auto bild = std::make_unique<Puffer>();
    leere(*bild);
    for (int k = 0; k < m; ++k)
        kodiereSatz(*bild, k, normalisiereKennung("DB" + std::to_string(k)),
                    normalisiereBeschreibung("Relais " + std::to_string(k)));
    return bild;
}

class Messung {
public:
    explicit Messung(const QString& ordner) : ordner_(ordner) {}

    // Runs the command `laeufe` times on a fresh device and reports the median.
    double zeit(const char* name, int bytes, const std::function<void(Eeprom&)>& befehl, double grenze = 0,
                int laeufe = 1)
    {
        std::vector<double> zeiten;
        for (int i = 0; i < laeufe; ++i)
            zeiten.push_back(einmal(befehl));
        std::sort(zeiten.begin(), zeiten.end());
        const double s = zeiten[zeiten.size() / 2];
        std::printf("%-36s %6d bytes  %7.3f s  %8.1f µs/byte", name, bytes, s, s / bytes * 1e6);
        if (grenze > 0)
            std::printf("  limit %6.3f s  ratio %.3f", grenze, s / grenze);
        if (laeufe > 1)
            std::printf("  (median of %d, %.3f..%.3f s)", laeufe, zeiten.front(), zeiten.back());
        std::printf("\n");
        std::fflush(stdout);
        return s;
    }

private:
    double einmal(const std::function<void(Eeprom&)>& befehl)
    {
        auto geraet = Geraet::oeffne(Geraeteangabe::lies("sim:" + (ordner_ + "/eeprom.bin").toStdString()),
                                     {}, std::make_unique<SteadyUhr>());
        const auto start = std::chrono::steady_clock::now();
        befehl(geraet->eeprom());
        return Sekunden(std::chrono::steady_clock::now() - start).count();
    }

    QString ordner_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool voll = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    QTemporaryDir ordner;
    Messung messung(ordner.path());
    StillerFortschritt still;
    const int alle = 1259;
    const auto volleListe = listenBild(alle);
    const int seiten = (uebertragungsLaenge(alle) + SeitenGroesse - 1) / SeitenGroesse;

    std::printf("Varnok benchmark: simulated 24C256, real pacing, Warte = %lld ns\n\n",
                static_cast<long long>(I2c::WarteDauer.count()));

    messung.zeit("full read (Auslesen EEPROM)", EepromGroesse,
                 [&](Eeprom& e) { auto bild = std::make_unique<Puffer>(); liesZurueck(e, *bild, still); },
                 LeseGrenze, 3);
    messung.zeit("fast write, 1259 entries", uebertragungsLaenge(alle),
                 [&](Eeprom& e) { schreibeSeitenweise(e, *volleListe, alle, still); }, seitenGrenze(seiten), 3);
    messung.zeit("fast write + verify, 1259 entries", uebertragungsLaenge(alle),
                 [&](Eeprom& e) { uebertrageSchnell(e, *volleListe, alle, still); },
                 seitenGrenze(seiten) + uebertragungsLaenge(alle) * 9 * Periode, 3);

    std::printf("\n");
    for (int m : {10, 100}) {
        const auto bild = listenBild(m);
        const std::string byteweise = "byte-wise transfer, " + std::to_string(m) + " entries";
        const std::string schnell = "fast write + verify, " + std::to_string(m) + " entries";
        const double b = messung.zeit(byteweise.c_str(), uebertragungsLaenge(m),
                                      [&](Eeprom& e) { uebertrage(e, *bild, m, still); });
        const double s = messung.zeit(schnell.c_str(), uebertragungsLaenge(m),
                                      [&](Eeprom& e) { uebertrageSchnell(e, *bild, m, still); });
        std::printf("%-36s %.1fx faster\n\n", "", b / s);
    }
    if (voll)
        messung.zeit("byte-wise transfer, 1259 entries", uebertragungsLaenge(alle),
                     [&](Eeprom& e) { uebertrage(e, *volleListe, alle, still); });
    return 0;
}
