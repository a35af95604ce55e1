// The master's line operations and sequences, as the adapter sees them.
#include <gtest/gtest.h>

#include "bus_aufzeichnung.h"
#include "bus/i2c.h"
#include "adapter/parallelport.h"
#include "doubles/kunstuhr.h"

namespace varnok {
namespace {

class I2cTest : public ::testing::Test {
protected:
    // The bus reports each line write, read and wait to ablauf, whose string the sequence tests
    // compare.
    I2cTest() { bus.setzeBeobachter(&ablauf); }

    // SDA as driven by the master at every write that releases SCL.
    std::vector<int> sdaBeiSteigenderFlanke() const
    {
        std::vector<int> bits;
        // Starting at false makes the first write that releases SCL count as a rising edge.
        bool sclVorher = false;
        for (auto wert : port.geschriebeneWerte()) {
            // A set port bit pulls its line low, so SCL is high when SclBit is clear; the same
            // inversion turns a clear SdaBit into a 1.
            const bool scl = !(wert & Parallelport::SclBit);
            if (scl && !sclVorher)
                bits.push_back((wert & Parallelport::SdaBit) ? 0 : 1);
            sclVorher = scl;
        }
        return bits;
    }

    // Puts the lines where a test starts from, then forgets how they got there.
    void stelle(std::uint8_t bild)
    {
        (bild & Parallelport::SclBit) ? bus.SCL_Tief() : bus.SCL_Hoch();
        (bild & Parallelport::SdaBit) ? bus.SDA_Tief() : bus.SDA_Hoch();
        // Clearing both records after the setup writes means each case sees only the accesses of
        // the operation under test.
        port.zugriffe.clear();
        ablauf.ablauf.clear();
    }

