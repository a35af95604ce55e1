// The CH341A adapter against the emulated board under the real libusb: the
// command stream, the driver's operations through it, and every way opening
// and USB can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <sstream>
#include <vector>

#include "adapter/ch341master.h"
#include "geraet/geraet.h"
#include "bus/busfehler.h"
#include "doubles/ch341emulator.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom_umgebung.h"
#include "doubles/hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

class Ch341 : public ::testing::Test {
protected:
    Ch341() : anschluss(busse.stecke(board)) {}

    // libusb's time-outs run on the real clock: a test that waits for one
    // makes it short.
    void kurzeWartezeit() { usb = Usb::neu(KurzMs); }

    // Opens what --device names on the emulated bus; throws as the program sees it.
    void oeffne(const std::string& device = "ch341", const std::optional<std::string>& takt = std::nullopt)
    {
        geraet = Geraet::oeffne(Geraeteangabe::lies(device), {QString(), takt}, std::make_unique<UhrVerweis>(uhr),
                                Hardwarezugang{system, *usb});
    }

    // Opens, then forgets what the opening sent.
    Eeprom& offen()
    {
        oeffne();
        board.pakete.clear();
        return geraet->eeprom();
    }

    // The packets in flight behind an answer that is late reach the chip
    // with it unread, and the chip refuses them: that and nothing else.
    void erwarteNurUngeleseneAntwort()
    {
        for (const auto& f : board.fehler)
            EXPECT_EQ(f.rfind("new OUT while answers of the last one are unread: ", 0), 0u) << f;
        board.fehler.clear();
    }

    void TearDown() override { EXPECT_EQ(board.fehler, Zeilen{}) << "the chip would not have understood this"; }

    static constexpr unsigned KurzMs = 40;

    KunstUhr uhr;
    FakeSystem system;
    Ch341Board board{uhr, 1, 7};
    UsbdevfsBusse busse{&uhr};
    UsbdevfsAnschluss& anschluss;
    std::unique_ptr<Usb> usb = Usb::neu();
    std::unique_ptr<Geraet> geraet;
};

TEST_F(Ch341, OpensClaimsSetsTheClockAndReleasesAtTheEnd)
{
    oeffne();
    EXPECT_EQ(board.pakete, Zeilen{"aa 61 c0 74 c0 75 00"}) << "100 kHz, nine clocks, a start, nine clocks, a stop";
    EXPECT_TRUE(anschluss.belegt);
    geraet.reset();
    EXPECT_FALSE(anschluss.belegt);
}

TEST_F(Ch341, TheClockAskedFor)
{
    const std::pair<const char*, int> faelle[] = {{"20k", 0}, {"100k", 1}, {"400k", 2}, {"750k", 3}};
    for (const auto& [takt, stufe] : faelle) {
        oeffne("ch341", takt);
        EXPECT_EQ(board.stufe, stufe) << takt;
        geraet.reset();
    }
    try {
        oeffne("ch341", "1M");
        FAIL();
    } catch (const GeraeteFehler& e) {
        EXPECT_NE(std::string(e.what()).find("Möglich sind: 20k, 100k, 400k, 750k."), std::string::npos) << e.what();
    }
}

TEST_F(Ch341, ByteWriteAsksForTheAddressAcknowledgeOnlyThenTheFixedWaits)
{
    Eeprom& eeprom = offen();
    const auto vorher = uhr.tickMs();
    eeprom.SchreibeEEPROMByte(0x1234, 0x1D);
    EXPECT_EQ(board.pakete, Zeilen{"aa 74 80 a0 83 12 34 1d 75 00"});
    EXPECT_GE(uhr.tickMs() - vorher, 12u) << "three waits of more than 3 ms";
    EXPECT_EQ(board.speicher()[0x1234], 0x1D);
}

TEST_F(Ch341, PageWriteGoesOutInFullPacketsThenPollsUntilTheChipIsDone)
{
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64);
    for (int i = 0; i < 64; ++i)
        seite[i] = static_cast<std::uint8_t>(0xC0 ^ i);
    eeprom.schreibeSeite(0x0100, seite.data(), seite.size());

    EXPECT_TRUE(std::equal(seite.begin(), seite.end(), board.eeprom->speicher().begin() + 0x100))
        << "written once the polls are answered, without waiting further";
    // The address with its acknowledge, then the two address bytes and the
    // data as many to a command as the packet holds.
    ASSERT_GE(board.pakete.size(), 4u);
    EXPECT_EQ(board.pakete[0].substr(0, 26), "aa 74 80 a0 9a 01 00 c0 c1");
    EXPECT_EQ(board.pakete[1].substr(0, 8), "aa 9d d8");
    EXPECT_EQ(board.pakete[2], "aa 8b f5 f6 f7 f8 f9 fa fb fc fd fe ff 75 00");
    const auto polls = static_cast<std::ptrdiff_t>(board.pakete.size() - 3);
    EXPECT_GT(polls, 1) << "the chip was busy for more than one poll";
    EXPECT_EQ(std::count(board.pakete.begin() + 3, board.pakete.end(), "aa 74 80 a0 75 00"), polls);
}

