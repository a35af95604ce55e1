#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "sim_umgebung.h"

namespace varnok::test {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;
const std::vector<bool> AlleQuittiert4{true, true, true, true};

class SimEeprom : public SimUmgebung {
protected:
    void SetUp() override
    {
        SimUmgebung::SetUp();
        oeffne(muster());
    }
    void schreibzyklusAbwarten() { uhr.vorstellen(microseconds(5000)); }
};

struct ByteFall {
    std::uint16_t gesendet;  // as it goes on the wire
    int adresse;             // where it lands
    std::uint8_t wert;
};

class SimEepromByte : public SimEeprom, public ::testing::WithParamInterface<ByteFall> {};

// Asymmetric values and addresses: a reversed bit order or swapped address
// bytes land somewhere else.
INSTANTIATE_TEST_SUITE_P(Faelle, SimEepromByte,
                         ::testing::Values(ByteFall{0x1234, 0x1234, 0x1D}, ByteFall{0x0000, 0x0000, 0x00},
                                           ByteFall{0x00FF, 0x00FF, 0x80}, ByteFall{0x0100, 0x0100, 0x01},
                                           ByteFall{0x7FFF, 0x7FFF, 0xFE},
                                           // the top address bit is not decoded
                                           ByteFall{0x8001, 0x0001, 0x6B}));

TEST_P(SimEepromByte, ByteWriteLandsAtItsAddressAndReadsBack)
{
    const auto& f = GetParam();
    const auto vorher = muster();

    EXPECT_EQ(bus->schreibe(f.gesendet, {f.wert}), AlleQuittiert4);
    schreibzyklusAbwarten();

    EXPECT_EQ(bus->liesAb(f.gesendet, 1), std::vector<std::uint8_t>{f.wert});
    for (int a = 0; a < Eeprom24c256::Groesse; ++a) {
        const auto erwartet = a == f.adresse ? f.wert : static_cast<std::uint8_t>(vorher[a]);
        ASSERT_EQ(speicher(a), erwartet) << "address " << a;
    }
}

struct SeitenFall {
    int start;
    int anzahl;
};

class SimEepromSeite : public SimEeprom, public ::testing::WithParamInterface<SeitenFall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, SimEepromSeite,
                         ::testing::Values(SeitenFall{0x0100, 64},      // one whole page
                                           SeitenFall{0x0100 + 60, 8},  // wraps to the page start
                                           SeitenFall{0x7FC0 + 62, 3},  // last page, no spill to 0
                                           SeitenFall{0x0200 + 5, 70})  // overwrites its own start
);

TEST_P(SimEepromSeite, PageWriteWrapsInsideThePageAndKeepsTheLastData)
{
    const auto& f = GetParam();
    const auto vorher = muster();
    std::vector<std::uint8_t> daten;
    QByteArray erwartet = vorher;
    const int basis = f.start & ~63;
    for (int i = 0; i < f.anzahl; ++i) {
        daten.push_back(static_cast<std::uint8_t>(0xC0 ^ i));
        erwartet[basis + (f.start + i) % 64] = static_cast<char>(daten.back());
    }

    const auto acks = bus->schreibe(static_cast<std::uint16_t>(f.start), daten);
    EXPECT_EQ(acks, std::vector<bool>(acks.size(), true));
    schreibzyklusAbwarten();

    // The counter stands after the last byte written, still in the page.
    const int naechste = basis + (f.start + f.anzahl) % 64;
    EXPECT_EQ(port->eeprom().adresszaehler(), naechste);
    EXPECT_EQ(bus->liesAktuell(), static_cast<std::uint8_t>(erwartet[naechste]));
    for (int a = 0; a < Eeprom24c256::Groesse; ++a)
        ASSERT_EQ(speicher(a), static_cast<std::uint8_t>(erwartet[a])) << "address " << a;
}

TEST_F(SimEeprom, WriteCycleAnswersNothingAndHidesTheDataFor5ms)
{
    bus->schreibe(0x0042, {0x3C});
    const auto ende = nanoseconds(uhr.nanos()) + microseconds(5000);  // counted from the STOP
    EXPECT_TRUE(port->eeprom().schreibt());

    EXPECT_FALSE(bus->frage());
    // Not even a read gets an answer: the bus floats high.
    EXPECT_EQ(bus->liesAb(0x0042, 1), std::vector<std::uint8_t>{0xFF});
    EXPECT_EQ(speicher(0x42), static_cast<std::uint8_t>(muster()[0x42]));

    uhr.vorstellen(ende - nanoseconds(uhr.nanos()) - nanoseconds(1));
    EXPECT_TRUE(port->eeprom().schreibt());
    uhr.vorstellen(nanoseconds(1));
    EXPECT_FALSE(port->eeprom().schreibt());
    EXPECT_TRUE(bus->frage());
    EXPECT_EQ(bus->liesAb(0x0042, 1), std::vector<std::uint8_t>{0x3C});
    EXPECT_FALSE(port->eeprom().schreibt());
}

