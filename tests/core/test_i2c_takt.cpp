// The software master at each bus clock: every phase at least the clock's
// minimum, and the clock no faster than its name.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "adapter/parallelport.h"
#include "bitstapel.h"
#include "bus_aufzeichnung.h"
#include "bus/takt.h"
#include "doubles/kunstuhr.h"

namespace varnok {
namespace {

using std::chrono::nanoseconds;

// When the master's levels changed, and what each Warte said it held.
class Flanken final : public BusBeobachter {
public:
    struct Flanke {
        std::int64_t zeit;
        Leitungen master;
    };
    explicit Flanken(Uhr& uhr) : uhr_(uhr) {}

    void geschrieben(const Zweidraht&, Leitungen master) override
    {
        const Leitungen vorher = liste.empty() ? Leitungen{} : liste.back().master;
        if (master.scl != vorher.scl || master.sda != vorher.sda)
            liste.push_back({uhr_.nanos(), master});
    }
    void gelesen(const Zweidraht&, bool) override {}
    void gewartet(nanoseconds dauer) override
    {
        gehalten.push_back(dauer);
        seitFlanke.push_back(nanoseconds(uhr_.nanos() - (liste.empty() ? 0 : liste.back().zeit)));
    }

    std::vector<Flanke> liste;
    std::vector<nanoseconds> gehalten;    // as the trace records it
    std::vector<nanoseconds> seitFlanke;  // from the last change until the Warte ended

private:
    Uhr& uhr_;
};

// Checks every phase between the edges against the clock's minimums. The data
// set-up is left out: a 0 bit raises SCL right after SDA, the port write between
// them being its set-up time.
void pruefePhasen(const std::vector<Flanken::Flanke>& flanken, const Takt& t)
{
    std::optional<std::int64_t> fiel, stieg, start, stop;
    Leitungen vorher;
    for (std::size_t i = 0; i < flanken.size(); ++i) {
        const auto [zeit, jetzt] = flanken[i];
        const auto mindestens = [&, zeit = zeit](const std::optional<std::int64_t>& seit, nanoseconds grenze,
                                                 const char* phase) {
            if (seit) {
                EXPECT_GE(nanoseconds(zeit - *seit), grenze) << phase << " before edge " << i;
            }
        };
        if (jetzt.scl != vorher.scl && jetzt.scl) {
            mindestens(fiel, t.tief, "SCL low");
            mindestens(stieg, t.periode, "period");
            stieg = zeit;
        } else if (jetzt.scl != vorher.scl) {
            mindestens(stieg, t.hoch, "SCL high");
            if (start && (!stieg || *start > *stieg))
                mindestens(start, t.startHalten, "start hold");
            fiel = zeit;
        } else if (jetzt.scl && !jetzt.sda) {
            mindestens(stieg, t.startVorlauf, "start set-up");
            mindestens(stop, t.busFrei, "bus free");
            start = zeit;
        } else if (jetzt.scl) {
            mindestens(stieg, t.stopVorlauf, "stop set-up");
            stop = zeit;
        }
        vorher = jetzt;
    }
}

// The master on a port where every acknowledge arrives and every byte read is 0.
struct Taktstapel {
    explicit Taktstapel(const Takt& takt) : stapel(port, uhr, takt)
    {
        port.standardStatus = Parallelport::SdaEinBit;
        stapel.bus.setzeBeobachter(&flanken);
    }
    // A write, a read behind a repeated start, and another write after the stop.
    void transaktionen(std::size_t lesen = 3)
    {
        std::uint8_t bytes[3] = {0x00, 0xFF, 0x5A};
        std::vector<std::uint8_t> gelesen(lesen);
        Nachricht schreiben{0x50, false, bytes, 3};
        Nachricht lies[2] = {{0x50, false, bytes, 2}, {0x50, true, gelesen.data(), lesen}};
        stapel.master.BusRuhe();
        EXPECT_EQ(stapel.master.uebertrage(&schreiben, 1), Antwort::Ok);
        EXPECT_EQ(stapel.master.uebertrage(lies, 2), Antwort::Ok);
        EXPECT_EQ(stapel.master.uebertrage(&schreiben, 1), Antwort::Ok);
    }

