/*
 * Tests SimAdapterPort, a simulated parallel-port adapter for I2C lines. At register level it
 * checks which data bits pull SCL and SDA low, what the status and data registers read, and which
 * addresses the port ignores. It then drives the port through the program's own I2c master, first
 * on an empty bus. Last, through the SimUmgebung fixture, it checks a simulated device holding
 * muster(): a byte write, refusal while the write cycle runs, a sequential read, and wrap-around
 * at the last address.
 */
#include <gtest/gtest.h>

#include <vector>

#include "doubles/kunstuhr.h"
#include "bus/i2c.h"
#include "sim_umgebung.h"

namespace varnok::test {
namespace {

// Holds the data byte written, the expected line levels (true is high) and the expected status
// register value.
struct Verdrahtung {
    std::uint8_t daten;
    bool scl;
    bool sda;
    std::uint8_t status;
};

class SimAdapterVerdrahtung : public ::testing::TestWithParam<Verdrahtung> {};

// Bit 2 (0x04) pulls SCL low and bit 3 (0x08) pulls SDA low. The status register reads 0x20, bit
// 5, exactly when SDA is low. 0xF3 has both bits clear, so both lines stay high.
INSTANTIATE_TEST_SUITE_P(Faelle, SimAdapterVerdrahtung,
                         ::testing::Values(Verdrahtung{0x00, true, true, 0x00},
                                           Verdrahtung{0x04, false, true, 0x00},
                                           Verdrahtung{0x08, true, false, 0x20},
                                           Verdrahtung{0x0C, false, false, 0x20},
                                           // other data bits drive nothing
                                           Verdrahtung{0xF3, true, true, 0x00}));

TEST_P(SimAdapterVerdrahtung, DataBitsPullTheLinesLowAndStatusBit5ShowsSdaLow)
{
    const auto& f = GetParam();
    // Both base addresses are checked, with the status register at base + 1.
    for (std::uint16_t basis : {0x378, 0x278}) {
        SimAdapterPort port(basis);
        port.schreibe(basis, f.daten);
        // draht() must be set before the lines can be checked through it.
        ASSERT_TRUE(port.draht());
        EXPECT_EQ(port.draht()->scl, f.scl) << basis;
        EXPECT_EQ(port.draht()->sda, f.sda) << basis;
        EXPECT_EQ(port.lese(static_cast<std::uint16_t>(basis + 1)), f.status) << basis;
        EXPECT_EQ(port.lese(basis), f.daten) << "the data register reads back its latch";
    }
}

// A port at 0x278 must ignore writes to the other base and to its own +1 and +2 addresses. Reads
// of anything other than its data or status register give 0xFF.
TEST(SimAdapter, OtherAddressesAreNotThePort)
{
    SimAdapterPort port(0x278);
    for (std::uint16_t fremd : {0x378, 0x379, 0x279, 0x27A, 0x000}) {
        port.schreibe(fremd, 0x0C);
        EXPECT_TRUE(port.draht()->scl) << fremd;
        EXPECT_TRUE(port.draht()->sda) << fremd;
    }
    for (std::uint16_t fremd : {0x378, 0x379, 0x27A, 0x277})
        EXPECT_EQ(port.lese(fremd), 0xFF) << fremd;
}

// With no device on the bus, nothing acknowledges and a read gives 0xFF. SDA reads back exactly
// what the master drives.
TEST(SimAdapter, EmptyBusNeverAcknowledgesAndReadsAsTheMasterLeavesIt)
{
    SimAdapterPort port;
    KunstUhr uhr;
    Parallelport leitungen(port);
    I2c i2c(leitungen, uhr);
    i2c.BusRuhe();
    i2c.StartBedingung();
    for (std::uint8_t b : {0xA0, 0xA1, 0x00, 0xFF}) {
        i2c.SendeByte(b);
        EXPECT_FALSE(i2c.Quittungstakt()) << int(b);
    }
    EXPECT_EQ(i2c.LeseByte(), 0xFF);
    i2c.SDA_Tief();
    EXPECT_FALSE(i2c.LeseSDA());
    i2c.SDA_Hoch();
    EXPECT_TRUE(i2c.LeseSDA());
}

// The device under the bus master's own sequences, as the program drives it.
class SimUeberI2c : public SimUmgebung {
protected:
    // The order matters. Base setup comes first, then oeffne loads the pattern, then the master is
    // built on the base's leitungen, and last the bus is set idle.
    void SetUp() override
    {
        SimUmgebung::SetUp();
        oeffne(muster());
        i2c = std::make_unique<I2c>(*leitungen, uhr);
        i2c->BusRuhe();
    }
    // True when the byte was acknowledged.
    bool sende(std::uint8_t b)
    {
        i2c->SendeByte(b);
        return i2c->Quittungstakt();
    }
    // A byte write sends control byte 0xA0, the high and then the low address byte, and the value,
    // then a STOP. It returns the four acknowledge flags in that order.
    std::vector<bool> schreibe(std::uint16_t adresse, std::uint8_t wert)
    {
        i2c->StartBedingung();
        std::vector<bool> acks{sende(0xA0), sende(static_cast<std::uint8_t>(adresse >> 8)),
                               sende(static_cast<std::uint8_t>(adresse & 0xFF)), sende(wert)};
        i2c->StopBedingung();
        return acks;
    }
    // Ends like the whole-device read: no ninth clock after the last byte.
    std::vector<std::uint8_t> lies(std::uint16_t adresse, int n)
    {
        // The address is set by a write that sends no data. A repeated START with 0xA1 then turns
        // the transfer into a read.
        i2c->StartBedingung();
        EXPECT_TRUE(sende(0xA0));
        EXPECT_TRUE(sende(static_cast<std::uint8_t>(adresse >> 8)));
        EXPECT_TRUE(sende(static_cast<std::uint8_t>(adresse & 0xFF)));
        i2c->StartBedingung();
        EXPECT_TRUE(sende(0xA1));
        std::vector<std::uint8_t> daten;
        for (int i = 0; i < n; ++i) {
            daten.push_back(i2c->LeseByte());
            // The master acknowledges every byte but the last, so the device keeps sending until
            // the final byte.
            if (i + 1 < n)
                i2c->MasterQuittung();
        }
        i2c->StopBedingung();
        return daten;
    }
    std::unique_ptr<I2c> i2c;
};

// A read starting one address before 0x1234 must show the pattern's neighbours around the newly
// written 0x1D.
TEST_F(SimUeberI2c, ByteWriteThenReadBack)
{
    const auto m = muster();
    EXPECT_EQ(schreibe(0x1234, 0x1D), (std::vector<bool>{true, true, true, true}));
    // Busy: the device ignores its own address until the cycle is over.
    i2c->StartBedingung();
    EXPECT_FALSE(sende(0xA0));
    i2c->StopBedingung();
    for (int i = 0; i < 3; ++i)
        i2c->WarteSchreibzyklus();

    EXPECT_EQ(lies(0x1233, 3), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(m[0x1233]), 0x1D,
                                                          static_cast<std::uint8_t>(m[0x1235])}));
    // The read's STOP left the device ready for the next command.
    EXPECT_EQ(schreibe(0x0000, 0x00), (std::vector<bool>{true, true, true, true}));
}

// Reading two bytes from 0x7FFF returns that byte and then the byte at address 0.
TEST_F(SimUeberI2c, ReadRunsOverTheLastAddressIntoTheFirst)
{
    const auto m = muster();
    EXPECT_EQ(lies(0x7FFF, 2),
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(m[0x7FFF]), static_cast<std::uint8_t>(m[0])}));
}

}  // namespace
}  // namespace varnok::test
