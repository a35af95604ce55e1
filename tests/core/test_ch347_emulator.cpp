// The emulated CH347 board itself: what it refuses and what it answers. The
// adapter's tests trust it, so it is shown here without the adapter.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/ch347emulator.h"

namespace varnok::test {
namespace {

// Reads whitespace-separated hex tokens until one fails to parse and keeps the low 8 bits of each.
// For example, "aa 75 00" gives {0xAA, 0x75, 0x00}. `std::hex` stays set on the stream, so every
// token is read as hex.
std::vector<std::uint8_t> bytes(const std::string& hex)
{
    std::vector<std::uint8_t> b;
    std::istringstream text(hex);
    for (unsigned wert = 0; text >> std::hex >> wert;)
        b.push_back(static_cast<std::uint8_t>(wert));
    return b;
}

// A claimed connection to one board with a chip, on the test clock, through
// the real libusb.
class Ch347Emulator : public ::testing::Test {
public:
    // Sends one OUT packet, by default to the board's OUT endpoint, with a 1000 ms timeout. It
    // returns only the transfer's error and drops the moved byte count.
    UsbFehler aus(const std::vector<std::uint8_t>& paket, std::uint8_t endpunkt = Ch347Board::Aus)
    {
        std::size_t bewegt = 0;
        return verbindung->schreibe(endpunkt, paket.data(), paket.size(), bewegt, 1000);
    }
    UsbFehler aus(const std::string& paket) { return aus(bytes(paket)); }
    // Asks for up to `platz` bytes on the IN endpoint and shrinks the result to what arrived. The
    // read's error is not checked, so a failed read simply gives fewer bytes.
    std::vector<std::uint8_t> ein(std::size_t platz = 512)
    {
        std::vector<std::uint8_t> antwort(platz);
        std::size_t bewegt = 0;
        verbindung->lese(Ch347Board::Ein, antwort.data(), antwort.size(), bewegt, 1000);
        antwort.resize(bewegt);
        return antwort;
    }