    // Members are built in declaration order, so port and uhr must stay above leitungen and bus,
    // which take references to them.
    test::AufzeichnungsPort port;
    KunstUhr uhr;
    Parallelport leitungen{port};
    I2c bus{leitungen, uhr};
    test::AblaufSchreiber ablauf;
};

TEST_F(I2cTest, LineOperationsWriteTheWholeByteEvenWhenNothingChanges)
{
    struct Fall {
        void (I2c::*op)();
        std::uint8_t vorher;
        std::uint8_t nachher;
    };
    // With SdaBit 0x08 and SclBit 0x04, SDA_Tief on 0x0C leaves 0x0C unchanged yet still costs one
    // write of the full byte.
    const Fall faelle[] = {
        {&I2c::SDA_Tief, 0x00, 0x08}, {&I2c::SDA_Tief, 0x0C, 0x0C},
        {&I2c::SDA_Hoch, 0x0C, 0x04}, {&I2c::SDA_Hoch, 0x00, 0x00},
        {&I2c::SCL_Tief, 0x00, 0x04}, {&I2c::SCL_Tief, 0x04, 0x04},
        {&I2c::SCL_Hoch, 0x0C, 0x08}, {&I2c::SCL_Hoch, 0x08, 0x08},
    };
    for (const auto& fall : faelle) {
        port.zugriffe.clear();
        stelle(fall.vorher);
        (bus.*fall.op)();
        // Exactly one access per call, even when the image does not change, and it must be a write
        // to the data register 0x378.
        ASSERT_EQ(port.zugriffe.size(), 1u);
        EXPECT_TRUE(port.zugriffe[0].schreiben);
        EXPECT_EQ(port.zugriffe[0].adresse, 0x378);
        EXPECT_EQ(port.zugriffe[0].wert, fall.nachher);
        EXPECT_EQ(leitungen.PortBild, fall.nachher);
    }
}

TEST_F(I2cTest, LeseSdaReadsStatusBitFiveInverted)
{
    // One status value is used per read; SDA counts as high whenever bit 0x20 is clear, so 0xDF
    // gives true and 0xFF gives false.
    port.statusFolge = {0x00, 0x20, 0xDF, 0xFF};
    EXPECT_TRUE(bus.LeseSDA());
    EXPECT_FALSE(bus.LeseSDA());
    EXPECT_TRUE(bus.LeseSDA());
    EXPECT_FALSE(bus.LeseSDA());
    for (const auto& z : port.zugriffe)
        EXPECT_EQ(z.adresse, 0x379);
}

TEST_F(I2cTest, SequencesRunInTheirExactOrder)
{
    struct Fall {
        const char* name;
        std::uint8_t vorher;
        void (*lauf)(I2c&);
        const char* erwartet;
    };
    // In the expected strings each letter pair is the line image after one write, C for SCL and D
    // for SDA, capital when released; w marks a Warte and r a status read. A 1 bit writes SCL low,
    // then SDA, waits, raises SCL, waits and lowers SCL; a 0 bit waits before SDA goes low and
    // raises SCL right after it.
    const Fall faelle[] = {
        {"idle", 0x0C, [](I2c& b) { b.BusRuhe(); }, "cD w CD w "},
        {"start", 0x00, [](I2c& b) { b.StartBedingung(); }, "CD w CD w Cd w cd "},
        {"repeated start", 0x04, [](I2c& b) { b.StartBedingung(); }, "cD w CD w Cd w cd "},
        {"stop", 0x0C, [](I2c& b) { b.StopBedingung(); }, "cd w Cd w CD "},
        {"ack clock", 0x0C, [](I2c& b) { b.Quittungstakt(); }, "cD w CD r w cD w "},
        {"master ack", 0x04, [](I2c& b) { b.MasterQuittung(); }, "cD w cd w Cd w cd w cD w "},
        {"send 1 bit", 0x0C, [](I2c& b) { b.SendeByte(0xFF); },
         "cd cD w CD w cD cD cD w CD w cD cD cD w CD w cD cD cD w CD w cD "
         "cD cD w CD w cD cD cD w CD w cD cD cD w CD w cD cD cD w CD w cD "},
        {"send 0 bit", 0x04, [](I2c& b) { b.SendeByte(0x00); },
         "cD w cd Cd w cd cd w cd Cd w cd cd w cd Cd w cd cd w cd Cd w cd "
         "cd w cd Cd w cd cd w cd Cd w cd cd w cd Cd w cd cd w cd Cd w cd "},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case starts from its own line image and an empty trace.
        stelle(fall.vorher);
        fall.lauf(bus);
        EXPECT_EQ(ablauf.ablauf, fall.erwartet);
    }
}

TEST_F(I2cTest, LeseByteSamplesRightAfterSclRises)
{
    stelle(0x04);
    bus.LeseByte();
    // Per bit SCL rises, SDA is read before any wait, then SCL falls; no write touches SDA, so the
    // test starts with SDA already released.
    std::string einBit = "CD r w cD w ";
    std::string erwartet;
    for (int i = 0; i < 8; ++i)
        erwartet += einBit;
    EXPECT_EQ(ablauf.ablauf, erwartet);
}

TEST_F(I2cTest, IdleLeavesBothLinesReleasedAndStartPullsBothLow)
{
    bus.BusRuhe();
    // After BusRuhe the port byte is 0x00 with both lines released; a start leaves 0x0C with both
    // pulled low.
    EXPECT_EQ(port.zugriffe.back().wert, 0x00);
    bus.StartBedingung();
    EXPECT_EQ(port.zugriffe.back().wert, 0x0C);
}

TEST_F(I2cTest, SendeByteShiftsOutMostSignificantBitFirst)
{
    stelle(0x0C);  // after a start
    bus.SendeByte(0xA0);
    // 0xA0 is 1010 0000, seen most significant bit first on the rising SCL edges.
    EXPECT_EQ(sdaBeiSteigenderFlanke(), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(leitungen.PortBild, 0x0C) << "SCL low and SDA still held low by the last 0 bit";

    port.zugriffe.clear();
    bus.SendeByte(0x35);
    // 0x35 is 0011 0101; clearing the accesses keeps the first byte's edges out of the result.
    EXPECT_EQ(sdaBeiSteigenderFlanke(), (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 1}));
}

TEST_F(I2cTest, ByteWithItsAckClockCostsThirtyFiveWrites)
{
    bus.SendeByte(0x5A);
    bus.Quittungstakt();
    // Eight bits at four writes each make 32, and the acknowledge clock adds three writes and its
    // single read.
    EXPECT_EQ(port.anzahl(true), 35);
    EXPECT_EQ(port.anzahl(false), 1);
}

TEST_F(I2cTest, LeseByteAssemblesBitsMostSignificantFirst)
{
    struct Fall {
        std::vector<std::uint8_t> status;  // one read per bit
        std::uint8_t erwartet;
    };
    const Fall faelle[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0xFF},
        {{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, 0x00},
        {{0, 0x20, 0, 0x20, 0x20, 0, 0x20, 0}, 0xA5},
        {{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0}, 0x01},
        {{0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, 0x80},
    };
    for (const auto& fall : faelle) {
        // Each of the eight status values feeds one bit and a status of 0 reads as 1, so
        // {0,0x20,0,0x20,0x20,0,0x20,0} assembles 1010 0101, that is 0xA5.
        port.statusFolge.assign(fall.status.begin(), fall.status.end());
        EXPECT_EQ(bus.LeseByte(), fall.erwartet);
    }
}

TEST_F(I2cTest, QuittungstaktReportsTheSlavesAcknowledge)
{
    // Status 0x20 means the slave holds SDA low, which Quittungstakt reports as an acknowledge.
    port.statusFolge = {0x20};
    EXPECT_TRUE(bus.Quittungstakt());
    port.statusFolge = {0x00};
    EXPECT_FALSE(bus.Quittungstakt());
}

TEST_F(I2cTest, WarteWaitsTheStandardModeLowTime)
{
    const auto vorher = uhr.nanos();
    bus.Warte();
    // From a fresh fixture a single call on the clock covers the whole 4700 ns.
    EXPECT_EQ(uhr.warteAufrufe(), 1u);
    EXPECT_EQ(uhr.nanos() - vorher, 4700);
}

TEST_F(I2cTest, WarteCountsFromTheLastChangeOfTheLines)
{
    bus.SCL_Tief();  // a change: a new phase begins
    auto vorher = uhr.nanos();
    bus.Warte();
    EXPECT_EQ(uhr.nanos() - vorher, 4700);

    // SDA changes 1200 ns after the first wait and the clock is another 1200 ns on at the Warte,
    // so only 4700 − 1200 = 3500 ns remain until 4700 ns after the change.
    uhr.vorstellen(std::chrono::nanoseconds(1200));  // the port access took a while
    bus.SDA_Tief();
    uhr.vorstellen(std::chrono::nanoseconds(1200));
    vorher = uhr.nanos();
    bus.Warte();
    EXPECT_EQ(uhr.nanos() - vorher, 4700 - 1200);

    // Rewriting SCL low changes no line, so the phase still counts from the SDA change, which is
    // already 4700 ns old.
    bus.SCL_Tief();  // written again, but nothing changes on the wires
    vorher = uhr.nanos();
    bus.Warte();
    EXPECT_EQ(uhr.nanos(), vorher) << "the phase is already long enough";
    // The three writes are SCL_Tief, SDA_Tief and the repeated SCL_Tief.
    EXPECT_EQ(port.anzahl(true), 3) << "the write itself still happens";
}

TEST(WarteSchreibzyklus, NeverReturnsBeforeTheCounterAdvancedByFour)
{
    // The last four starts lie within four of 0xFFFFFFFF, so start + 4 wraps past zero in a 32-bit
    // counter.
    const std::uint32_t starts[] = {0, 1000, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFDu, 0xFFFFFFFCu};
    const std::chrono::microseconds schritte[] = {std::chrono::microseconds(1000),
                                                  std::chrono::microseconds(130)};
    for (auto start : starts) {
        for (auto schritt : schritte) {
            SCOPED_TRACE(start);
            test::AufzeichnungsPort port;
            KunstUhr uhr(start, schritt);
            Parallelport leitungen(port);
            I2c bus(leitungen, uhr);
            bus.WarteSchreibzyklus();
            // The loop's first read is the start; it must have seen start + 4.
            EXPECT_GE(uhr.mikros(), 4000u);
            // The upper bound lets the wait overshoot by up to two clock steps plus 1000 µs.
            EXPECT_LT(uhr.mikros(), 4000u + 2 * static_cast<std::uint64_t>(schritt.count()) + 1000);
            // Waiting for the write cycle makes no port access at all.
            EXPECT_TRUE(port.zugriffe.empty());
        }
    }
}

}  // namespace
}  // namespace varnok
