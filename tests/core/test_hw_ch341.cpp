// The CH341A adapter against the emulated board: the command stream, the
// driver's operations through it, and every way opening and USB can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "adapter/ch341master.h"
#include "geraet/geraet.h"
#include "bus/busfehler.h"
#include "doubles/ch341emulator.h"
#include "eeprom/eeprom.h"
#include "eeprom_umgebung.h"
#include "hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

class Ch341 : public ::testing::Test {
protected:
    Ch341() { usb.boards = {&board}; }

    // Opens what --device names on the emulated bus; throws as the program sees it.
    void oeffne(const std::string& device = "ch341", const std::string& takt = {})
    {
        geraet = Geraet::oeffne(Geraeteangabe::lies(device), {QString(), takt}, std::make_unique<UhrVerweis>(uhr),
                                Hardwarezugang{system, usb});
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

    void TearDown() override { EXPECT_EQ(board.fehler, Zeilen{}) << "the chip would not have understood this"; }

    KunstUhr uhr;
    FakeSystem system;
    EmulierterUsb usb;
    Ch341Board board{uhr, 1, 7};
    std::unique_ptr<Geraet> geraet;
};

TEST_F(Ch341, OpensClaimsSetsTheClockAndReleasesAtTheEnd)
{
    oeffne();
    EXPECT_EQ(board.pakete, Zeilen{"aa 61 c0 75 00"}) << "100 kHz, nine clocks and a stop";
    EXPECT_NE(board.belegtVon, nullptr);
    geraet.reset();
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(usb.offen, 0);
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
    board.serienTreiber = true;
    oeffne();
    EXPECT_FALSE(board.serienTreiber);
    geraet.reset();
    EXPECT_TRUE(board.serienTreiber);
}

TEST_F(Ch341, ByteWriteIsOneStreamEveryByteAcknowledgedThenTheFixedWaits)
{
    Eeprom& eeprom = offen();
    const auto vorher = uhr.tickMs();
    eeprom.SchreibeEEPROMByte(0x1234, 0x1D);
    EXPECT_EQ(board.pakete, Zeilen{"aa 74 80 a0 80 12 80 34 80 1d 75 00"});
    EXPECT_GE(uhr.tickMs() - vorher, 12u) << "three waits of more than 3 ms";
    EXPECT_EQ(board.speicher()[0x1234], 0x1D);
}

TEST_F(Ch341, PageWritePollsUntilTheChipIsDoneAndNoPacketIsTooLong)
{
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64);
    for (int i = 0; i < 64; ++i)
        seite[i] = static_cast<std::uint8_t>(0xC0 ^ i);
    eeprom.schreibeSeite(0x0100, seite.data(), seite.size());

    EXPECT_TRUE(std::equal(seite.begin(), seite.end(), board.eeprom->speicher().begin() + 0x100))
        << "written once the polls are answered, without waiting further";
    const std::string poll = "aa 74 80 a0 75 00";
    const auto erste = std::find(board.pakete.begin(), board.pakete.end(), poll);
    // 3 address bytes and 64 data bytes, two stream bytes each, 15 to a packet.
    EXPECT_EQ(erste - board.pakete.begin(), 5);
    EXPECT_GT(board.pakete.end() - erste, 1) << "the chip was busy for more than one poll";
    EXPECT_EQ(std::count(erste, board.pakete.end(), poll), board.pakete.end() - erste);
    for (const auto& p : board.pakete)
        EXPECT_LE(p.size(), 32u * 3 - 1) << p;
}

TEST_F(Ch341, ReadsEveryByteWithTheLastOneUnacknowledged)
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
    // The address, then 38 acknowledged bytes (as many as the first packet's
    // answer holds, and the rest) and the last one alone.
    EXPECT_EQ(board.pakete, (Zeilen{"aa 74 80 a0 80 0f 80 f0 74 80 a1 dc 00", "aa ca c0 75 00"}));
    std::vector<int> positionen(39);
    std::iota(positionen.begin(), positionen.end(), 0);
    EXPECT_EQ(fortschritt.positionen, positionen);
    EXPECT_EQ(fortschritt.nachrichten, 39);

    Puffer ganz;
    StillerFortschritt still;
    eeprom.LeseEEPROM(ganz, still);
    EXPECT_TRUE(std::equal(inhalt.begin(), inhalt.end(), ganz.begin()));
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
    Puffer ziel;
    StillerFortschritt still;
    try {
        eeprom.LeseEEPROM(ziel, still);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    // A write ends with its stop anyway; the read's first packet carries its
    // address, and nothing follows it but a stop.
    EXPECT_EQ(board.pakete, (Zeilen{"aa 74 80 a0 80 00 80 10 80 55 75 00",
                                    "aa 74 80 a0 80 00 80 00 74 80 a1 dc 00",
                                    "aa 75 00"}));
}

TEST_F(Ch341, AChipLeftSendingByACutOffReadLetsGoAtTheNextOpening)
{
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> ziel(300);
    StillerFortschritt still;
    *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});  // all zero: the chip holds SDA low
    board.zeitNach = board.transfers + 3;
    EXPECT_THROW(eeprom.leseBereich(0, ziel.data(), ziel.size(), still), BusFehler);
    geraet.reset();
    board.zeitNach = -1;  // the board answers again, the chip kept its power

    Eeprom& wieder = offen();
    wieder.pruefeAdapter();
    EXPECT_NO_THROW(wieder.SchreibeEEPROMByte(0x40, 0x41));
    EXPECT_EQ(board.speicher()[0x40], 0x41);
}

