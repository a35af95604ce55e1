/*
 * Measures how much more time a backed-up fast write of one changed entry takes than a plain full
 * read, on two buses: the file-backed simulator, timed on the host's steady clock, and the
 * emulated CH341A under libusb, timed on its artificial clock. Each run wraps the master in a
 * recording master, whose count of bytes read is reported beside the seconds. median keeps the
 * middle of three runs by time. For each bus the output shows both results, the extra seconds the
 * backed-up write took, and that bus's goal.
 */
#include "sicherungsmessung.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "adapter/ch341master.h"
#include "doubles/ch341emulator.h"
#include "doubles/usbdevfsbusse.h"
#include "doubles/zwischenmaster.h"
#include "eeprom/uebertragung.h"
#include "geraet/geraet.h"
#include "image/eintrag.h"
#include "sicherungen/gesichertesschreiben.h"

namespace varnok::bench {

namespace {

using Befehl = std::function<void(Eeprom&)>;

// One run: its length in seconds and the bytes read through the recording master.
struct Ergebnis {
    double sekunden;
    std::size_t gelesen;
};

// A bus under test: runs a command on a device holding `vorher` and says
// how long it took on its clock.
using Lauf = std::function<Ergebnis(const Befehl&, const Puffer& vorher)>;

Ergebnis imSimulator(const QString& ordner, const Befehl& befehl, const Puffer& vorher)
{
    // The starting image is written to a file that the simulator device then opens; a failed write
    // is reported, but the run still goes ahead.
    const QString datei = ordner + "/eeprom.bin";
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(vorher.data()), EepromGroesse) != EepromGroesse)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(datei));
    f.close();
    // A "sim:" device on that file, at 100k, opened with its own steady clock.
    auto geraet = Geraet::oeffne(Geraeteangabe::lies("sim:" + datei.toStdString()), {QString(), "100k"},
                                 std::make_unique<SteadyUhr>());
    test::MitschreibMaster zaehler(geraet->master());
    Eeprom eeprom(zaehler);
    const auto start = std::chrono::steady_clock::now();
    befehl(eeprom);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), zaehler.gelesen};
}

Ergebnis amCh341(const Befehl& befehl, const Puffer& vorher)
{
    // Time here comes from the board's artificial clock, so host load does not change the result.
    KunstUhr uhr{0, std::chrono::microseconds(1)};
    test::Ch341Board board{uhr, 1, 7};
    Eeprom24c256::Speicher inhalt;
    // Only the first EepromGroesse bytes of the image become the chip's content.
    std::copy(vorher.begin(), vorher.begin() + EepromGroesse, inhalt.begin());
    *board.eeprom = Eeprom24c256(inhalt);
    // Through the real libusb, as the CH341A benchmark runs.
    test::UsbdevfsBusse busse{&uhr};
    busse.stecke(board);
    const auto usb = Usb::neu();
    Ch341Master master(*usb, "", "750k", uhr);
    test::MitschreibMaster zaehler(master);
    Eeprom eeprom(zaehler);
    const std::int64_t start = uhr.nanos();
    befehl(eeprom);
    return {double(uhr.nanos() - start) * 1e-9, zaehler.gelesen};
}

Ergebnis median(const Lauf& lauf, const Befehl& befehl, const Puffer& vorher)
{
    std::vector<Ergebnis> ergebnisse;
    for (int i = 0; i < 3; ++i)
        ergebnisse.push_back(lauf(befehl, vorher));
    std::sort(ergebnisse.begin(), ergebnisse.end(),
              [](const Ergebnis& a, const Ergebnis& b) { return a.sekunden < b.sekunden; });
    // After sorting by seconds, element 1 of the three is the median run; its byte count comes
    // from the same run, so bytes and seconds always belong together.
    return ergebnisse[1];
}

}  // namespace

void messeGesichertesSchreiben(const QString& ordner, const Puffer& liste, int m)
{
    StillerFortschritt still;
    // A copy of the list with the entry at m / 2 changed; each device starts with the unchanged
    // list, so the write has exactly this entry to change.
    auto einerAnders = std::make_unique<Puffer>(liste);
    kodiereSatz(*einerAnders, m / 2, normalisiereKennung("DB0NEU"), normalisiereBeschreibung("Relais neu"));
    Sicherungsablage ablage(ordner + "/sicherungen", Sicherungsablage::StandardAnzahl, {});
    const Befehl lesen = [&](Eeprom& e) {
        auto bild = std::make_unique<Puffer>();
        e.LeseEEPROM(*bild, still);
    };
    const Befehl gesichert = [&](Eeprom& e) {
        Sicherungsauftrag auftrag{ablage, "bench", {}};
        // Only pages that differ from the device are written (Seitenwahl::Geaenderte), with a
        // backup kept in the store below ordner.
        uebertrageSchnellGesichert(e, *einerAnders, m, still, Seitenwahl::Geaenderte, auftrag);
    };
    struct Bus {
        const char* name;
        Lauf lauf;
        double ziel;  // seconds over the full read at the most
    };
    // ziel is the most time the backed-up write may add over the full read on that bus, and is
    // printed as the goal.
    const Bus busse[] = {
        {"simulator 100k", [&](const Befehl& b, const Puffer& v) { return imSimulator(ordner, b, v); }, 0.2},
        {"CH341A 750k", amCh341, 0.15},
    };
    std::printf("\nFast write with its backup, one entry changed in %d, median of three:\n", m);
    for (const Bus& bus : busse) {
        // Both commands start from the same unchanged list; the printed extra time is the write's
        // median minus the full read's median.
        const Ergebnis voll = median(bus.lauf, lesen, liste);
        const Ergebnis einer = median(bus.lauf, gesichert, liste);
        std::printf("  %-15s full read %7.3f s %6zu bytes   write %7.3f s %6zu bytes   +%.3f s (goal <= +%.2f s, "
                    "<= 33000 bytes)\n",
                    bus.name, voll.sekunden, voll.gelesen, einer.sekunden, einer.gelesen,
                    einer.sekunden - voll.sekunden, bus.ziel);
        std::fflush(stdout);
    }
}

}  // namespace varnok::bench
