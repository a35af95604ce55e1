#include "ch341messung.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/ch341master.h"
#include "doubles/ch341emulator.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/eintrag.h"

namespace varnok::bench {

namespace {

using test::Ch341Board;
using test::UsbdevfsBusse;

// A bus clock of the CH341A and its period.
struct Ch341Takt {
    const char* name;
    double periode;
};
constexpr Ch341Takt Takt750k = {"750k", 1.0 / 750e3};

// A page write at the bus limit: three bytes of address and the data, nine
// clocks each, then the 5 ms write cycle.
double seitenGrenze(int seiten, int bytes, double periode) { return (3 * seiten + bytes) * 9 * periode + seiten * 5e-3; }

// The emulated board, its chip holding `vorher`, behind a CH341A master
// through the real libusb.
class Aufbau {
public:
    Aufbau(const char* takt, const Puffer& vorher)
    {
        Eeprom24c256::Speicher inhalt;
        std::copy(vorher.begin(), vorher.begin() + EepromGroesse, inhalt.begin());
        *board_.eeprom = Eeprom24c256(inhalt);
        busse_.stecke(board_);
        master_ = std::make_unique<Ch341Master>(*usb_, "", takt, uhr_);
        eeprom_ = std::make_unique<Eeprom>(*master_);
    }

    // Seconds the command takes on the board's clock.
    double sekunden(const std::function<void(Eeprom&)>& befehl)
    {
        const std::int64_t start = uhr_.nanos();
        befehl(*eeprom_);
        if (!board_.fehler.empty())
            std::fprintf(stderr, "the board refused: %s\n", board_.fehler.front().c_str());
        return double(uhr_.nanos() - start) * 1e-9;
    }

private:
    // Ticks as fine as the wire, so that the fixed waits cost what they say.
    KunstUhr uhr_{0, std::chrono::microseconds(1)};
    Ch341Board board_{uhr_, 1, 7};
    UsbdevfsBusse busse_{&uhr_};
    std::unique_ptr<Usb> usb_ = Usb::neu();
    std::unique_ptr<Ch341Master> master_;
    std::unique_ptr<Eeprom> eeprom_;
};

struct Auftrag {
    const char* name;
    std::function<void(Eeprom&)> befehl;
    const Puffer* vorher;
    std::function<double(double periode)> grenze;
};

double median(const char* takt, const Auftrag& auftrag)
{
    std::vector<double> zeiten;
    for (int i = 0; i < 3; ++i)
        zeiten.push_back(Aufbau(takt, *auftrag.vorher).sekunden(auftrag.befehl));
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[1];
}

}  // namespace

void messeCh341(const Puffer& liste, int m)
{
    StillerFortschritt still;
    const int laenge = uebertragungsLaenge(m);
    const int seiten = (laenge + SeitenGroesse - 1) / SeitenGroesse;
    auto geloescht = std::make_unique<Puffer>();
    geloescht->fill(0xFF);
    auto einerAnders = std::make_unique<Puffer>(liste);
    const int k = m / 2;
    kodiereSatz(*einerAnders, k, normalisiereKennung("DB0NEU"), normalisiereBeschreibung("Relais neu"));
    // The changed record's pages.
    const int einerSeiten = (SatzLaenge * (k + 1) - 1) / SeitenGroesse - SatzLaenge * k / SeitenGroesse + 1;

    const Auftrag auftraege[] = {
        {"full 32 KiB read",
         [&](Eeprom& e) {
             auto bild = std::make_unique<Puffer>();
             e.LeseEEPROM(*bild, still);
         },
         geloescht.get(), [](double p) { return EepromGroesse * 9 * p; }},
        {"write + verify", [&](Eeprom& e) { uebertrageSchnell(e, liste, m, still, Seitenwahl::Alle); },
         geloescht.get(), [&](double p) { return seitenGrenze(seiten, laenge, p) + laenge * 9 * p; }},
        {"one entry changed", [&](Eeprom& e) { uebertrageSchnell(e, *einerAnders, m, still); }, &liste,
         [&](double p) {
             const int bytes = einerSeiten * SeitenGroesse;
             return laenge * 9 * p + seitenGrenze(einerSeiten, bytes, p) + bytes * 9 * p;
         }},
    };

    std::printf("\nCH341A on the emulated board under the real libusb, %d entries (%d pages), USB round trip\n"
                "1 ms, %zu requests in flight; the board's time, median of three:\n",
                m, seiten, Ch341Master::ImFlug);
    std::printf("%-20s %-5s %10s %10s %7s\n", "job", "clock", "time", "bus limit", "ratio");
    const Ch341Takt& t = Takt750k;
    for (const Auftrag& a : auftraege) {
        const double zeit = median(t.name, a);
        const double grenze = a.grenze(t.periode);
        std::printf("%-20s %-5s %8.3f s %8.3f s %6.2fx\n", a.name, t.name, zeit, grenze, zeit / grenze);
        std::fflush(stdout);
    }
}

}  // namespace varnok::bench
