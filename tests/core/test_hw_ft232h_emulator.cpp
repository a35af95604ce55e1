// The emulated FT232H refuses what the chip would not understand or the
// notes don't promise for I2C, one rule a row, naming the offending bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "doubles/ft232husb.h"

namespace varnok::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three-phase clocking at 1.5 MHz, SCL driven low, SDA released: where the rows start from.
const Bytes Bereit = {0x8A, 0x8C, 0x86, 0x13, 0x00, 0x80, 0x00, 0x01};

// From there a start: SDA pulled low under SCL high, then SCL low too.
const Bytes Start = {0x8A, 0x8C, 0x86, 0x13, 0x00, 0x80, 0x03, 0x03, 0x80, 0x03, 0x03, 0x80, 0x03, 0x03,
                     0x80, 0x03, 0x03, 0x80, 0x01, 0x03, 0x80, 0x01, 0x03, 0x80, 0x00, 0x03, 0x80, 0x00, 0x03};

Bytes und(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Regel {
    const char* name;
    FtdiModus modus;
    Bytes vorher;
    Bytes befehl;
    const char* meldung;  // the refusal, with the offending bytes
    std::uint16_t produkt = 0x6014;
};

void PrintTo(const Regel& regel, std::ostream* aus)
{
    *aus << regel.name;
}

// The chip at its USB endpoints: the bit-mode request, commands out, answers in.
class Ft232hChip : public ::testing::Test {
protected:
    explicit Ft232hChip(std::uint16_t produkt = 0x6014) : board(uhr, 1, 7, produkt) {}

    void setzeModus(FtdiModus modus)
    {
        std::vector<std::uint8_t> keine;
        const UsbSetup bitmodus{0x40, 0x0B, static_cast<std::uint16_t>(modus == FtdiModus::Mpsse ? 0x0200 : 0), 1, 0};
        EXPECT_EQ(board.steuerung(bitmodus, keine), 0);
    }
    void schreibe(const Bytes& bytes) { EXPECT_EQ(board.bulkAus(0x02, bytes.data(), bytes.size()), 0); }

    KunstUhr uhr;
    Ft232hUsbBoard board;
};

class Ft232hEmulator : public Ft232hChip, public ::testing::WithParamInterface<Regel> {
protected:
    Ft232hEmulator() : Ft232hChip(GetParam().produkt) {}
};

Bytes oft(std::uint8_t byte, std::size_t n) { return Bytes(n, byte); }

INSTANTIATE_TEST_SUITE_P(
    Regeln, Ft232hEmulator,
    ::testing::Values(
        Regel{"AusserhalbMpsse", FtdiModus::Seriell, {}, {0x80, 0x00, 0x03}, "bytes outside MPSSE mode: 80 00 03"},
        Regel{"TakteOhneDaten", FtdiModus::Mpsse, Bereit, {0x8E},
              "command outside the I2C dialect of the notes: 8e"},
        Regel{"DriveZeroNichtAmFt2232h", FtdiModus::Mpsse, {}, {0x9E, 0x03, 0x00},
              "drive-zero mode only on the FT232H: 9e 03 00", 0x6010},
        Regel{"DriveZeroNichtAmFt4232h", FtdiModus::Mpsse, {}, {0x9E, 0x03, 0x00},
              "drive-zero mode only on the FT232H: 9e 03 00", 0x6011},
        Regel{"Rueckschleife", FtdiModus::Mpsse, {}, {0x84}, "command outside the I2C dialect of the notes: 84"},
        Regel{"WartenAufPin", FtdiModus::Mpsse, {}, {0x88}, "command outside the I2C dialect of the notes: 88"},
        Regel{"Tms", FtdiModus::Mpsse, Bereit, {0x4B}, "command outside the I2C dialect of the notes: 4b"},
        Regel{"LsbZuerst", FtdiModus::Mpsse, Bereit, {0x19, 0x00, 0x00, 0x55},
              "LSB first: I2C sends the MSB first: 19 00 00 55"},
        Regel{"AusUndEin", FtdiModus::Mpsse, Bereit, {0x31, 0x00, 0x00, 0x55}, "out and in at once: SDA can't both "
                                                                             "drive and listen: 31 00 00 55"},
        Regel{"AusAufSteigenderFlanke", FtdiModus::Mpsse, Bereit, {0x10, 0x00, 0x00, 0x55},
              "data out on the rising edge: SDA would change while SCL is high: 10 00 00 55"},
        Regel{"OhneDreiPhasen", FtdiModus::Mpsse, {0x8A, 0x80, 0x00, 0x03}, {0x13, 0x00, 0x00},
              "data clocked without three-phase clocking: 13 00 00"},
        Regel{"SclHoch", FtdiModus::Mpsse, {0x8C, 0x80, 0x01, 0x03}, {0x20, 0x00, 0x00},
              "data clocked while SCL is not driven low: 20 00 00"},
        Regel{"SclLosgelassen", FtdiModus::Mpsse, {0x8C, 0x80, 0x00, 0x02}, {0x22, 0x00},
              "data clocked while SCL is not driven low: 22 00"},
        Regel{"DatenEingangAlsAusgang", FtdiModus::Mpsse, {}, {0x80, 0x00, 0x07},
              "ADBUS2 (data in) made an output against SDA: 80 00 07"},
        Regel{"EmpfangspufferUebervoll", FtdiModus::Mpsse, oft(0x81, 1024), {0x81},
              "answers overflow the receive buffer: 1025 bytes waiting after 81"},
        // Start, the address 0xA0, then ADBUS1 still driving high in the ninth clock, where the EEPROM acknowledges.
        Regel{"BuskampfInDerQuittung", FtdiModus::Mpsse, und(Start, {0x11, 0x00, 0x00, 0xA0}), {0x13, 0x00, 0xFF},
              "bus fight: ADBUS1 drives SDA high while the EEPROM pulls it low: 13 00 ff"},
        // 0xA1 ends in a one that ADBUS1 holds past the eighth falling edge, where the acknowledge starts.
        Regel{"BuskampfNachDemAchtenBit", FtdiModus::Mpsse, und(Start, {0x80, 0x02, 0x03}), {0x11, 0x00, 0x00, 0xA1},
              "bus fight: ADBUS1 drives SDA high while the EEPROM pulls it low: 11 00 00 a1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ft232hEmulator, RefusesWithTheOffendingBytes)
{
    const Regel& r = GetParam();
    setzeModus(r.modus);
    if (!r.vorher.empty())
        schreibe(r.vorher);
    EXPECT_EQ(board.fehler, std::vector<std::string>{}) << "the lead-in is fine";
    schreibe(r.befehl);
    ASSERT_EQ(board.fehler.size(), 1u);
    EXPECT_EQ(board.fehler[0], r.meldung);
}

TEST_F(Ft232hChip, AnswersTheNotesBogusCommandAsTheChipDoesAndTakesTheDialect)
{
    setzeModus(FtdiModus::Mpsse);
    schreibe(Bereit);
    // A command may end in the next write, as the chip reads a stream.
    schreibe({0xAA, 0x87, 0x80, 0x02});
    schreibe({0x03, 0x11, 0x00, 0x00, 0xA0, 0x80, 0x02, 0x01, 0x22, 0x00, 0x81, 0x87});
    std::vector<std::uint8_t> antwort;
    int status = -1;
    ASSERT_TRUE(board.bulkEin(0x81, 512, antwort, status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(antwort.size(), 6u) << "a short packet: two status bytes, then the answers";
    EXPECT_EQ(antwort[0], 0x32);
    EXPECT_EQ(antwort[1], 0x60);
    EXPECT_EQ(antwort[2], 0xFA);
    EXPECT_EQ(antwort[3], 0xAA);
    EXPECT_EQ(antwort[4] & 0x01, 1) << "no start before the address: the EEPROM does not acknowledge";
    EXPECT_EQ(antwort[5] & 0x05, 0x04) << "SCL low, SDA released";
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

// Answers in: two status bytes at the head of every packet of 512, and a
// short packet ends the transfer; with nothing to send, the chip sends the
// status bytes alone once its latency timer has run out.
TEST_F(Ft232hChip, AnswersComeInPacketsEachWithItsStatusBytes)
{
    struct Fall {
        std::size_t antworten;
        std::size_t platz;
        std::size_t laenge;
    };
    const Fall faelle[] = {{0, 4096, 2}, {4, 4096, 6}, {1000, 4096, 512 + 492}, {1020, 4096, 512 + 512 + 2},
                           {1020, 1024, 512 + 512}};
    setzeModus(FtdiModus::Mpsse);
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.antworten) + " answers, room for " + std::to_string(f.platz));
        if (f.antworten) {
            schreibe(Bytes(f.antworten, 0x81));  // the pins, read
            schreibe({0x87});
        }
        const auto vorher = uhr.nanos();
        std::vector<std::uint8_t> antwort;
        int status = -1;
        ASSERT_TRUE(board.bulkEin(0x81, f.platz, antwort, status));
        EXPECT_EQ(status, 0);
        ASSERT_EQ(antwort.size(), f.laenge);
        for (std::size_t p = 0; p < antwort.size(); p += 512) {
            EXPECT_EQ(antwort[p], 0x32) << p;
            EXPECT_EQ(antwort[p + 1], 0x60) << p;
        }
        EXPECT_EQ(uhr.nanos() - vorher, f.antworten ? 0 : 16'000'000) << "the latency timer's 16 ms";
    }
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

TEST_F(Ft232hChip, DriveZeroLeavesTheHighsToThePullUpsSoTheAcknowledgeComesThrough)
{
    setzeModus(FtdiModus::Mpsse);
    schreibe(und(und({0x9E, 0x03, 0x00}, Start), {0x80, 0x02, 0x03, 0x11, 0x00, 0x00, 0xA1, 0x22, 0x00, 0x87}));
    std::vector<std::uint8_t> antwort;
    int status = -1;
    ASSERT_TRUE(board.bulkEin(0x81, 512, antwort, status));
    ASSERT_EQ(antwort.size(), 3u) << "the status bytes, then the acknowledge";
    EXPECT_EQ(antwort[2] & 0x01, 0) << "the EEPROM acknowledges, ADBUS1 left high does not hide it";
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

}  // namespace
}  // namespace varnok::test
