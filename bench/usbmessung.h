#pragma once

// One run of a USB board's emulator under the real libusb, for the
// programmers that speak whole messages over bulk endpoints.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doubles/kunstuhr.h"
#include "doubles/usbdevfsbusse.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/eintrag.h"

namespace varnok::bench {

namespace usbmessung {

using test::UsbdevfsBusse;

// The bus clock both chips of that maker top out at, and its period.
inline constexpr const char* Takt750k = "750k";
inline constexpr double Periode750k = 1.0 / 750e3;

// A page write at the bus limit: three bytes of address and the data, nine
// clocks each, then the 5 ms write cycle.
inline double seitenGrenze(int seiten, int bytes, double periode)
{
    return (3 * seiten + bytes) * 9 * periode + seiten * 5e-3;
}

// The emulated board, its chip holding `vorher`, behind its master through
// the real libusb.
template <typename Board, typename Master>
class Aufbau {
public:
    Aufbau(const char* takt, const Puffer& vorher)
    {
        Eeprom24c256::Speicher inhalt;
        std::copy(vorher.begin(), vorher.begin() + EepromGroesse, inhalt.begin());
        *board_.eeprom = Eeprom24c256(inhalt);
        busse_.stecke(board_);
        master_ = std::make_unique<Master>(*usb_, "", takt, uhr_);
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
    Board board_{uhr_, 1, 7};
    UsbdevfsBusse busse_{&uhr_};
    std::unique_ptr<Usb> usb_ = Usb::neu();
    std::unique_ptr<Master> master_;
    std::unique_ptr<Eeprom> eeprom_;
};

struct Auftrag {
    const char* name;
    std::function<void(Eeprom&)> befehl;
    const Puffer* vorher;
    std::function<double(double periode)> grenze;
};

template <typename Board, typename Master>
inline double median(const char* takt, const Auftrag& auftrag)
{
    std::vector<double> zeiten;
    for (int i = 0; i < 3; ++i)
        zeiten.push_back(Aufbau<Board, Master>(takt, *auftrag.vorher).sekunden(auftrag.befehl));
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[1];
}

}  // namespace usbmessung

// The board's time for the full read, every page written and verified, and
// one entry changed, at 750k, each the median of three, beside the bus limit.
template <typename Board, typename Master>
void messeUsbBoard(const char* modell, const Puffer& liste, int m)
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

    using usbmessung::Auftrag;
    using usbmessung::seitenGrenze;
    const Auftrag auftraege[] = {
        {"full 32 KiB read",
         [&](Eeprom& e) {
             auto bild = std::make_unique<Puffer>();
             e.LeseEEPROM(*bild, still);
         },
         geloescht.get(), [](double p) { return EepromGroesse * 9 * p; }},
        {"write + verify", [&](Eeprom& e) { uebertrageSchnell(e, liste, m, still, Seitenwahl::Alle); }, geloescht.get(),
         [&](double p) { return seitenGrenze(seiten, laenge, p) + laenge * 9 * p; }},
        {"one entry changed", [&](Eeprom& e) { uebertrageSchnell(e, *einerAnders, m, still); }, &liste,
         [&](double p) {
             const int bytes = einerSeiten * SeitenGroesse;
             return laenge * 9 * p + seitenGrenze(einerSeiten, bytes, p) + bytes * 9 * p;
         }},
    };

    std::printf(
        "\n%s on the emulated board under the real libusb, %d entries (%d pages), USB round trip\n"
        "1 ms, %zu requests in flight; the board's time, median of three:\n",
        modell, m, seiten, Master::ImFlug);
    std::printf("%-20s %-5s %10s %10s %7s\n", "job", "clock", "time", "bus limit", "ratio");
    for (const Auftrag& a : auftraege) {
        const double zeit = usbmessung::median<Board, Master>(usbmessung::Takt750k, a);
        const double grenze = a.grenze(usbmessung::Periode750k);
        std::printf("%-20s %-5s %8.3f s %8.3f s %6.2fx\n", a.name, usbmessung::Takt750k, zeit, grenze, zeit / grenze);
        std::fflush(stdout);
    }
}

}  // namespace varnok::bench
