/*
 * Checks the VCD trace that VcdSpur writes of the two I2C wires by reading the file back with a
 * small parser into per-stamp levels. The VcdMitSim fixture drives a simulated device through I2c,
 * with the trace installed as its observer, then closes the trace and parses it. Other tests feed
 * VcdSpur write, read and wait events by hand over lines that ignore them. They also check how a
 * path that cannot be created is reported and that an older file survives until the new trace is
 * closed; if sigrok-cli is present, its I2C decoder is run on the trace.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bus/i2c.h"
#include "spur/vcdspur.h"
#include "sim_umgebung.h"

namespace varnok::test {
namespace {

using std::chrono::nanoseconds;

// The trace as a reader sees it: the header, and the levels at every stamp.
struct Spur {
    // One timestamp: the levels in force after its change lines, and how many change lines
    // followed it.
    struct Stand {
        long long zeit;
        bool scl;
        bool sda;
        int aenderungen;
    };
    // Also holds the $timescale and $enddefinitions lines that the header test searches for.
    std::vector<std::string> kopf;  // lines before the first '#'
    std::vector<Stand> staende;     // staende[0] is the #0 $dumpvars block
};

Spur parse(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    Spur spur;
    // Maps each one-character identifier from a $var line to its signal name, so change lines can
    // be resolved.
    std::map<char, std::string> namen;
    // Levels carried from stamp to stamp: a new stamp starts with the last known levels, since VCD
    // lists only changes.
    bool scl = false, sda = false;
    while (!f.atEnd()) {
        const std::string zeile = f.readLine().trimmed().toStdString();
        if (zeile.empty())
            continue;
        if (zeile[0] == '#') {
            // A '#' line opens a new stamp; substr(1) drops the '#', so "#13" gives 13.
            spur.staende.push_back({std::stoll(zeile.substr(1)), scl, sda, 0});
        } else if (spur.staende.empty()) {
            spur.kopf.push_back(zeile);
            char kennung;
            char name[16];
            // Only lines matching a one-bit wire declaration fill the map; %15s keeps the name
            // within the 16 bytes of name, terminator included.
            if (std::sscanf(zeile.c_str(), "$var wire 1 %c %15s $end", &kennung, name) == 2)
                namen[kennung] = name;
        } else if ((zeile[0] == '0' || zeile[0] == '1') && zeile.size() == 2) {
            // A scalar change is a level digit followed by the signal's identifier; it updates the
            // newest stamp and becomes the level carried forward.
            auto& s = spur.staende.back();
            const std::string& name = namen[zeile[1]];
            EXPECT_TRUE(name == "SCL" || name == "SDA") << zeile;
            (name == "SCL" ? s.scl : s.sda) = zeile[0] == '1';
            scl = s.scl;
            sda = s.sda;
            ++s.aenderungen;
        } else {
            // After the first stamp, anything that is not a change line must be a delimiter of the
            // $dumpvars block.
            EXPECT_TRUE(zeile == "$dumpvars" || zeile == "$end") << "unexpected line " << zeile;
        }
    }
    return spur;
}

// A trace of the simulated device, driven through the bus master.
class VcdMitSim : public SimUmgebung {
protected:
    // The base setup runs first, then oeffne, then the bus master and the trace on the port's
    // wire; the observer is set before BusRuhe, so whatever BusRuhe drives passes through it.
    void SetUp() override
    {
        SimUmgebung::SetUp();
        oeffne();
        i2c = std::make_unique<I2c>(*leitungen, uhr);
        spur = std::make_unique<VcdSpur>(spurPfad, *port->draht());
        i2c->setzeBeobachter(spur.get());
        i2c->BusRuhe();
    }
    Spur schliesseUndLies()
    {
        // The path holds the new trace only after schliesse; parsing before it would read whatever
        // was there before.
        spur->schliesse();
        return parse(spurPfad);
    }
    void schreibeByte(std::uint16_t adresse, std::uint8_t wert)
    {
        // Control byte 0xA0, then the 16-bit address high byte first (0x1234 gives 0x12, 0x34),
        // then the value; every byte must be acknowledged.
        i2c->StartBedingung();
        for (std::uint8_t b : {std::uint8_t{0xA0}, static_cast<std::uint8_t>(adresse >> 8),
                               static_cast<std::uint8_t>(adresse & 0xFF), wert}) {
            i2c->SendeByte(b);
            EXPECT_TRUE(i2c->Quittungstakt());
        }
        i2c->StopBedingung();
    }

    QString spurPfad = ordner.filePath(QStringLiteral("bus.vcd"));
    std::unique_ptr<I2c> i2c;
    std::unique_ptr<VcdSpur> spur;
};

TEST_F(VcdMitSim, HeaderNamesTheSignalsAndDumpsBothLevelsAtZero)
{
    // With no traffic at all, the trace still holds the header and the #0 dump with both lines
    // high.
    const Spur s = schliesseUndLies();

    EXPECT_NE(std::find(s.kopf.begin(), s.kopf.end(), "$timescale 1 us $end"), s.kopf.end());
    EXPECT_NE(std::find(s.kopf.begin(), s.kopf.end(), "$enddefinitions $end"), s.kopf.end());
    ASSERT_FALSE(s.staende.empty());
    EXPECT_EQ(s.staende[0].zeit, 0);
    EXPECT_EQ(s.staende[0].aenderungen, 2);
    EXPECT_TRUE(s.staende[0].scl);
    EXPECT_TRUE(s.staende[0].sda);
}

TEST_F(VcdMitSim, StampsRiseStrictlyAndOnlyChangesAreWritten)
{
    schreibeByte(0x1234, 0x1D);
    const Spur s = schliesseUndLies();

    // At least the #0 dump, one change and the closing stamp.
    ASSERT_GE(s.staende.size(), 3u);
    for (std::size_t i = 1; i < s.staende.size(); ++i) {
        EXPECT_GT(s.staende[i].zeit, s.staende[i - 1].zeit) << "stamp " << i;
        const auto& vorher = s.staende[i - 1];
        const auto& jetzt = s.staende[i];
        // Every stamp except the last must change at least one level.
        if (i + 1 < s.staende.size()) {
            EXPECT_TRUE(jetzt.scl != vorher.scl || jetzt.sda != vorher.sda) << "stamp " << i;
        }
    }
    // The closing stamp carries no change; decoders ignore its values.
    EXPECT_EQ(s.staende.back().aenderungen, 0);
}

TEST_F(VcdMitSim, StartAndTheControlByteWithItsAcknowledgeAreOnTheWires)
{
    schreibeByte(0x1234, 0x1D);
    const Spur s = schliesseUndLies();

    // START: SDA falls while SCL is high; SCL follows at a later stamp.
    std::size_t i = 1;
    // Finds the first stamp where SDA falls from high to low while SCL is high.
    while (i < s.staende.size() && !(s.staende[i - 1].sda && !s.staende[i].sda && s.staende[i].scl))
        ++i;
    ASSERT_LT(i, s.staende.size());
    ASSERT_LT(i + 1, s.staende.size());
    EXPECT_FALSE(s.staende[i + 1].scl);

    // Nine rising SCL edges: 1010 0000 and the device's ACK (SDA low).
    std::vector<bool> bits;
    // Collects SDA at each rising SCL edge until there are nine bits: the eight of 0xA0, most
    // significant first, then the acknowledge bit.
    for (++i; i < s.staende.size() && bits.size() < 9; ++i) {
        if (!s.staende[i - 1].scl && s.staende[i].scl)
            bits.push_back(s.staende[i].sda);
        // SDA moves only while SCL is low, or it would be a START or STOP.
        if (s.staende[i - 1].scl && s.staende[i].scl) {
            EXPECT_EQ(s.staende[i - 1].sda, s.staende[i].sda) << "stamp " << s.staende[i].zeit;
        }
    }
    EXPECT_EQ(bits, (std::vector<bool>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// Lines that know nothing of the wires, like real hardware.
class BlindeLeitungen final : public Zweidraht {
public:
    // Writes are ignored and SDA always reads high, so the levels in the trace come only from the
    // events the test hands VcdSpur.
    void setzeScl(bool) override {}
    void setzeSda(bool) override {}
    bool leseSda() override { return true; }
};

// The master's levels: SCL, SDA (true = released).
constexpr Leitungen beide{true, true}, sdaTief{true, false}, sclTief{false, true}, tief{false, false};

TEST(VcdOhneDraht, SdaFollowsTheMasterAndWhatTheLastReadShowed)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("bus.vcd"));
    BlindeLeitungen port;
    {
        VcdSpur spur(pfad);
        spur.geschrieben(port, sdaTief);  // #1: master pulls SDA
        spur.gewartet(nanoseconds(4700));
        spur.geschrieben(port, beide);    // #7: released, nothing seen low
        spur.gelesen(port, false);        // #8: a device holds it low
        spur.geschrieben(port, sclTief);  // #9: SCL low, SDA still as read
        spur.gelesen(port, true);         // #10: let go
        spur.geschrieben(port, tief);
        spur.gelesen(port, false);        // the master's own pull: no news
        spur.geschrieben(port, sclTief);  // #13: released again
        spur.schliesse();
    }
    const Spur s = parse(pfad);

    std::vector<std::tuple<long long, bool, bool>> ist;
    for (const auto& st : s.staende)
        ist.emplace_back(st.zeit, st.scl, st.sda);
    // Stamps are in microseconds, per the 1 us timescale. The read of false while the master
    // itself pulls SDA low adds no stamp, so nothing falls between #11 and #13; #14 is the closing
    // stamp with unchanged levels.
    const std::vector<std::tuple<long long, bool, bool>> soll{
        {0, true, true},   {1, true, false},  {7, true, true},   {8, true, false},
        {9, false, false}, {10, false, true}, {11, false, false}, {13, false, true},
        {14, false, true}};
    EXPECT_EQ(ist, soll);
}

TEST(VcdOhneDraht, ShortWaitsStillGiveEveryEdgeItsOwnStamp)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("bus.vcd"));
    BlindeLeitungen port;
    {
        VcdSpur spur(pfad);
        for (int i = 0; i < 50; ++i) {
            spur.geschrieben(port, (i % 2) ? beide : sclTief);
            spur.gewartet(nanoseconds(300));
        }
        spur.schliesse();
    }
    const Spur s = parse(pfad);

    // 50 edges, each a change, plus the #0 dump and the closing stamp give 52.
    ASSERT_EQ(s.staende.size(), 52u);
    // staende[50] is the 50th edge: with integer division, (49·1300 + 1500) / 1000 = 65200 / 1000
    // = 65.
    for (std::size_t i = 1; i < s.staende.size(); ++i)
        EXPECT_GT(s.staende[i].zeit, s.staende[i - 1].zeit);
    // 1.3 us an edge: the stamps follow the real time, not a count of edges.
    EXPECT_EQ(s.staende[50].zeit, (49 * 1300 + 1000 + 500) / 1000);
}

TEST(VcdDatei, FileThatCannotBeCreatedNamesThePath)
{
    QTemporaryDir ordner;
    // The directory fehlt does not exist, so the constructor must throw SpurFehler naming the path
    // both in its message and in its location.
    const QString pfad = ordner.filePath(QStringLiteral("fehlt/bus.vcd"));
    try {
        VcdSpur spur(pfad);
        FAIL() << "no error";
    } catch (const SpurFehler& e) {
        EXPECT_NE(std::string(e.what()).find(pfad.toStdString()), std::string::npos) << e.what();
        EXPECT_EQ(e.ort().datei, pfad.toStdString());
    }
}

TEST(VcdDatei, OlderTraceStaysWholeUnlessTheNewOneIsClosed)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("bus.vcd"));
    // An existing file at the path: the first VcdSpur below is destroyed without schliesse, the
    // second is closed.
    test::schreibeDatei(pfad, QByteArrayLiteral("alte Spur\n"));
    {
        VcdSpur spur(pfad);
        spur.gewartet(nanoseconds(4700));
        EXPECT_EQ(test::liesDatei(pfad), QByteArrayLiteral("alte Spur\n")) << "untouched while the command runs";
    }
    EXPECT_EQ(test::liesDatei(pfad), QByteArrayLiteral("alte Spur\n")) << "a failed command keeps the older trace";
    {
        VcdSpur spur(pfad);
        spur.schliesse();
    }
    // Only the closed trace replaces the file; its content then begins with the VCD $version
    // header.
    EXPECT_TRUE(test::liesDatei(pfad).startsWith("$version"));
}

// sigrok's I2C decoder reads our trace as the bytes that went over the bus.
TEST_F(VcdMitSim, SigrokDecodesAByteWrite)
{
    // Skips when the shell cannot find sigrok-cli.
    if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sigrok-cli is not installed";
    schreibeByte(0x1234, 0x1D);
    spur->schliesse();

    // Runs sigrok's i2c decoder on the SCL and SDA signals, printing only the listed annotation
    // classes; stderr is merged so that failures show in alles.
    const std::string befehl = "sigrok-cli -I vcd -i '" + spurPfad.toStdString() +
                               "' -P i2c:scl=SCL:sda=SDA -A i2c=start:stop:ack:nack:address-write:data-write 2>&1";
    FILE* rohr = popen(befehl.c_str(), "r");
    ASSERT_NE(rohr, nullptr);
    std::string alles;
    std::vector<std::string> zeilen;
    char puffer[256];
    while (std::fgets(puffer, sizeof puffer, rohr)) {
        alles += puffer;
        // Drops the trailing newline that fgets keeps.
        const std::string zeile = std::string(puffer).substr(0, std::strlen(puffer) - 1);
        // The decoder also names the R/W bit on its own line.
        if (zeile != "i2c-1: Write")
            zeilen.push_back(zeile);
    }
    // pclose returns the command's exit status; a nonzero status fails with the full output.
    ASSERT_EQ(pclose(rohr), 0) << alles;

    // 50 is the 7-bit address, 0xA0 >> 1; then come the address bytes 12 and 34 and the value 1D,
    // each acknowledged.
    const std::vector<std::string> soll{
        "i2c-1: Start", "i2c-1: Address write: 50", "i2c-1: ACK",
        "i2c-1: Data write: 12", "i2c-1: ACK", "i2c-1: Data write: 34", "i2c-1: ACK",
        "i2c-1: Data write: 1D", "i2c-1: ACK", "i2c-1: Stop"};
    EXPECT_EQ(zeilen, soll) << alles;
}

}  // namespace
}  // namespace varnok::test