TEST_F(SimEeprom, SequentialReadWrapsFromTheLastAddressToZero)
{
    const auto m = muster();
    const std::vector<std::uint8_t> erwartet{
        static_cast<std::uint8_t>(m[0x7FFE]), static_cast<std::uint8_t>(m[0x7FFF]),
        static_cast<std::uint8_t>(m[0]), static_cast<std::uint8_t>(m[1])};

    EXPECT_EQ(bus->liesAb(0x7FFE, 4), erwartet);
    // The counter stands after the last byte sent.
    EXPECT_EQ(bus->liesAktuell(), static_cast<std::uint8_t>(m[2]));
}

TEST_F(SimEeprom, StopAfterTheAddressOnlySetsTheCounter)
{
    EXPECT_EQ(bus->schreibe(0x0123, {}), (std::vector<bool>{true, true, true}));

    EXPECT_FALSE(port->eeprom().schreibt());
    EXPECT_TRUE(bus->frage());
    EXPECT_EQ(bus->liesAktuell(), static_cast<std::uint8_t>(muster()[0x123]));
    EXPECT_EQ(port->eeprom().schreibzyklen(), 0u);
}

TEST_F(SimEeprom, StartWithoutStopAbortsTheWrite)
{
    bus->start();
    bus->sende(0xA0);
    bus->sende(0x00);
    bus->sende(0x10);
    bus->sende(0x99);
    bus->sende(0x98);
    bus->start();
    EXPECT_TRUE(bus->sende(0xA1));  // not busy: nothing is being written
    // The counter moved over the two bytes taken, but they went nowhere.
    EXPECT_EQ(bus->empfange(false), static_cast<std::uint8_t>(muster()[0x12]));
    bus->stop();

    uhr.vorstellen(microseconds(10000));
    EXPECT_EQ(speicher(0x10), static_cast<std::uint8_t>(muster()[0x10]));
    EXPECT_EQ(speicher(0x11), static_cast<std::uint8_t>(muster()[0x11]));
    EXPECT_EQ(port->eeprom().schreibzyklen(), 0u);
}

class SimEepromFremd : public SimEeprom, public ::testing::WithParamInterface<std::uint8_t> {};

INSTANTIATE_TEST_SUITE_P(Steuerbytes, SimEepromFremd,
                         ::testing::Values(0xA2, 0xA4, 0xA8, 0xA3, 0xB0, 0xE0, 0x20, 0x05, 0x50, 0xFF, 0x00));

TEST_P(SimEepromFremd, OtherControlByteIsIgnoredUntilTheNextStart)
{
    // Address and data bytes after it must not be taken either.
    EXPECT_EQ(bus->schreibe(0x0010, {0x11, 0x22}, GetParam()), std::vector<bool>(5, false));
    uhr.vorstellen(microseconds(10000));

    EXPECT_EQ(port->eeprom().schreibzyklen(), 0u);
    EXPECT_EQ(speicher(0x10), static_cast<std::uint8_t>(muster()[0x10]));
    EXPECT_TRUE(bus->frage());
}

TEST_F(SimEeprom, ReadEndedByStopInsteadOfANinthClock)
{
    const auto m = muster();
    bus->start();
    bus->sende(0xA0);
    bus->sende(0x01);
    bus->sende(0x00);
    bus->start();
    bus->sende(0xA1);
    EXPECT_EQ(bus->empfange(true), static_cast<std::uint8_t>(m[0x100]));
    EXPECT_EQ(bus->empfangeOhneNeunten(), static_cast<std::uint8_t>(m[0x101]));
    // The master's STOP shape: SDA low, SCL up, SDA up.
    bus->stop();

    EXPECT_TRUE(port->draht()->sda);
    EXPECT_TRUE(bus->frage());
    EXPECT_EQ(bus->liesAktuell(), static_cast<std::uint8_t>(m[0x102]));
}

TEST_F(SimEeprom, NackEndsTheReadAndReleasesSda)
{
    bus->start();
    bus->sende(0xA1);
    bus->empfange(false);
    // Another clock after the NACK must not bring out a bit.
    for (int i = 0; i < 9; ++i) {
        bus->scl(true);
        EXPECT_TRUE(bus->sdaHoch());
        bus->scl(false);
    }
    bus->stop();
    EXPECT_TRUE(bus->frage());
}

TEST_F(SimEeprom, AcknowledgeHoldsSdaFromTheEighthToTheNinthFallingEdge)
{
    bus->start();
    for (int i = 7; i >= 0; --i) {
        bus->sda(((0xA0 >> i) & 1) != 0);
        bus->scl(true);
        EXPECT_EQ(bus->sdaHoch(), ((0xA0 >> i) & 1) != 0);
        bus->scl(false);
    }
    bus->sda(true);
    EXPECT_FALSE(bus->sdaHoch());  // pulled from the falling edge after bit 8
    bus->scl(true);
    EXPECT_FALSE(bus->sdaHoch());
    bus->scl(false);
    EXPECT_TRUE(bus->sdaHoch());  // and let go at the next one
}

}  // namespace
}  // namespace varnok::test
