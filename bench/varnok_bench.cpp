// Times the bus commands on the simulated EEPROM with real pacing, at
// standard mode (100 kHz) unless a clock is named, and compares them with
// what the bus allows; the fast transfer of changed pages against that of
// every page at each clock the software master offers.
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/resource.h>

#include "ch341messung.h"
#include "ch347_bench.h"
#include "ft232h_bench.h"
#include "sicherungsmessung.h"
#include "geraet/geraet.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/eintrag.h"

namespace {

using namespace varnok;
using Sekunden = std::chrono::duration<double>;

// The bus limit at 100 kHz: 10 µs a clock.
constexpr double Periode = 10e-6;
// A page write: start, three bytes of address and 64 data bytes, 9 clocks each, then the 5 ms cycle.
double seitenGrenze(int seiten, double periode = Periode) { return seiten * ((3 + 64) * 9 * periode + 5e-3); }

// Entry k is coded with the identifier "DB" + k and the description "Relais " + k, so k = 7 gives
// DB7 and Relais 7; the entries from m on keep what leere put in the buffer.
std::unique_ptr<Puffer> listenBild(int m)
{
    auto bild = std::make_unique<Puffer>();
    leere(*bild);
    for (int k = 0; k < m; ++k)
        kodiereSatz(*bild, k, normalisiereKennung("DB" + std::to_string(k)),
                    normalisiereBeschreibung("Relais " + std::to_string(k)));
    return bild;
}

// The device after a transfer of m entries of `bild` onto an erased one.
QByteArray mitListe(const Puffer& bild, int m)
{
    // Every byte starts at 0xFF as on an erased chip, and only the first uebertragungsLaenge(m)
    // bytes come from the image, so the rest stays erased as after a real transfer;
    // uebertragungsLaenge(m) must not exceed EepromGroesse or the image.
    QByteArray inhalt(EepromGroesse, '\xff');
    std::copy(bild.begin(), bild.begin() + uebertragungsLaenge(m), inhalt.begin());
    return inhalt;
}

// Each run opens a new simulated device on the file eeprom.bin in ordner_, at the clock takt_, so
// no run sees another's device object; only the file links them.
class Messung {
public:
    // At the bus clock named `takt` ("100k"); empty for the default.
    explicit Messung(const QString& ordner, std::optional<std::string> takt = std::nullopt)
        : ordner_(ordner), takt_(std::move(takt))
    {
    }

    // Runs the command `laeufe` times on an erased device and reports the median.
    double zeit(const char* name, int bytes, const std::function<void(Eeprom&)>& befehl, double grenze = 0,
                int laeufe = 1)
    {
        // laeufe must be at least 1, because berichte takes the middle element of the list.
        std::vector<double> zeiten;
        for (int i = 0; i < laeufe; ++i)
            zeiten.push_back(einmal(befehl));
        return berichte(name, bytes, zeiten, grenze);
    }

    // One run on a device holding `vorher` (erased when empty); seconds.
    double einmal(const std::function<void(Eeprom&)>& befehl, const QByteArray& vorher = {})
    {
        const QString datei = ordner_ + "/eeprom.bin";
        // Removing the last run's file keeps its writes from carrying over into this run.
        QFile::remove(datei);
        if (!vorher.isEmpty()) {
            QFile f(datei);
            // A failed open or short write only prints a warning; the run goes on with whatever
            // the file holds.
            if (!f.open(QIODevice::WriteOnly) || f.write(vorher) != vorher.size())
                std::fprintf(stderr, "cannot write %s\n", qPrintable(datei));
        }
        // The device is opened here, anew for every run, from the spec "sim:" followed by the file
        // path, with the bus clock takt_.
        auto geraet = Geraet::oeffne(Geraeteangabe::lies("sim:" + datei.toStdString()), {QString(), takt_},
                                     std::make_unique<SteadyUhr>());
        // The clock starts after the file and device are set up, so only the command itself is
        // timed.
        const auto start = std::chrono::steady_clock::now();
        befehl(geraet->eeprom());
        return Sekunden(std::chrono::steady_clock::now() - start).count();
    }

