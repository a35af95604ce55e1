// The emulated CH341A board itself: what it refuses, and what USB costs on it.
// The adapter's tests trust both, so both are shown here without the adapter.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/ch341emulator.h"

namespace varnok::test {
namespace {

// Parses whitespace-separated hex tokens up to the first one that is not hex, e.g. "aa 74" gives
// {0xAA, 0x74}; each value keeps only its low byte.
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
class Ch341Emulator : public ::testing::Test {
protected:
    // Plugs the board in at bus 1, device 7, opens it by that position and its vendor and product
    // IDs, and claims it with belege(0); any failure ends the test before its body runs.
    void SetUp() override
    {
        busse.stecke(board);
        ASSERT_EQ(usb->oeffne({1, 7, 0x1A86, 0x5512}, verbindung), UsbFehler::Keiner);
        ASSERT_EQ(verbindung->belege(0), UsbFehler::Keiner);
    }

    // Sends one packet to OUT endpoint 0x02 with a timeout of 1000; the count of bytes moved is
    // not checked.
    UsbFehler aus(const std::vector<std::uint8_t>& paket)
    {
        std::size_t bewegt = 0;
        return verbindung->schreibe(0x02, paket.data(), paket.size(), bewegt, 1000);
    }
    std::vector<std::uint8_t> ein()
    {
        // Reads at most one 32-byte packet from IN endpoint 0x82 and trims it to what arrived.
        std::vector<std::uint8_t> antwort(32);
        std::size_t bewegt = 0;
        EXPECT_EQ(verbindung->lese(0x82, antwort.data(), antwort.size(), bewegt, 1000), UsbFehler::Keiner);
        antwort.resize(bewegt);
        return antwort;
    }