    test::AufzeichnungsPort port;
    KunstUhr uhr;
    test::BitStapel stapel;
    Flanken flanken{uhr};
};

TEST(BusTakt, EveryPhaseIsAtLeastTheClocksMinimum)
{
    for (const auto& takt : bitTakte()) {
        SCOPED_TRACE(takt.name);
        Taktstapel s(takt);
        s.transaktionen();
        pruefePhasen(s.flanken.liste, takt);
    }
}

TEST(BusTakt, StandardModeHoldsEveryWarteFourPointSevenMicrosecondsFromTheLastChange)
{
    Taktstapel s(standardTakt());
    s.transaktionen();
    ASSERT_FALSE(s.flanken.gehalten.empty());
    for (std::size_t i = 0; i < s.flanken.gehalten.size(); ++i) {
        EXPECT_EQ(s.flanken.gehalten[i], nanoseconds(4700)) << "Warte " << i;
        EXPECT_EQ(s.flanken.seitFlanke[i], nanoseconds(4700)) << "Warte " << i;
    }
}

TEST(BusTakt, FasterClocksRunAtTheirNameAndNoFaster)
{
    for (const char* name : {"400k", "1m"}) {
        SCOPED_TRACE(name);
        const Takt takt = *bitTakt(name);
        Taktstapel s(takt);
        s.transaktionen(250);
        std::vector<std::int64_t> anstiege;
        Leitungen vorher;
        for (const auto& f : s.flanken.liste) {
            if (f.master.scl && !vorher.scl)
                anstiege.push_back(f.zeit);
            vorher = f.master;
        }
        ASSERT_GT(anstiege.size(), 2000u);
        const double mittel = double(anstiege.back() - anstiege.front()) / double(anstiege.size() - 1);
        EXPECT_GE(mittel, double(takt.periode.count()));
        EXPECT_LE(mittel, 1.02 * double(takt.periode.count()));
    }
}

// One Warte at fast mode, after lines set up by hand; how long it holds them,
// counted from their last change, and what it tells the trace.
TEST(BusTakt, WarteHoldsWhatThePhaseNeedsAtFastMode)
{
    struct Schritt {
        void (I2c::*op)();
        nanoseconds danach;
    };
    struct Fall {
        const char* name;
        std::vector<Schritt> vorher;  // from idle, long after any change
        nanoseconds haelt;
    };
    const nanoseconds lang(100000), sofort(0);
    const Fall faelle[] = {
        {"SCL fell a period after it rose", {{&I2c::SCL_Tief, sofort}}, nanoseconds(1300)},
        {"SCL fell soon after it rose: the period",
         {{&I2c::SCL_Tief, lang}, {&I2c::SCL_Hoch, nanoseconds(700)}, {&I2c::SCL_Tief, sofort}},
         nanoseconds(2500 - 700)},
        {"SDA changed long after SCL fell: the data set-up",
         {{&I2c::SCL_Tief, lang}, {&I2c::SDA_Tief, sofort}},
         nanoseconds(100)},
        {"SCL rose", {{&I2c::SCL_Tief, lang}, {&I2c::SCL_Hoch, sofort}}, nanoseconds(600)},
        {"a start", {{&I2c::SDA_Tief, sofort}}, nanoseconds(600)},
        {"a stop: the bus stays free", {{&I2c::SDA_Tief, lang}, {&I2c::SDA_Hoch, sofort}}, nanoseconds(1300)},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        test::AufzeichnungsPort port;
        KunstUhr uhr;
        Parallelport leitungen(port);
        I2c bus(leitungen, uhr, *bitTakt("400k"));
        Flanken flanken(uhr);
        bus.setzeBeobachter(&flanken);
        uhr.vorstellen(lang);
        for (const auto& schritt : fall.vorher) {
            (bus.*schritt.op)();
            uhr.vorstellen(schritt.danach);
        }
        const auto schreibzugriffe = port.anzahl(true);
        const auto vorher = uhr.nanos();

        bus.Warte();
        EXPECT_EQ(nanoseconds(uhr.nanos() - vorher), fall.haelt);
        ASSERT_EQ(flanken.gehalten.size(), 1u);
        EXPECT_EQ(flanken.gehalten[0], fall.haelt);
        EXPECT_EQ(port.anzahl(true), schreibzugriffe) << "waiting writes nothing";
    }
}

}  // namespace
}  // namespace varnok
