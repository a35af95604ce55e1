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

    std::string oeffnungsFehler(const std::string& device = "ch341")
    {
        try {
            oeffne(device);
        } catch (const GeraeteFehler& e) {
            return e.what();
        }
        ADD_FAILURE() << device << " opened";
        return {};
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
    Ch341Board zweites{uhr, 2, 3};  // plugged in by the tests that want it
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

TEST_F(Ch341, TheSerialDriverLetsGoForTheRunAndGetsTheBoardBack)
{
    anschluss.serienTreiber = true;
    oeffne();
    EXPECT_FALSE(anschluss.serienTreiber);
    geraet.reset();
    EXPECT_TRUE(anschluss.serienTreiber);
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

TEST_F(Ch341, AnEmptySocketIsNoAnswerAndTheRestOfTheStreamStaysUnsent)
{
    board.mitEeprom = false;
    Eeprom& eeprom = offen();
    try {
        eeprom.SchreibeEEPROMByte(0x10, 0x55);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    EXPECT_EQ(board.pakete, Zeilen{"aa 74 80 a0 83 00 10 55 75 00"}) << "a write ends with its stop anyway";
    board.pakete.clear();
    Puffer ziel;
    StillerFortschritt still;
    try {
        eeprom.LeseEEPROM(ziel, still);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    // What was in flight when the missing acknowledge came back, and no more;
    // then the read ends with its unacknowledged byte and a stop.
    ASSERT_LE(board.pakete.size(), Ch341Master::ImFlug + 1);
    EXPECT_EQ(board.pakete.front(), "aa 74 80 a0 82 00 00 00");
    EXPECT_EQ(board.pakete.back(), "aa c0 75 00");
}

TEST_F(Ch341, AChipLeftSendingByACutOffReadLetsGoAtTheNextOpening)
{
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> ziel(300);
    StillerFortschritt still;
    *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});  // all zero: the chip holds SDA low
    anschluss.stummNach = anschluss.urbs + 3;
    EXPECT_THROW(eeprom.leseBereich(0, ziel.data(), ziel.size(), still), BusFehler);
    geraet.reset();
    anschluss.stummNach = -1;  // the board answers again, the chip kept its power

    Eeprom& wieder = offen();
    wieder.pruefeAdapter();
    EXPECT_NO_THROW(wieder.SchreibeEEPROMByte(0x40, 0x41));
    EXPECT_EQ(board.speicher()[0x40], 0x41);
}

TEST_F(Ch341, AnAnswerThatCameTooLateIsNotTakenForTheNextCommands)
{
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    auto inhalt = board.eeprom->speicher();
    for (std::size_t a = 0; a < inhalt.size(); ++a)
        inhalt[a] = static_cast<std::uint8_t>(a * 5 + 1);
    *board.eeprom = Eeprom24c256(inhalt);
    std::vector<std::uint8_t> ziel(4);
    StillerFortschritt still;
    anschluss.spaetBei = anschluss.urbs;  // the answer to the read's first packet
    EXPECT_THROW(eeprom.leseBereich(0x100, ziel.data(), ziel.size(), still), BusFehler);
    erwarteNurUngeleseneAntwort();

    // The next command checks the adapter first, as every command does.
    eeprom.pruefeAdapter();
    eeprom.leseBereich(0x200, ziel.data(), ziel.size(), still);
    EXPECT_TRUE(std::equal(ziel.begin(), ziel.end(), inhalt.begin() + 0x200));
    EXPECT_EQ(board.speicher(), inhalt) << "the address write that was cut off wrote nothing";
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

struct UsbFall {
    const char* name;
    int UsbdevfsAnschluss::*knopf;
    std::vector<const char*> imText;
};

class Ch341Usb : public Ch341, public ::testing::WithParamInterface<UsbFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ch341Usb,
    ::testing::Values(UsbFall{"Abgezogen", &UsbdevfsAnschluss::abziehenNach,
                              {"CH341A ch341:1-7 ist nicht mehr da (abgezogen?)", "abgebrochen"}},
                      UsbFall{"Zeitueberschreitung", &UsbdevfsAnschluss::stummNach,
                              {"CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung", "einstecken"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch341Usb, AFailureInTheMiddleEndsTheCommandWithTheReason)
{
    const auto& f = GetParam();
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    anschluss.*f.knopf = anschluss.urbs + 3;
    try {
        eeprom.schreibeSeite(0x0200, seite.data(), seite.size());
        FAIL();
    } catch (const BusFehler& e) {
        for (const char* teil : f.imText)
            EXPECT_NE(std::string(e.what()).find(teil), std::string::npos) << e.what();
        EXPECT_EQ(e.ort().geraet, "ch341:1-7");
    }
    geraet.reset();
    EXPECT_FALSE(anschluss.belegt);
}

struct OeffnenFall {
    const char* name;
    const char* device;
    void (*richte)(UsbdevfsBusse& busse, Ch341Board& board, UsbdevfsAnschluss& anschluss);
    std::vector<const char*> imText;
};

class Ch341Oeffnen : public Ch341, public ::testing::WithParamInterface<OeffnenFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ch341Oeffnen,
    ::testing::Values(
        OeffnenFall{"KeinBoard", "ch341", [](UsbdevfsBusse& u, Ch341Board& b, UsbdevfsAnschluss&) { u.ziehe(b); },
                    {"kein CH341A-Programmer (USB-Kennung 1a86:5512) gefunden", "eingesteckt?"}},
        OeffnenFall{"AndereNummer", "ch341:1-9", [](UsbdevfsBusse&, Ch341Board&, UsbdevfsAnschluss&) {},
                    {"ch341:1-9", "eingesteckt?", "gefunden sind: ch341:1-7"}},
        OeffnenFall{"KeinZugriff", "ch341",
                    [](UsbdevfsBusse& u, Ch341Board& b, UsbdevfsAnschluss&) { u.verweigereZugriff(b); },
                    {"ch341:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-ch341.rules",
                     "udevadm control --reload", "plugdev"}},
        OeffnenFall{"TreiberLaesstNichtLos", "ch341",
                    [](UsbdevfsBusse&, Ch341Board&, UsbdevfsAnschluss& a) {
                        a.serienTreiber = true;
                        a.treiberLaesstLos = false;
                    },
                    {"serielle Kerneltreiber ch341", "sudo modprobe -r ch341"}},
        OeffnenFall{"StummBeimEinstellen", "ch341:1-7",
                    [](UsbdevfsBusse&, Ch341Board&, UsbdevfsAnschluss& a) { a.stummNach = 0; },
                    {"Zeitüberschreitung"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch341Oeffnen, RefusalNamesTheBoardTheReasonAndTheFixAndLeavesItAsItWas)
{
    const auto& f = GetParam();
    kurzeWartezeit();
    f.richte(busse, board, anschluss);
    const bool treiber = anschluss.serienTreiber;
    const std::string text = oeffnungsFehler(f.device);
    for (const char* teil : f.imText)
        EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
    EXPECT_FALSE(anschluss.belegt);
    EXPECT_FALSE(anschluss.belegt);
    EXPECT_EQ(anschluss.serienTreiber, treiber);
}

TEST_F(Ch341, ASecondProgramOnTheSameBoardIsRefusedWhileTheFirstGoesOn)
{
    Eeprom& erstes = offen();
    auto zweites = std::move(geraet);
    const std::string text = oeffnungsFehler();
    EXPECT_NE(text.find("ch341:1-7 lässt sich nicht belegen: Gerät oder Ressource belegt"), std::string::npos) << text;
    EXPECT_NE(text.find("das Programm beenden"), std::string::npos) << text;
    EXPECT_NO_THROW(erstes.SchreibeEEPROMByte(0x20, 0x21));
    EXPECT_EQ(board.speicher()[0x20], 0x21);
}

TEST_F(Ch341, ChoosesAmongBoardsByBusAndDeviceAndIgnoresOtherUsbDevices)
{
    busse.steckeFremdes(1, 2, 0x046D, 0xC077);  // a mouse
    busse.steckeFremdes(2, 1, 0x1A86, 0x7523);  // a CH340 serial adapter
    const UsbdevfsAnschluss& dort = busse.stecke(zweites);
    oeffne("ch341:1-7");
    EXPECT_TRUE(anschluss.belegt);
    EXPECT_FALSE(dort.belegt);
    geraet.reset();
    // libusb lists the last one sysfs names first.
    oeffne("ch341");
    EXPECT_TRUE(dort.belegt) << "the first one found";
}

TEST(Ch341Angabe, BusAndDeviceAsLsusbCountsThem)
{
    EXPECT_EQ(Geraeteangabe::lies("ch341:1-7").text(), "ch341:1-7");
    EXPECT_EQ(Geraeteangabe::lies("ch341:12-127").text(), "ch341:12-127");
    EXPECT_EQ(Geraeteangabe::lies("ch341").text(), "ch341");
    for (const char* falsch : {"ch341:x", "ch341:1-", "ch341:-7", "ch341:1-7-2", "ch341:1-128", "ch341:0-3"}) {
        try {
            Geraeteangabe::lies(falsch);
            ADD_FAILURE() << falsch;
        } catch (const GeraeteFehler& e) {
            EXPECT_NE(std::string(e.what()).find("etwa ch341:1-7"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace varnok::test