    // Public, so the rule lambdas can reach them through `Ch347Emulator&`. Members are built in
    // this order, so the clock exists before the board and the buses take it.
    KunstUhr uhr;
    Ch347Board board{uhr, 1, 7};
    UsbdevfsBusse busse{&uhr};
    std::unique_ptr<Usb> usb = Usb::neu();
    std::unique_ptr<UsbVerbindung> verbindung;

protected:
    // Plugs in the board at bus 1, address 7, then opens it by those numbers and vendor and
    // product id, and claims interface 2. A failed ASSERT here stops the test before its body
    // runs.
    void SetUp() override
    {
        busse.stecke(board);
        ASSERT_EQ(usb->oeffne({1, 7, 0x1A86, 0x55DB}, verbindung), UsbFehler::Keiner);
        ASSERT_EQ(verbindung->belege(2), UsbFehler::Keiner);
    }
};

// One rule: what a host does that breaks it, and how the board names it.
struct Verweigerung {
    const char* name;
    // Runs against a fixture that `SetUp` has already connected.
    void (*tue)(Ch347Emulator& t);
    // The board's error message must begin with this text.
    const char* regel;
};

// Lets gtest print a parameter as its name rather than as raw bytes.
void PrintTo(const Verweigerung& v, std::ostream* aus)
{
    *aus << v.name;
}

class Ch347Verweigert : public Ch347Emulator, public ::testing::WithParamInterface<Verweigerung> {};

INSTANTIATE_TEST_SUITE_P(
    Regeln, Ch347Verweigert,
    ::testing::Values(
        Verweigerung{"PaketUeber512Bytes",
                     [](Ch347Emulator& t) {
                         // 513 bytes that start with AA and end with 00, so length is the only
                         // rule broken. The expected message shows the first three bytes.
                         std::vector<std::uint8_t> p(513, 0x75);
                         p.front() = 0xAA;
                         p.back() = 0x00;
                         t.aus(p);
                     },
                     "packet longer than 512 bytes: aa 75 75"},
        Verweigerung{"AndererEndpunkt", [](Ch347Emulator& t) { t.aus(bytes("aa 75 00"), 0x02); }, "OUT on endpoint 02"},
        Verweigerung{"AndereSchnittstelle", [](Ch347Emulator& t) { t.verbindung->belege(0); },
                     "a request for interface 0"},
        Verweigerung{"Geschwindigkeit4", [](Ch347Emulator& t) { t.aus("aa 64 00"); }, "speed code 4: aa 64 00"},
        Verweigerung{"Geschwindigkeit7", [](Ch347Emulator& t) { t.aus("aa 67 00"); }, "speed code 7: aa 67 00"},
        Verweigerung{"UnbekannterBefehl", [](Ch347Emulator& t) { t.aus("aa 74 41 75 00"); },
                     "unknown command 41: aa 74 41 75 00"},
        Verweigerung{"OhneAA", [](Ch347Emulator& t) { t.aus("74 81 a0 75 00"); },
                     "packet not starting with AA: 74 81 a0 75 00"},
        Verweigerung{"OhneEnde", [](Ch347Emulator& t) { t.aus("aa 74 81 a0 75"); },
                     "commands with no 00 end: aa 74 81 a0 75"},
        Verweigerung{"LesenOhneBlossesC0Beendet", [](Ch347Emulator& t) { t.aus("aa 74 81 a1 c4 75 00"); },
                     "a read ended without a bare C0: aa 74 81 a1 c4 75 00"},
        Verweigerung{"AntwortUngelesen",
                     [](Ch347Emulator& t) {
                         t.aus("aa 74 81 a0 75 00");
                         // Sent before any IN transfer has taken the answers to the first packet.
                         t.aus("aa 74 81 a0 75 00");
                     },
                     "new OUT while answers of the last one are unread: aa 74 "
                     "81 a0 75 00"},
        Verweigerung{"WenigerGelesenAlsGeantwortet",
                     [](Ch347Emulator& t) {
                         t.aus("aa 74 81 a1 c4 c0 75 00");
                         // The packet asks for six answer bytes: four statuses and the two reads,
                         // c4 and c0. Only four bytes of room are offered.
                         t.ein(4);
                     },
                     "an IN transfer with room for 4 of 6 answer bytes"},
        Verweigerung{"NullAlsQuittungGenommen",
                     [](Ch347Emulator& t) {
                         // With no chip on the bus, the address byte is refused. The host then
                         // reads that answer and still reports success.
                         t.board.mitEeprom = false;
                         t.aus("aa 74 83 a0 00 10 75 00");
                         t.ein();
                         t.board.meldeErfolg();
                     },
                     "a refused byte was taken as acknowledged: 74 a0 00 10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch347Verweigert, TheBoardRefusesItAndSaysWhy)
{
    GetParam().tue(*this);
    // Exactly one error must be recorded, and `rfind(..., 0)` returning 0 checks that it starts
    // with `regel`.
    ASSERT_EQ(board.fehler.size(), 1u) << ::testing::PrintToString(board.fehler);
    EXPECT_EQ(board.fehler[0].rfind(GetParam().regel, 0), 0u) << board.fehler[0];
}

TEST_F(Ch347Emulator, AStatusForEveryByteSentTheDataWhereTheReadStands)
{
    ASSERT_EQ(aus("aa 63 00"), UsbFehler::Keiner);
    // Code 3 is accepted, while codes 4 and 7 are refused by the rules above. No IN transfer
    // follows because a speed setting sends no answer.
    EXPECT_EQ(board.stufe, 3) << "a speed has no answer";
    ASSERT_EQ(aus("aa 74 85 a0 00 10 55 66 75 00"), UsbFehler::Keiner);
    // One status of 1 for each of the five bytes after 85. This writes 0x55 at 0x10 and 0x66 at
    // 0x11.
    EXPECT_EQ(ein(), (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
    // While it writes, the chip refuses its address; the same write done again
    // whole is no fault.
    ASSERT_EQ(aus("aa 74 83 a0 00 20 75 00"), UsbFehler::Keiner);
    // Three zero statuses, because the chip is still busy with the previous write.
    EXPECT_EQ(ein(), (std::vector<std::uint8_t>{0, 0, 0}));
    // 10 ms on the test clock lets the write cycle end, so the retry is acknowledged.
    uhr.vorstellen(std::chrono::milliseconds(10));
    ASSERT_EQ(aus("aa 74 83 a0 00 20 75 00"), UsbFehler::Keiner);
    EXPECT_EQ(ein(), (std::vector<std::uint8_t>{1, 1, 1}));
    // Lets the second write's cycle end before the read addresses the chip.
    uhr.vorstellen(std::chrono::milliseconds(10));
    // A read across two packets: the data follow the statuses of their own
    // packet.
    ASSERT_EQ(aus("aa 74 83 a0 00 10 74 81 a1 c1 00"), UsbFehler::Keiner);
    // Statuses for a0 00 10 and for a1 after the repeated start, then c1 yields the byte at 0x10.
    EXPECT_EQ(ein(), (std::vector<std::uint8_t>{1, 1, 1, 1, 0x55}));
    ASSERT_EQ(aus("aa c0 75 00"), UsbFehler::Keiner);
    // The bare c0 in the next packet reads the last byte, 0x66 from 0x11, ending the read before
    // the stop.
    EXPECT_EQ(ein(), std::vector<std::uint8_t>{0x66});
    // Asks the board to accept the whole exchange as successful; any broken rule would now show up
    // in `fehler`.
    board.meldeErfolg();
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
    // Both writes to 0x20 carried no data byte after the address, so the cell stays erased.
    EXPECT_EQ(board.speicher()[0x20], 0xFF);
}

TEST(Ch347Schnittstelle, TheCh347fCarriesI2cOnInterfaceFour)
{
    KunstUhr uhr;
    // The fourth argument gives the board product id 0x55DE instead of the fixture's 0x55DB.
    Ch347Board board{uhr, 1, 7, 0x55DE};
    UsbdevfsBusse busse{&uhr};
    busse.stecke(board);
    auto usb = Usb::neu();
    std::unique_ptr<UsbVerbindung> verbindung;
    ASSERT_EQ(usb->oeffne({1, 7, 0x1A86, 0x55DE}, verbindung), UsbFehler::Keiner);
    // Claiming interface 4 on this product must leave the board with no error, unlike interface 0
    // on the other product.
    EXPECT_EQ(verbindung->belege(4), UsbFehler::Keiner);
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

}  // namespace
}  // namespace varnok::test