    // Prints the median of the times and returns it.
    static double berichte(const char* name, int bytes, std::vector<double> zeiten, double grenze = 0)
    {
        std::sort(zeiten.begin(), zeiten.end());
        // For three sorted times this is index 1, the middle one; for an even count it is the
        // upper of the two middle values, so four times give index 2.
        const double s = zeiten[zeiten.size() / 2];
        // The per-byte figure is the median over the byte count: 0.5 s over 1000 bytes prints
        // 500.0 µs/byte.
        std::printf("%-36s %6d bytes  %7.3f s  %8.1f µs/byte", name, bytes, s, s / bytes * 1e6);
        // With the default limit of 0 neither limit nor ratio is printed.
        if (grenze > 0)
            std::printf("  limit %6.3f s  ratio %.3f", grenze, s / grenze);
        if (zeiten.size() > 1)
            std::printf("  (median of %zu, %.3f..%.3f s)", zeiten.size(), zeiten.front(), zeiten.back());
        std::printf("\n");
        std::fflush(stdout);
        return s;
    }

private:
    QString ordner_;
    std::optional<std::string> takt_;  // none: the default
};

// Changed pages only against today's fast transfer of every page, side by
// side, and the goals for them. The runs take turns, so that what else the
// machine does falls on every case alike.
void vergleicheGeaenderteSeiten(const QString& ordner, const Takt& takt, const Puffer& liste, int m)
{
    // takt.name becomes the clock string of every run here, so all five cases share this clock.
    Messung messung(ordner, takt.name);
    StillerFortschritt still;
    const int bytes = uebertragungsLaenge(m);
    // The device as a transfer of this list leaves it: the starting state for the two cases that
    // should find little or nothing to write.
    const QByteArray geschrieben = mitListe(liste, m);
    auto einerAnders = std::make_unique<Puffer>(liste);
    // Only entry m / 2 differs, 629 for 1259 entries, so only the pages holding that record differ
    // from `geschrieben`.
    kodiereSatz(*einerAnders, m / 2, normalisiereKennung("DB0NEU"), normalisiereBeschreibung("Relais neu"));
    const auto schnell = [&](const Puffer& bild, Seitenwahl wahl) {
        // The command holds `bild` by reference; liste and *einerAnders both live until this
        // function returns, after every run.
        return [&bild, wahl, m, &still](Eeprom& e) { uebertrageSchnell(e, bild, m, still, wahl); };
    };
    struct Fall {
        const char* name;
        std::function<void(Eeprom&)> befehl;
        QByteArray vorher;
        std::vector<double> zeiten;
    };
    // The order matters: the figures below are read back by position, t[0] for the read through
    // t[4] for one entry changed.
    Fall faelle[] = {
        {"read of the list's part",
         [&](Eeprom& e) {
             auto geraet = std::make_unique<Puffer>();
             e.leseBereich(0, geraet->data(), static_cast<std::size_t>(bytes), still);
         },
         {}, {}},
        {"all pages, erased device (today)", schnell(liste, Seitenwahl::Alle), {}, {}},
        {"changed pages, erased device", schnell(liste, Seitenwahl::Geaenderte), {}, {}},
        {"changed pages, nothing changed", schnell(liste, Seitenwahl::Geaenderte), geschrieben, {}},
        {"changed pages, one entry changed", schnell(*einerAnders, Seitenwahl::Geaenderte), geschrieben, {}},
    };
    // Each round runs every case once before the next round begins, and the three times of each
    // case give its median.
    for (int runde = 0; runde < 3; ++runde)
        for (Fall& fall : faelle)
            fall.zeiten.push_back(messung.einmal(fall.befehl, fall.vorher));

    std::printf("\nChanged pages only, %d entries, bus clock %s:\n", m, takt.name);
    double t[std::size(faelle)];
    for (std::size_t i = 0; i < std::size(faelle); ++i)
        t[i] = Messung::berichte(faelle[i].name, bytes, faelle[i].zeiten);
    const double lesen = t[0], heute = t[1], geloescht = t[2], gleich = t[3], einer = t[4];
    // A read of 2.0 s and 2.1 s with nothing changed give 1.050, which meets the goal of 1.10.
    std::printf("  nothing changed / read               %7.3f    (goal <= 1.10)\n", gleich / lesen);
    // A read of 2.0 s and 2.25 s with one entry changed give 2.25 − 2.2 = +0.050 s, within the
    // goal.
    std::printf("  one entry changed - 1.1 x read       %+7.3f s  (goal <= +0.100 s)\n", einer - 1.1 * lesen);
    std::printf("  one entry changed - nothing changed  %+7.3f s\n", einer - gleich);
    // Writing changed pages onto an erased device writes every page anyway, so this ratio shows
    // what the page comparison costs over today's transfer.
    std::printf("  erased device / today                %7.3f    (goal <= 1.35)\n", geloescht / heute);
    std::fflush(stdout);
}

// The processor time the process has used: all of the wall time while it
// busy-waits, unless other processes took the processor from it.
double prozessorSekunden()
{
    rusage r{};
    // User and system time are added, seconds and microseconds each summed apart and then joined.
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// A bus clock of the software master, its period and how close to the bus
// limit the commands should come there.
struct TaktZiel {
    const char* takt;
    double periode;
    double ziel;
};
// 2.5 µs is one period at 400 kHz; the faster clock is allowed a looser goal, 1.2 times the limit
// against 1.1 at 100k.
constexpr TaktZiel TaktZiele[] = {{"100k", Periode, 1.1}, {"400k", 2.5e-6, 1.2}};

// The full read, the page writes and the page writes with their verify, at
// each clock side by side, each against the bus limit; then which missed the goal.
void taktVergleich(const QString& ordner, const Puffer& liste, int m)
{
    StillerFortschritt still;
    const int laenge = uebertragungsLaenge(m);
    // Pages are rounded up: 130 bytes with pages of 64 give (130 + 63) / 64 = 3.
    const int seiten = (laenge + SeitenGroesse - 1) / SeitenGroesse;
    struct Befehl {
        const char* name;
        int bytes;
        std::function<void(Eeprom&)> lauf;
        std::function<double(double periode)> grenze;
    };
    // The full read's limit is nine clocks for each byte of the chip; write + verify adds a read
    // of the written bytes to the page-write limit.
    const Befehl befehle[] = {
        {"full read", EepromGroesse,
         [&](Eeprom& e) { auto bild = std::make_unique<Puffer>(); liesZurueck(e, *bild, still); },
         [](double p) { return EepromGroesse * 9 * p; }},
        {"fast write", laenge, [&](Eeprom& e) { schreibeSeitenweise(e, liste, m, still); },
         [&](double p) { return seitenGrenze(seiten, p); }},
        {"fast write + verify", laenge, [&](Eeprom& e) { uebertrageSchnell(e, liste, m, still, Seitenwahl::Alle); },
         [&](double p) { return seitenGrenze(seiten, p) + laenge * 9 * p; }},
    };
    std::printf("full read, and the list of %d entries written page-wise, at each clock:\n", m);
    // Wall and processor time are taken around the whole loop; their ratio at the end shows
    // whether the process kept the processor.
    const auto wandStart = std::chrono::steady_clock::now();
    const double prozessorStart = prozessorSekunden();
    std::string verfehlt;
    for (const auto& befehl : befehle) {
        for (const auto& t : TaktZiele) {
            const std::string name = std::string(befehl.name) + " at " + t.takt;
            const double grenze = befehl.grenze(t.periode);
            // Each command at each clock gets a new Messung at that clock and reports the median
            // of three runs.
            const double s = Messung(ordner, t.takt).zeit(name.c_str(), befehl.bytes, befehl.lauf, grenze, 3);
            // A ratio above the clock's goal is noted: 1.25 at 400k misses the goal of 1.2.
            if (s / grenze > t.ziel) {
                char zeile[120];
                // snprintf cuts a longer line to 119 characters, so the buffer cannot overflow.
                std::snprintf(zeile, sizeof zeile, "  %s: ratio %.3f, goal %.1f\n", name.c_str(), s / grenze, t.ziel);
                verfehlt += zeile;
            }
        }
    }
    std::printf("%s", verfehlt.empty() ? "every goal met (1.1x the limit at 100k, 1.2x at 400k)\n"
                                       : ("goals missed:\n" + verfehlt).c_str());
    const double wand = Sekunden(std::chrono::steady_clock::now() - wandStart).count();
    double last[1] = {0};
    // Only the one-minute load is asked for; if the call fails the value stays 0.
    getloadavg(last, 1);
    // 90 s of processor time over 100 s of wall time prints 90%.
    std::printf("the process had a processor %.0f%% of that time (less: the figures are too long); load %.2f\n",
                100 * (prozessorSekunden() - prozessorStart) / wand, last[0]);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser aufruf;
    aufruf.setApplicationDescription(
        "Measures how fast Varnok's bus commands run and sets each beside what the bus allows.\n"
        "On the simulated 24C256 with real pacing (wall time, a few minutes): the full read, the\n"
        "page-wise write and write + verify of a 1259-entry list at 100k and 400k; changed pages only\n"
        "against every page at each clock of the software master; byte-wise against fast transfer\n"
        "of 10 and 100 entries.\n"
        "On the emulated CH341A board, in the board's own time (USB round trip 1 ms and the wire;\n"
        "seconds of wall time): full read, every page written, write + verify and one entry changed\n"
        "at 100k, 400k and 750k, requests one at a time and in flight.\n"
        "The same on the emulated CH347 board at 750k.\n"
        "On the emulated FT232H under the real libftdi1 and libusb, in the chip's own time (USB round\n"
        "trip 1 ms and the wire): full read, every page written and verified and one entry changed\n"
        "at 400k, each the median of three.");
    const QCommandLineOption hilfe = aufruf.addHelpOption();
    const QCommandLineOption vollOption("full", "Also the byte-wise transfer of all 1259 entries (long).");
    const QCommandLineOption ch341Option("ch341", "Only the CH341A on the emulated board.");
    const QCommandLineOption ch347Option("ch347", "Only the CH347 on its emulated board.");
    const QCommandLineOption ft232hOption("ft232h", "Only the FT232H on its emulator.");
    const QCommandLineOption sicherungOption("backup", "Only the fast write with its backup, one entry changed.");
    aufruf.addOption(vollOption);
    aufruf.addOption(sicherungOption);
    aufruf.addOption(ch341Option);
    aufruf.addOption(ch347Option);
    aufruf.addOption(ft232hOption);
    // A bad option ends the program with 2, help with 0.
    if (!aufruf.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(aufruf.errorText()));
        return 2;
    }
    if (aufruf.isSet(hilfe)) {
        std::printf("%s", qPrintable(aufruf.helpText()));
        return 0;
    }
    const bool voll = aufruf.isSet(vollOption);
    // The full list, 1259 entries, is built once and shared by every measurement below.
    const int alle = 1259;
    const auto volleListe = listenBild(alle);
    // These options are checked in this order, and each runs only its board and returns, before
    // any temporary directory is made; if several are given, the first one checked wins.
    if (aufruf.isSet(ch341Option)) {
        bench::messeCh341(*volleListe, alle);
        return 0;
    }
    if (aufruf.isSet(ch347Option)) {
        bench::messeCh347(*volleListe, alle);
        return 0;
    }
    if (aufruf.isSet(ft232hOption)) {
        ft232hVergleich(*volleListe, alle);
        return 0;
    }
    // Every simulated run writes its eeprom.bin here; the directory goes away when main returns.
    QTemporaryDir ordner;
    if (aufruf.isSet(sicherungOption)) {
        bench::messeGesichertesSchreiben(ordner.path(), *volleListe, alle);
        return 0;
    }
    // This Messung has no clock named, so its runs take the default clock.
    Messung messung(ordner.path());
    StillerFortschritt still;

    std::printf("Varnok benchmark: simulated 24C256, real pacing, bus clock %s unless named\n\n",
                standardTakt().name);

    taktVergleich(ordner.path(), *volleListe, alle);
    // The changed-pages comparison is repeated at each clock that bitTakte offers.
    for (const Takt& takt : bitTakte())
        vergleicheGeaenderteSeiten(ordner.path(), takt, *volleListe, alle);

    std::printf("\n");
    // Byte-wise transfer against fast transfer, one run each, for 10 and 100 entries.
    for (int m : {10, 100}) {
        const auto bild = listenBild(m);
        const std::string byteweise = "byte-wise transfer, " + std::to_string(m) + " entries";
        const std::string schnell = "fast write + verify, " + std::to_string(m) + " entries";
        const double b = messung.zeit(byteweise.c_str(), uebertragungsLaenge(m),
                                      [&](Eeprom& e) { uebertrage(e, *bild, m, still); });
        const double s = messung.zeit(schnell.c_str(), uebertragungsLaenge(m),
                                      [&](Eeprom& e) { uebertrageSchnell(e, *bild, m, still, Seitenwahl::Alle); });
        // b / s: 30 s byte-wise against 1.5 s fast prints 20.0x faster.
        std::printf("%-36s %.1fx faster\n\n", "", b / s);
    }
    // The byte-wise transfer of the full list runs only with --full.
    if (voll)
        messung.zeit("byte-wise transfer, 1259 entries", uebertragungsLaenge(alle),
                     [&](Eeprom& e) { uebertrage(e, *volleListe, alle, still); });
    // Without a selecting option the emulated boards and the backup measurement follow the
    // simulated runs.
    bench::messeCh341(*volleListe, alle);
    bench::messeCh347(*volleListe, alle);
    std::printf("\n");
    ft232hVergleich(*volleListe, alle);
    bench::messeGesichertesSchreiben(ordner.path(), *volleListe, alle);
    return 0;
}