    KunstUhr uhr;
    Ch341Board board{uhr, 1, 7};
    UsbdevfsBusse busse{&uhr};
    std::unique_ptr<Usb> usb = Usb::neu();
    std::unique_ptr<UsbVerbindung> verbindung;
};

// One packet of a refusal case, and whether its answer is read before the next.
struct Schritt {
    std::string paket;
    // Reading the answer lets the next packet pass the rule against unread answers, so only the
    // last step is refused.
    bool antwortLesen;
};

struct Verweigerung {
    const char* name;
    std::vector<Schritt> schritte;  // the last one is refused
    const char* regel;
};

class Ch341Verweigert : public Ch341Emulator, public ::testing::WithParamInterface<Verweigerung> {};

// The case name becomes the test name; the expected board error is the rule, ": " and the refused
// packet's text exactly as written in this table, so its spacing and lower case matter.
INSTANTIATE_TEST_SUITE_P(
    Regeln, Ch341Verweigert,
    ::testing::Values(
        Verweigerung{"OhneAA", {{"74 80 a0 75 00", false}}, "packet not starting with AA"},
        Verweigerung{"ZweiPaketeInEinerAnfrage",
                     {{"aa 74 80 a0 75 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                       "aa 75 00",
                       false}},
                     "request longer than one 32-byte packet"},
        Verweigerung{"OhneEnde", {{"aa 74 80 a0 75", false}}, "commands with no 00 end"},
        Verweigerung{"Voll32OhneEnde",
                     {{"aa 74 80 a0 9a 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 75",
                       false}},
                     "commands with no 00 end"},
        Verweigerung{"ZweiQuittungen", {{"aa 74 80 a0 80 00 80 10 75 00", false}},
                     "more than one status-returning command in a packet"},
        Verweigerung{"Mehr32Antworten", {{"aa 74 80 a1 e0 c0 75 00", false}},
                     "more than 32 answer bytes asked by one request"},
        Verweigerung{"LesenMitStoppBeendet", {{"aa 74 80 a1 c4 75 00", false}}, "a read ended without a bare C0"},
        Verweigerung{"LesenImNaechstenPaketMitStartBeendet",
                     {{"aa 74 80 a1 c4 00", true}, {"aa 74 80 a0 75 00", false}}, "a read ended without a bare C0"},
        Verweigerung{"Verzoegerung", {{"aa 74 80 a0 41 75 00", false}}, "unknown command 41"},
        Verweigerung{"EinLaengerAlsPaket", {{"aa e1 00", false}}, "unknown command e1"},
        Verweigerung{"AntwortUngelesen", {{"aa 74 80 a0 75 00", false}, {"aa 74 80 a0 75 00", false}},
                     "new OUT while answers of the last one are unread"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch341Verweigert, TheChipRefusesItWithThePacketInTheMessage)
{
    const auto& fall = GetParam();
    for (const auto& schritt : fall.schritte) {
        ASSERT_EQ(aus(bytes(schritt.paket)), UsbFehler::Keiner);
        if (schritt.antwortLesen)
            ein();
    }
    // board.fehler must hold exactly one entry, so every step before the last has to pass
    // unrefused.
    EXPECT_EQ(board.fehler, std::vector<std::string>{std::string(fall.regel) + ": " + fall.schritte.back().paket});
}

TEST_F(Ch341Emulator, TheCommonSubsetPasses)
{
    // An address acknowledged, a write without status, a read ended with a bare C0.
    ASSERT_EQ(aus(bytes("aa 74 80 a0 83 00 10 55 75 00")), UsbFehler::Keiner);
    // Each packet's answer is read before the next is sent, as the AntwortUngelesen case shows the
    // board demands.
    EXPECT_EQ(ein(), std::vector<std::uint8_t>{0x00});
    uhr.vorstellen(std::chrono::milliseconds(10));
    ASSERT_EQ(aus(bytes("aa 74 80 a0 82 00 10 00")), UsbFehler::Keiner);
    EXPECT_EQ(ein(), std::vector<std::uint8_t>{0x00});
    ASSERT_EQ(aus(bytes("aa 74 80 a1 c1 c0 75 00")), UsbFehler::Keiner);
    EXPECT_EQ(ein(), (std::vector<std::uint8_t>{0x00, 0x55, 0xFF}));
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

// Sends `anzahl` acknowledge polls, each answered.
class Polls final : public UsbFolge {
public:
    explicit Polls(std::size_t anzahl) : offen_(anzahl) {}
    bool naechste(UsbAnfrage& anfrage) override
    {
        // naechste hands out one poll per call and returns false once `anzahl` have been handed
        // out, which ends the sequence.
        if (offen_ == 0)
            return false;
        --offen_;
        anfrage.aus = bytes("aa 74 80 a0 75 00");
        anfrage.einPlatz = 32;
        return true;
    }
    bool erledigt(const UsbAnfrage& anfrage) override
    {
        // Adds up the answer bytes of each finished poll; the test expects this to equal the poll
        // count, so each answer is one byte.
        antworten += anfrage.ein.size();
        return true;
    }
    std::size_t antworten = 0;

private:
    std::size_t offen_;
};

TEST_F(Ch341Emulator, RequestsInFlightOverlapButEachStillCostsItsRoundTrip)
{
    // r is the round trip in nanoseconds; draht is what one poll costs beyond it and must be
    // positive.
    const std::int64_t r = 1'000'000;
    const auto dauer = [&](std::size_t anzahl, std::size_t imFlug) {
        const std::int64_t vorher = uhr.nanos();
        Polls polls(anzahl);
        EXPECT_EQ(verbindung->frage(0x02, 0x82, polls, imFlug, 1000), UsbFehler::Keiner);
        EXPECT_EQ(polls.antworten, anzahl);
        return uhr.nanos() - vorher;
    };
    const std::int64_t draht = dauer(1, 1) - r;
    ASSERT_GT(draht, 0);
    // With one request in flight, each poll pays its own round trip. With eight in flight, the
    // round trip is paid once, so eight polls cost r + 8 × draht instead of 8 × r + 8 × draht.
    EXPECT_EQ(dauer(8, 1), 8 * (r + draht)) << "one after the other";
    EXPECT_EQ(dauer(8, 8), r + 8 * draht) << "the board works through them back to back";

    // Half the round trip on the way out, half with the answer.
    const std::int64_t vorher = uhr.nanos();
    // A single OUT returns after half the round trip; reading the answer adds the other half and
    // the wire time, the same r + draht as one poll through frage.
    ASSERT_EQ(aus(bytes("aa 74 80 a0 75 00")), UsbFehler::Keiner);
    EXPECT_EQ(uhr.nanos() - vorher, r / 2);
    ein();
    EXPECT_EQ(uhr.nanos() - vorher, r + draht);

    // Only the round trip changes and the draht measured above still applies, so one poll costs
    // 125000 + draht.
    board.rundreise = std::chrono::microseconds(125);
    EXPECT_EQ(dauer(1, 1), 125'000 + draht) << "adjustable";
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

}  // namespace
}  // namespace varnok::test