TEST_F(Ch341, AnAnswerThatCameTooLateIsNotTakenForTheNextCommands)
{
    Eeprom& eeprom = offen();
    auto inhalt = board.eeprom->speicher();
    for (std::size_t a = 0; a < inhalt.size(); ++a)
        inhalt[a] = static_cast<std::uint8_t>(a * 5 + 1);
    *board.eeprom = Eeprom24c256(inhalt);
    std::vector<std::uint8_t> ziel(4);
    StillerFortschritt still;
    board.spaetBei = board.transfers + 1;  // the answer to the read's first packet
    EXPECT_THROW(eeprom.leseBereich(0x100, ziel.data(), ziel.size(), still), BusFehler);

    // The next command checks the adapter first, as every command does.
    eeprom.pruefeAdapter();
    eeprom.leseBereich(0x200, ziel.data(), ziel.size(), still);
    EXPECT_TRUE(std::equal(ziel.begin(), ziel.end(), inhalt.begin() + 0x200));
}

TEST_F(Ch341, AChipThatStopsAnsweringInAPageFailsThePage)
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
    EXPECT_EQ(board.pakete.size(), 3u) << "the first part, the one not acknowledged, then a stop";
    EXPECT_EQ(board.pakete.back(), "aa 75 00");
    EXPECT_EQ(board.speicher()[0x0200], 0xFF);
}

struct UsbFall {
    const char* name;
    int Ch341Board::*knopf;
    std::vector<const char*> imText;
};

class Ch341Usb : public Ch341, public ::testing::WithParamInterface<UsbFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ch341Usb,
    ::testing::Values(UsbFall{"Abgezogen", &Ch341Board::abziehenNach,
                              {"CH341A ch341:1-7 ist nicht mehr da (abgezogen?)", "abgebrochen"}},
                      UsbFall{"Zeitueberschreitung", &Ch341Board::zeitNach,
                              {"CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung", "einstecken"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch341Usb, AFailureInTheMiddleEndsTheCommandWithTheReason)
{
    const auto& f = GetParam();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    board.*f.knopf = board.transfers + 3;
    try {
        eeprom.schreibeSeite(0x0200, seite.data(), seite.size());
        FAIL();
    } catch (const BusFehler& e) {
        for (const char* teil : f.imText)
            EXPECT_NE(std::string(e.what()).find(teil), std::string::npos) << e.what();
    }
    geraet.reset();
    EXPECT_EQ(usb.offen, 0);
}

struct OeffnenFall {
    const char* name;
    const char* device;
    void (*richte)(Ch341Board& board, EmulierterUsb& usb);
    std::vector<const char*> imText;
};

class Ch341Oeffnen : public Ch341, public ::testing::WithParamInterface<OeffnenFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ch341Oeffnen,
    ::testing::Values(
        OeffnenFall{"KeinBoard", "ch341", [](Ch341Board&, EmulierterUsb& u) { u.boards.clear(); },
                    {"kein CH341A-Programmer (USB-Kennung 1a86:5512) gefunden", "eingesteckt?"}},
        OeffnenFall{"AndereNummer", "ch341:1-9", [](Ch341Board&, EmulierterUsb&) {},
                    {"ch341:1-9", "eingesteckt?", "gefunden sind: ch341:1-7"}},
        OeffnenFall{"KeinZugriff", "ch341", [](Ch341Board& b, EmulierterUsb&) { b.zugriff = false; },
                    {"ch341:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-ch341.rules",
                     "udevadm control --reload", "plugdev"}},
        OeffnenFall{"TreiberLaesstNichtLos", "ch341",
                    [](Ch341Board& b, EmulierterUsb&) {
                        b.serienTreiber = true;
                        b.treiberLaesstLos = false;
                    },
                    {"serielle Kerneltreiber ch341", "sudo modprobe -r ch341"}},
        OeffnenFall{"UsbNichtLesbar", "ch341",
                    [](Ch341Board&, EmulierterUsb& u) { u.aufzaehlen = UsbFehler::Sonstiger; },
                    {"USB-Geräte lassen sich nicht aufzählen"}},
        OeffnenFall{"StummBeimEinstellen", "ch341:1-7",
                    [](Ch341Board& b, EmulierterUsb&) { b.zeitNach = 0; }, {"Zeitüberschreitung"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ch341Oeffnen, RefusalNamesTheBoardTheReasonAndTheFixAndLeavesItAsItWas)
{
    const auto& f = GetParam();
    f.richte(board, usb);
    const bool treiber = board.serienTreiber;
    const std::string text = oeffnungsFehler(f.device);
    for (const char* teil : f.imText)
        EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
    EXPECT_EQ(usb.offen, 0);
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(board.serienTreiber, treiber);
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
    Ch341Board zweites{uhr, 2, 3};
    usb.andere = {{1, 2, 0x046D, 0xC077}, {2, 1, 0x1A86, 0x7523}};  // a mouse, a CH340 serial adapter
    usb.boards = {&board, &zweites};
    oeffne("ch341:2-3");
    EXPECT_NE(zweites.belegtVon, nullptr);
    EXPECT_EQ(board.belegtVon, nullptr);
    geraet.reset();
    oeffne("ch341");
    EXPECT_NE(board.belegtVon, nullptr) << "the first one found";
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
