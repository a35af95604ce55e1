/*
 * Times three EEPROM commands on an emulated FT232H board plugged into a simulated usbdevfs bus
 * and driven through the FT232H master, and sets each time beside an estimate of what the wire
 * alone needs. emuliert builds a new board, bus and master for every run on an artificial clock,
 * so only that clock's advance is measured and host speed plays no part; mittel takes the median
 * of three such runs. ft232hVergleich prepares an erased image, the written list and a copy with
 * one entry changed, then prints one line per command with the measured seconds, the wire time and
 * their ratio.
 */
#include "ft232h_bench.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "adapter/ft232hmaster.h"
#include "doubles/ft232husb.h"
#include "doubles/usbdevfsbusse.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/eintrag.h"

namespace varnok {

namespace {

using Speicher = Eeprom24c256::Speicher;

// Seconds the command takes on the chip's clock, the device holding
// `vorher`: the chip under umockdev, libftdi1 and libusb as in the program.
double emuliert(const char* takt, std::chrono::nanoseconds rundreise, const Speicher& vorher,
                const std::function<void(Eeprom&)>& befehl)
{
    // A new clock, board and bus for each run, so no state carries over between the three runs of
    // a median.
    KunstUhr uhr;
    test::UsbdevfsBusse bus;
    test::Ft232hUsbBoard board(uhr, 1, 1);
    *board.eeprom = Eeprom24c256(vorher);
    board.rundreise = rundreise;
    bus.stecke(board);
    const auto zugang = FtdiZugang::neu();
    Ft232hMaster master(*zugang, "", takt, uhr);
    Eeprom eeprom(master);
    const auto start = uhr.nanos();
    befehl(eeprom);
    // Requests the emulated chip rejected are printed, but the time is still returned.
    for (const auto& f : board.fehler)
        std::printf("  the chip would not have understood: %s\n", f.c_str());
    return double(uhr.nanos() - start) * 1e-9;
}

// The median of three runs.
double mittel(const std::function<double()>& lauf)
{
    // Sorted ascending, t[1] is the middle run: 0.52, 0.50 and 0.61 sort to 0.50, 0.52, 0.61 and
    // give 0.52.
    double t[3] = {lauf(), lauf(), lauf()};
    std::sort(t, t + 3);
    return t[1];
}

Speicher mitListe(const Puffer& bild, int m)
{
    Speicher s;
    // Bytes past the transfer length stay 0xFF, as on an erased chip; only the first
    // uebertragungsLaenge(m) bytes come from the list.
    s.fill(0xFF);
    std::copy(bild.begin(), bild.begin() + uebertragungsLaenge(m), s.begin());
    return s;
}

// Pages of the transfer's range where the two images differ.
int geaenderteSeiten(const Puffer& a, const Puffer& b, int m)
{
    int seiten = 0;
    // The loop runs while a page's start lies inside the transfer range, so a partly used last
    // page is compared as a whole page.
    for (int s = 0; s * SeitenGroesse < uebertragungsLaenge(m); ++s)
        seiten += !std::equal(a.begin() + s * SeitenGroesse, a.begin() + (s + 1) * SeitenGroesse,
                              b.begin() + s * SeitenGroesse);
    return seiten;
}

}  // namespace

void ft232hVergleich(const Puffer& liste, int m, std::chrono::nanoseconds rundreise)
{
    StillerFortschritt still;
    const int laenge = uebertragungsLaenge(m);
    // Rounds up: a length one byte past a page boundary needs one more page.
    const int seiten = (laenge + SeitenGroesse - 1) / SeitenGroesse;
    auto einerAnders = std::make_unique<Puffer>(liste);
    // The entry at index m / 2 gets new text, so the changed pages lie inside the list's range.
    kodiereSatz(*einerAnders, m / 2, normalisiereKennung("DB0NEU"), normalisiereBeschreibung("Relais neu"));
    const int anders = geaenderteSeiten(liste, *einerAnders, m);
    Speicher geloescht;
    geloescht.fill(0xFF);
    const Speicher geschrieben = mitListe(liste, m);

    // A byte is nine clocks; a page write is its three address bytes and 64
    // data bytes, then the 5 ms cycle; a page's verify reads it again.
    struct Befehl {
        const char* name;
        const Speicher& vorher;
        std::function<void(Eeprom&)> lauf;
        std::function<double(double bit)> grenze;
    };
    const Befehl befehle[] = {
        {"full read", geloescht, [&](Eeprom& e) { auto bild = std::make_unique<Puffer>(); liesZurueck(e, *bild, still); },
         [](double bit) { return EepromGroesse * 9 * bit; }},
        {"all pages written and verified", geloescht,
         [&](Eeprom& e) { uebertrageSchnell(e, liste, m, still, Seitenwahl::Alle); },
         [&](double bit) { return seiten * ((3 + 64 + 64) * 9 * bit + 5e-3); }},
        {"one entry changed", geschrieben,
         [&](Eeprom& e) { uebertrageSchnell(e, *einerAnders, m, still, Seitenwahl::Geaenderte); },
         [&](double bit) { return laenge * 9 * bit + anders * ((3 + 64 + 64) * 9 * bit + 5e-3); }},
    };
    const Ft232hTakt& takt = *ft232hTakt("400k");
    // Three phases make a bit one and a half of the MPSSE's periods.
    const double bit = (1.0 + takt.teiler) * 2 / 60e6 * 1.5;
    std::printf("FT232H under umockdev, libftdi1 and libusb, at %s, %.1f ms a USB round trip, %d entries (%d pages, "
                "%d changed), median of three on the chip's clock:\n",
                takt.name, std::chrono::duration<double, std::milli>(rundreise).count(), m, seiten, anders);
    double lesenZuDraht = 0;
    for (const auto& b : befehle) {
        const double s = mittel([&] { return emuliert(takt.name, rundreise, b.vorher, b.lauf); });
        const double grenze = b.grenze(bit);
        std::printf("%-32s %7.3f s  wire %7.3f s  ratio %.3f\n", b.name, s, grenze, s / grenze);
        // Only the first row, the full read, feeds the summary ratio that is checked against the
        // 1.30 goal.
        if (&b == &befehle[0])
            lesenZuDraht = s / grenze;
    }
    std::printf("  full read / wire time   %7.3f    (goal <= 1.30)\n", lesenZuDraht);
    std::fflush(stdout);
}

}  // namespace varnok