TEST_F(Ch341, ReadsInFullPacketsWithTheLastByteAloneUnacknowledged)
{
    Eeprom& eeprom = offen();
    auto inhalt = board.eeprom->speicher();
    for (std::size_t a = 0; a < inhalt.size(); ++a)
        inhalt[a] = static_cast<std::uint8_t>((a * 7 + 3) % 251);
    *board.eeprom = Eeprom24c256(inhalt);

    std::vector<std::uint8_t> ziel(40, 0xEE);
    FortschrittsProtokoll fortschritt;
    eeprom.leseBereich(0x0FF0, ziel.data(), 39, fortschritt);

    EXPECT_TRUE(std::equal(ziel.begin(), ziel.begin() + 39, inhalt.begin() + 0x0FF0));
    EXPECT_EQ(ziel[39], 0xEE);
    // The address, one acknowledge a packet: the write of the address
    // counter, then the read's address with as many bytes as the packet's
    // answer holds, then the rest and the last one alone.
    EXPECT_EQ(board.pakete, (Zeilen{"aa 74 80 a0 82 0f f0 00", "aa 74 80 a1 df 00", "aa c7 c0 75 00"}));
    std::vector<int> positionen(39);
    std::iota(positionen.begin(), positionen.end(), 0);
    EXPECT_EQ(fortschritt.positionen, positionen);
    EXPECT_EQ(fortschritt.nachrichten, 39);

    Puffer ganz;
    StillerFortschritt still;
    eeprom.LeseEEPROM(ganz, still);
    EXPECT_TRUE(std::equal(inhalt.begin(), inhalt.end(), ganz.begin()));
}

// A packet as a reader of the protocol description sees it, apart from the emulator's own reading.
struct Paketbild {
    std::size_t laenge = 0;
    bool stromBefehl = false;  // AA first
    bool ende = false;         // the commands end with 00
    int quittungen = 0;        // status-returning single-byte writes
};

Paketbild zerlege(const std::string& hex)
{
    std::vector<unsigned> b;
    std::istringstream text(hex);
    for (unsigned wert = 0; text >> std::hex >> wert;)
        b.push_back(wert);
    Paketbild bild;
    bild.laenge = b.size();
    bild.stromBefehl = !b.empty() && b[0] == 0xAA;
    for (std::size_t i = 1; i < b.size() && !bild.ende; ++i) {
        bild.ende = b[i] == 0x00;
        if ((b[i] & 0xC0) == 0x80) {
            bild.quittungen += (b[i] & 0x3F) == 0;
            i += std::max(1u, b[i] & 0x3F);
        }
    }
    return bild;
}

TEST_F(Ch341, AFullWriteAReadAndThePollsGoOnePacketARequestOneStatusAtMostEachEnded)
{
    Eeprom& eeprom = offen();
    const int m = 1259;  // the longest list: every page of the device
    auto bild = std::make_unique<Puffer>();
    for (std::size_t a = 0; a < bild->size(); ++a)
        (*bild)[a] = static_cast<std::uint8_t>(a * 13 + a / 256);
    StillerFortschritt still;
    uebertrageSchnell(eeprom, *bild, m, still, Seitenwahl::Alle);
    auto gelesen = std::make_unique<Puffer>();
    eeprom.LeseEEPROM(*gelesen, still);
    const int ende = SatzLaenge * (m + 1) + 1;
    EXPECT_TRUE(std::equal(bild->begin(), bild->begin() + ende, gelesen->begin()));

    EXPECT_GT(std::count(board.pakete.begin(), board.pakete.end(), "aa 74 80 a0 75 00"), 512) << "polls";
    for (const auto& paket : board.pakete) {
        const Paketbild p = zerlege(paket);
        ASSERT_LE(p.laenge, ch341::PaketGroesse) << paket;
        ASSERT_TRUE(p.stromBefehl) << paket;
        ASSERT_TRUE(p.ende) << paket;
        ASSERT_LE(p.quittungen, 1) << paket;
    }
}

TEST_F(Ch341, APageCutOffIsNotCommittedByTheNextCommand)
{
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    anschluss.spaetBei = anschluss.urbs;  // the answer to the page's first packet
    EXPECT_THROW(eeprom.schreibeSeite(0x0200, seite.data(), seite.size()), BusFehler);
    erwarteNurUngeleseneAntwort();

    // The chip was left taking bytes: freeing the bus must not end that with a stop.
    eeprom.pruefeAdapter();
    Eeprom24c256::Speicher leer;
    leer.fill(0xFF);
    EXPECT_EQ(board.speicher(), leer);
    EXPECT_EQ(board.eeprom->schreibzyklen(), 0u);
}

TEST_F(Ch341, AChipThatStopsAnsweringInAPageIsCaughtByThePolls)
{
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    board.eepromStummNach = board.transfers + 2;  // after the first packet and its answer
    try {
        eeprom.schreibeSeite(0x0200, seite.data(), seite.size());
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    ASSERT_GT(board.pakete.size(), 3u);
    EXPECT_EQ(board.pakete.back(), "aa 74 80 a0 75 00") << "the page, then polls until the limit";
    EXPECT_EQ(board.speicher()[0x0200], 0xFF);
}

}  // namespace
}  // namespace varnok::test
