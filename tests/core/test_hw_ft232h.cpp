// The FT232H adapter against the emulated chip: the driver's operations
// through it at every clock, the requests it makes, and every way opening
// and USB can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "adapter/geraetearten.h"
#include "adapter/ft232hmaster.h"
#include "bus/busfehler.h"
#include "doubles/ch341emulator.h"
#include "doubles/ft232hemulator.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom_umgebung.h"
#include "hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

class Ft232h : public ::testing::Test {
protected:
    explicit Ft232h(std::uint16_t produkt = 0x6014) : board(uhr, 1, 7, produkt) { zugang.boards = {&board}; }

    void oeffne(const std::string& rest = {}, const std::string& takt = {})
    {
        eeprom.reset();
        master.reset();
        master = std::make_unique<Ft232hMaster>(zugang, rest, takt, uhr);
        eeprom = std::make_unique<Eeprom>(*master);
    }

    // Opens, then forgets what the opening sent.
    Eeprom& offen(const std::string& takt = {})
    {
        oeffne({}, takt);
        board.anfragen.clear();
        return *eeprom;
    }

    std::string oeffnungsFehler(const std::string& rest = {})
    {
        try {
            oeffne(rest);
        } catch (const GeraeteFehler& e) {
            return e.what();
        }
        ADD_FAILURE() << rest << " opened";
        return {};
    }

    void fuelle(int faktor)
    {
        auto inhalt = board.eeprom->speicher();
        for (std::size_t a = 0; a < inhalt.size(); ++a)
            inhalt[a] = static_cast<std::uint8_t>((a * faktor + 3) % 251);
        *board.eeprom = Eeprom24c256(inhalt);
    }

    void TearDown() override { EXPECT_EQ(board.fehler, Zeilen{}) << "the chip would not have understood this"; }

    KunstUhr uhr;
    EmulierterFtdiZugang zugang;
    Ft232hBoard board;
    std::unique_ptr<Ft232hMaster> master;
    std::unique_ptr<Eeprom> eeprom;
};

TEST_F(Ft232h, FindsTheStreamSetsUpTheMpsseAndReleasesAtTheEnd)
{
    oeffne();
    ASSERT_GE(board.anfragen.size(), 3u);
    EXPECT_EQ(board.anfragen[0], "aa 87") << "the bogus command, whose echo shows where the answers start";
    EXPECT_EQ(board.anfragen[1].substr(0, 29), "8a 97 8c 86 ef 00 85 9e 03 00")
        << "60 MHz, 3 phases, SCL high 4 µs, SCL and SDA only pulled low";
    EXPECT_EQ(board.latenz, 1u);
    EXPECT_NE(board.belegtVon, nullptr);
    EXPECT_EQ(master->bezeichnung(), "ft232h:1-7");
    eeprom.reset();
    master.reset();
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(zugang.offen, 0);
}

TEST_F(Ft232h, TheSerialDriverLetsGoForTheRunAndGetsTheChipBack)
{
    board.serienTreiber = true;
    oeffne();
    EXPECT_FALSE(board.serienTreiber);
    eeprom.reset();
    master.reset();
    EXPECT_TRUE(board.serienTreiber);
}

// Every clock carries every operation of the driver; the simulated chip
// ignores a transaction whose phases are too short for it.
TEST_F(Ft232h, EveryClockCarriesPageWriteByteWriteAndRead)
{
    // The MPSSE's clock: SCL is high for half its period.
    const std::pair<const char*, double> takte[] = {{"", 125e3}, {"100k", 125e3}, {"400k", 600e3}, {"1m", 1.5e6}};
    int runde = 0;
    for (const auto& [takt, hz] : takte) {
        SCOPED_TRACE(takt);
        Eeprom& e = offen(takt);
        EXPECT_DOUBLE_EQ(board.sckHz(), hz);
        std::vector<std::uint8_t> seite(64);
        for (int i = 0; i < 64; ++i)
            seite[i] = static_cast<std::uint8_t>(runde * 64 + i);
        const auto basis = static_cast<std::uint16_t>(0x0400 + 0x40 * runde);
        e.schreibeSeite(basis, seite.data(), seite.size());
        e.SchreibeEEPROMByte(basis + 64, 0x5A);
        std::vector<std::uint8_t> gelesen(65);
        StillerFortschritt still;
        e.leseBereich(basis, gelesen.data(), gelesen.size(), still);
        EXPECT_TRUE(std::equal(seite.begin(), seite.end(), gelesen.begin()));
        EXPECT_EQ(gelesen[64], 0x5A);
        ++runde;
    }
    try {
        oeffne({}, "750k");
        FAIL();
    } catch (const GeraeteFehler& e) {
        EXPECT_NE(std::string(e.what()).find("Möglich sind: 100k, 400k, 1m."), std::string::npos) << e.what();
    }
}

TEST_F(Ft232h, ByteWriteIsOneRequestThenTheFixedWaits)
{
    Eeprom& e = offen();
    const auto vorher = uhr.tickMs();
    e.SchreibeEEPROMByte(0x1234, 0x1D);
    ASSERT_EQ(board.anfragen.size(), 1u);
    const std::string& a = board.anfragen[0];
    // Each byte: SDA driven, the byte out on the falling edge, SDA released, the acknowledge in.
    for (const char* byte : {"11 00 00 a0", "11 00 00 12", "11 00 00 34", "11 00 00 1d"})
        EXPECT_NE(a.find(std::string("80 02 03 ") + byte + " 80 02 01 22 00"), std::string::npos) << byte;
    EXPECT_EQ(a.substr(a.size() - 2), "87");
    EXPECT_GE(uhr.tickMs() - vorher, 12u) << "three waits of more than 3 ms";
    EXPECT_EQ(board.speicher()[0x1234], 0x1D);
}

TEST_F(Ft232h, PageWriteIsOneRequestThenPollsUntilTheChipIsDone)
{
    Eeprom& e = offen("400k");
    std::vector<std::uint8_t> seite(64);
    for (int i = 0; i < 64; ++i)
        seite[i] = static_cast<std::uint8_t>(0xC0 ^ i);
    e.schreibeSeite(0x0100, seite.data(), seite.size());
    EXPECT_TRUE(std::equal(seite.begin(), seite.end(), board.eeprom->speicher().begin() + 0x100))
        << "written once the polls are answered, without waiting further";
    // The page, then polls of an address alone: start, 0xA0, stop.
    ASSERT_GT(board.anfragen.size(), 2u) << "the chip was busy for more than one poll";
    EXPECT_NE(board.anfragen[0].find("11 00 00 a0"), std::string::npos);
    for (std::size_t i = 1; i < board.anfragen.size(); ++i) {
        EXPECT_NE(board.anfragen[i].find("11 00 00 a0"), std::string::npos) << i;
        EXPECT_EQ(board.anfragen[i].find("11 00 00", board.anfragen[i].find("11 00 00 a0") + 1), std::string::npos)
            << "nothing but the address: " << board.anfragen[i];
    }
}

TEST_F(Ft232h, ReadsEveryByteWithTheLastOneUnacknowledgedAndReportsEach)
{
    Eeprom& e = offen();
    fuelle(7);
    const auto& inhalt = board.eeprom->speicher();
    std::vector<std::uint8_t> ziel(40, 0xEE);
    FortschrittsProtokoll fortschritt;
    e.leseBereich(0x0FF0, ziel.data(), 39, fortschritt);
    EXPECT_TRUE(std::equal(ziel.begin(), ziel.begin() + 39, inhalt.begin() + 0x0FF0));
    EXPECT_EQ(ziel[39], 0xEE);
    ASSERT_EQ(board.anfragen.size(), 1u);
    const std::string& a = board.anfragen[0];
    // 38 bytes acknowledged (SDA pulled low for the ninth clock), the last one not.
    std::size_t quittiert = 0;
    for (auto p = a.find("20 00 00 80 00 03 13 00 00"); p != std::string::npos;
         p = a.find("20 00 00 80 00 03 13 00 00", p + 1))
        ++quittiert;
    EXPECT_EQ(quittiert, 38u);
    EXPECT_NE(a.find("20 00 00 13 00 ff"), std::string::npos);
    std::vector<int> positionen(39);
    std::iota(positionen.begin(), positionen.end(), 0);
    EXPECT_EQ(fortschritt.positionen, positionen);
}

TEST_F(Ft232h, AFullReadGoesInRequestsThatTheReceiveBufferHolds)
{
    Eeprom& e = offen();
    fuelle(5);
    Puffer ganz;
    StillerFortschritt still;
    e.LeseEEPROM(ganz, still);
    const auto& inhalt = board.eeprom->speicher();
    EXPECT_TRUE(std::equal(inhalt.begin(), inhalt.end(), ganz.begin()));
    // Pieces of 4,096 bytes, each with its address: 4,100 answers, so 9 requests a piece.
    EXPECT_EQ(board.anfragen.size(), 8u * 9u);
}

// Above 400 kHz a 24LC256's data may come after the MPSSE samples them.
TEST_F(Ft232h, At1mEveryReadGoesTwiceAndADifferenceIsAnErrorNotData)
{
    fuelle(3);
    const auto& inhalt = board.eeprom->speicher();
    std::vector<std::uint8_t> ziel(100);
    StillerFortschritt still;
    for (const char* takt : {"1m", "400k"}) {
        SCOPED_TRACE(takt);
        Eeprom& e = offen(takt);
        e.leseBereich(0x300, ziel.data(), ziel.size(), still);
        EXPECT_TRUE(std::equal(ziel.begin(), ziel.end(), inhalt.begin() + 0x300));
        EXPECT_EQ(board.anfragen.size(), takt == std::string("1m") ? 2u : 1u);
    }
    Eeprom& e = offen("1m");
    board.kippeBitNach = 500;
    try {
        e.leseBereich(0x300, ziel.data(), ziel.size(), still);
        FAIL();
    } catch (const BusFehler& fehler) {
        EXPECT_NE(std::string(fehler.what()).find("ft232h:1-7 hat bei --takt 1m zweimal Verschiedenes gelesen"),
                  std::string::npos)
            << fehler.what();
        EXPECT_NE(std::string(fehler.what()).find("--takt 400k"), std::string::npos) << fehler.what();
    }
}

TEST_F(Ft232h, AnEmptySocketIsNoAnswerAndTheRestOfTheStreamStaysUnsent)
{
    board.mitEeprom = false;
    Eeprom& e = offen();
    erwarteKeineAntwort([&] { e.SchreibeEEPROMByte(0x10, 0x55); });
    EXPECT_EQ(board.anfragen.size(), 1u) << "a write ends with its stop anyway";
    board.anfragen.clear();
    Puffer ziel;
    StillerFortschritt still;
    erwarteKeineAntwort([&] { e.LeseEEPROM(ziel, still); });
    ASSERT_EQ(board.anfragen.size(), 2u) << "the read's first request, then a stop alone";
    EXPECT_EQ(board.anfragen[1].find("20 00 00"), std::string::npos);
}

TEST_F(Ft232h, AChipLeftSendingByACutOffReadLetsGoAtTheNextOpening)
{
    Eeprom& e = offen();
    std::vector<std::uint8_t> ziel(3000);
    StillerFortschritt still;
    *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});  // all zero: the chip holds SDA low
    board.zeitNach = board.transfers + 3;
    EXPECT_THROW(e.leseBereich(0, ziel.data(), ziel.size(), still), BusFehler);
    eeprom.reset();
    master.reset();
    board.zeitNach = -1;  // the chip answers again, the EEPROM kept its power

    Eeprom& wieder = offen();
    wieder.pruefeAdapter();
    EXPECT_NO_THROW(wieder.SchreibeEEPROMByte(0x40, 0x41));
    EXPECT_EQ(board.speicher()[0x40], 0x41);
}

using Bytes = std::vector<std::uint8_t>;

// A page write cut off, as when the program is killed: after the third data
// byte's acknowledge, or with some of the fourth byte's bits in, all eight
// (the EEPROM acknowledging). Opening again raises SCL once more; after
// seven bits, nine clocks then end where the EEPROM acknowledges, holding
// SDA low against a single start.
struct Abbruch {
    const char* name;
    Bytes danach;
};

void PrintTo(const Abbruch& abbruch, std::ostream* aus)
{
    *aus << abbruch.name;
}

class Ft232hAbgebrochen : public Ft232h, public ::testing::WithParamInterface<Abbruch> {
protected:
    // The write's stream up to the cut, from a connection that then goes without a word.
    void schreibeBisZumAbbruch()
    {
        std::unique_ptr<FtdiVerbindung> chip;
        ASSERT_EQ(zugang.oeffne(board.geraet(), chip), UsbFehler::Keiner);
        ASSERT_EQ(chip->belege(), UsbFehler::Keiner);
        ASSERT_EQ(chip->setzeModus(FtdiModus::Mpsse), UsbFehler::Keiner);
        Ft232hStrom strom(*ft232hTakt("400k"), Ft232hAusgang::NurNull);
        strom.richteEin();
        strom.start();
        for (const std::uint8_t byte : {0xA0, 0x01, 0x00, 0x11, 0x22, 0x33})
            strom.sendeQuittiert(byte);
        for (const auto& anfrage : strom.anfragen())
            ASSERT_EQ(chip->schreibe(anfrage.bytes.data(), anfrage.bytes.size()), UsbFehler::Keiner);
        const Bytes& danach = GetParam().danach;
        ASSERT_EQ(chip->schreibe(danach.data(), danach.size()), UsbFehler::Keiner);
    }
};

INSTANTIATE_TEST_SUITE_P(Stellen, Ft232hAbgebrochen,
                         ::testing::Values(Abbruch{"NachDerQuittung", {}},
                                           Abbruch{"NachDemAchtenBit", {0x80, 0x02, 0x03, 0x11, 0x00, 0x00, 0x44}},
                                           Abbruch{"DreiBits", {0x80, 0x02, 0x03, 0x13, 0x02, 0x44}},
                                           Abbruch{"SiebenBits", {0x80, 0x02, 0x03, 0x13, 0x06, 0x44}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ft232hAbgebrochen, FreeingTheBusAtTheNextOpeningCommitsNothing)
{
    schreibeBisZumAbbruch();
    Eeprom& e = offen();
    EXPECT_FALSE(board.eeprom->schreibt()) << "no stop has committed the page";
    EXPECT_EQ(board.eeprom->schreibzyklen(), 0u);
    for (int a = 0x100; a < 0x104; ++a)
        EXPECT_EQ(board.speicher()[a], 0xFF) << a;
    e.SchreibeEEPROMByte(0x100, 0x5A);
    EXPECT_EQ(board.speicher()[0x100], 0x5A) << "the bus is free";
}

// The chips at the clocks a 24C256 of any grade takes.
struct GanzerLauf {
    const char* name;
    std::uint16_t produkt;
    const char* takt;
    std::chrono::nanoseconds hoch, tief;  // SCL's shortest phases in that mode
};

void PrintTo(const GanzerLauf& lauf, std::ostream* aus)
{
    *aus << lauf.name;
}

class Ft232hGanz : public Ft232h, public ::testing::WithParamInterface<GanzerLauf> {
protected:
    Ft232hGanz() : Ft232h(GetParam().produkt) {}
};

using std::chrono::nanoseconds;
INSTANTIATE_TEST_SUITE_P(
    Chips, Ft232hGanz,
    ::testing::Values(GanzerLauf{"Ft232h100k", 0x6014, "100k", nanoseconds(4000), nanoseconds(4700)},
                      GanzerLauf{"Ft232h400k", 0x6014, "400k", nanoseconds(600), nanoseconds(1300)},
                      GanzerLauf{"Ft2232h100k", 0x6010, "100k", nanoseconds(4000), nanoseconds(4700)},
                      GanzerLauf{"Ft2232h400k", 0x6010, "400k", nanoseconds(600), nanoseconds(1300)}),
    [](const auto& info) { return std::string(info.param.name); });

// Every page written and verified, then the whole device read; the emulator
// refuses any moment SDA is driven high against the EEPROM.
TEST_P(Ft232hGanz, WritesVerifiesAndReadsItAllWithoutAFightInTheModesPhases)
{
    const auto& lauf = GetParam();
    Eeprom& e = offen(lauf.takt);
    auto bild = std::make_unique<Puffer>();
    for (int a = 0; a < EepromGroesse; ++a)
        (*bild)[a] = static_cast<std::uint8_t>((a * 7 + 3) % 251);
    StillerFortschritt still;
    schreibeSchnell(e, *bild, EepromGroesse - 1, still, Seitenwahl::Alle);
    auto gelesen = std::make_unique<Puffer>();
    e.LeseEEPROM(*gelesen, still);
    EXPECT_TRUE(std::equal(bild->begin(), bild->begin() + EepromGroesse, gelesen->begin()));
    EXPECT_EQ(board.fehler, Zeilen{});
    EXPECT_GE(board.kuerzestesHoch.count(), lauf.hoch.count()) << "ns";
    EXPECT_GE(board.kuerzestesTief.count(), lauf.tief.count()) << "ns";
}

TEST_F(Ft232h, AnAnswerThatCameTooLateIsNotTakenForTheNextCommands)
{
    Eeprom& e = offen();
    fuelle(5);
    const auto& inhalt = board.eeprom->speicher();
    std::vector<std::uint8_t> ziel(4);
    StillerFortschritt still;
    board.spaetBei = board.transfers + 1;  // the answer to the read's request
    EXPECT_THROW(e.leseBereich(0x100, ziel.data(), ziel.size(), still), BusFehler);

    // The next command checks the adapter first, as every command does.
    e.pruefeAdapter();
    e.leseBereich(0x200, ziel.data(), ziel.size(), still);
    EXPECT_TRUE(std::equal(ziel.begin(), ziel.end(), inhalt.begin() + 0x200));
}

TEST_F(Ft232h, AChipThatStopsAnsweringFailsThePageAndWritesNothing)
{
    Eeprom& e = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    board.eepromStummNach = board.transfers;
    erwarteKeineAntwort([&] { e.schreibeSeite(0x0200, seite.data(), seite.size()); });
    EXPECT_EQ(board.speicher()[0x0200], 0xFF);
}

TEST_F(Ft232h, ABusHeldLowIsNoAdapter)
{
    Eeprom& e = offen();
    board.sdaKlemmt = true;
    try {
        e.pruefeAdapter();
        FAIL();
    } catch (const BusFehler& fehler) {
        EXPECT_STREQ(fehler.what(), KeinAdapter);
    }
}

struct UsbFall {
    const char* name;
    int Ft232hBoard::*knopf;
    std::vector<const char*> imText;
};

class Ft232hUsb : public Ft232h, public ::testing::WithParamInterface<UsbFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ft232hUsb,
    ::testing::Values(UsbFall{"Abgezogen", &Ft232hBoard::abziehenNach,
                              {"FT232H ft232h:1-7 ist nicht mehr da (abgezogen?)", "abgebrochen"}},
                      UsbFall{"Zeitueberschreitung", &Ft232hBoard::zeitNach,
                              {"FT232H ft232h:1-7 antwortet nicht (Zeitüberschreitung", "einstecken"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ft232hUsb, AFailureInTheMiddleEndsTheCommandWithTheReason)
{
    const auto& f = GetParam();
    Eeprom& e = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    board.*f.knopf = board.transfers + 1;
    try {
        e.schreibeSeite(0x0200, seite.data(), seite.size());
        FAIL();
    } catch (const BusFehler& fehler) {
        for (const char* teil : f.imText)
            EXPECT_NE(std::string(fehler.what()).find(teil), std::string::npos) << fehler.what();
    }
    eeprom.reset();
    master.reset();
    EXPECT_EQ(zugang.offen, 0);
}

struct OeffnenFall {
    const char* name;
    const char* rest;
    void (*richte)(Ft232hBoard& board, EmulierterFtdiZugang& zugang);
    std::vector<const char*> imText;
};

class Ft232hOeffnen : public Ft232h, public ::testing::WithParamInterface<OeffnenFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ft232hOeffnen,
    ::testing::Values(
        OeffnenFall{"KeinChip", "", [](Ft232hBoard&, EmulierterFtdiZugang& z) { z.boards.clear(); },
                    {"kein FT232H, FT2232H oder FT4232H (USB-Kennung 0403:6014, 6010 oder 6011)", "eingesteckt?"}},
        OeffnenFall{"AndereNummer", "1-9", [](Ft232hBoard&, EmulierterFtdiZugang&) {},
                    {"ft232h:1-9", "eingesteckt?", "gefunden sind: ft232h:1-7"}},
        OeffnenFall{"KeinZugriff", "", [](Ft232hBoard& b, EmulierterFtdiZugang&) { b.zugriff = false; },
                    {"ft232h:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-ft232h.rules",
                     "udevadm control --reload", "plugdev"}},
        OeffnenFall{"TreiberLaesstNichtLos", "",
                    [](Ft232hBoard& b, EmulierterFtdiZugang&) {
                        b.serienTreiber = true;
                        b.treiberLaesstLos = false;
                    },
                    {"serielle Kerneltreiber ftdi_sio", "sudo modprobe -r ftdi_sio"}},
        OeffnenFall{"UsbNichtLesbar", "",
                    [](Ft232hBoard&, EmulierterFtdiZugang& z) { z.aufzaehlen = UsbFehler::Sonstiger; },
                    {"USB-Geräte lassen sich nicht aufzählen"}},
        OeffnenFall{"StummBeimEinrichten", "1-7", [](Ft232hBoard& b, EmulierterFtdiZugang&) { b.zeitNach = 0; },
                    {"Zeitüberschreitung"}},
        OeffnenFall{"BusBlockiert", "", [](Ft232hBoard& b, EmulierterFtdiZugang&) { b.sdaKlemmt = true; },
                    {KeinAdapter}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ft232hOeffnen, RefusalNamesTheChipTheReasonAndTheFixAndLeavesItAsItWas)
{
    const auto& f = GetParam();
    f.richte(board, zugang);
    const bool treiber = board.serienTreiber;
    const std::string text = oeffnungsFehler(f.rest);
    for (const char* teil : f.imText)
        EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
    EXPECT_EQ(zugang.offen, 0);
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(board.serienTreiber, treiber);
}

// The node the listing read, refused when libftdi opens it again (its -8).
class BelegenVerweigert final : public FtdiZugang {
public:
    explicit BelegenVerweigert(FtdiZugang& echt) : echt_(echt) {}
    UsbFehler geraete(std::vector<UsbGeraet>& alle) override { return echt_.geraete(alle); }
    UsbFehler oeffne(const UsbGeraet&, std::unique_ptr<FtdiVerbindung>& verbindung) override
    {
        verbindung = std::make_unique<Verbindung>();
        return UsbFehler::Keiner;
    }

private:
    struct Verbindung final : FtdiVerbindung {
        UsbFehler treiberAktiv(bool& aktiv) override { return aktiv = false, UsbFehler::Keiner; }
        UsbFehler loeseTreiber() override { return UsbFehler::Keiner; }
        UsbFehler bindeTreiber() override { return UsbFehler::Keiner; }
        UsbFehler belege() override { return UsbFehler::KeinZugriff; }
        UsbFehler gibFrei() override { return UsbFehler::NichtGefunden; }
        UsbFehler setzeZurueck() override { return UsbFehler::Sonstiger; }
        UsbFehler leerePuffer() override { return UsbFehler::Sonstiger; }
        UsbFehler setzeLatenz(unsigned) override { return UsbFehler::Sonstiger; }
        UsbFehler setzeModus(FtdiModus) override { return UsbFehler::Sonstiger; }
        UsbFehler schreibe(const std::uint8_t*, std::size_t) override { return UsbFehler::Sonstiger; }
        UsbFehler lese(std::uint8_t*, std::size_t, std::size_t&, unsigned) override { return UsbFehler::Sonstiger; }
    };
    FtdiZugang& echt_;
};

TEST_F(Ft232h, PermissionsRefusedAtClaimingGiveTheUdevFix)
{
    BelegenVerweigert verweigert(zugang);
    try {
        Ft232hMaster m(verweigert, "", "", uhr);
        FAIL();
    } catch (const GeraeteFehler& e) {
        const std::string text = e.what();
        for (const char* teil : {"ft232h:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-ft232h.rules"})
            EXPECT_NE(text.find(teil), std::string::npos) << teil << " in: " << text;
        EXPECT_EQ(text.find("einstecken."), std::string::npos) << text;
    }
}

TEST_F(Ft232h, ASecondProgramOnTheSameChipIsRefusedWhileTheFirstGoesOn)
{
    oeffne();
    auto ersterMaster = std::move(master);
    auto erstes = std::move(eeprom);
    const std::string text = oeffnungsFehler();
    EXPECT_NE(text.find("ft232h:1-7 lässt sich nicht belegen: Gerät oder Ressource belegt"), std::string::npos)
        << text;
    EXPECT_NE(text.find("das Programm beenden"), std::string::npos) << text;
    EXPECT_NO_THROW(erstes->SchreibeEEPROMByte(0x20, 0x21));
    EXPECT_EQ(board.speicher()[0x20], 0x21);
}

TEST_F(Ft232h, ChoosesAmongChipsByBusAndDeviceAndIgnoresOtherUsbDevices)
{
    Ft232hBoard zweites{uhr, 2, 3, 0x6010};  // an FT2232H
    // A mouse, and an FT232R, which has no MPSSE.
    zugang.andere = {{1, 2, 0x046D, 0xC077}, {2, 1, 0x0403, 0x6001}};
    zugang.boards = {&board, &zweites};
    oeffne("2-3");
    EXPECT_NE(zweites.belegtVon, nullptr);
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(ft232hBoards(zugang).size(), 2u);
    oeffne();
    EXPECT_NE(board.belegtVon, nullptr) << "the first one found";
    EXPECT_EQ(zweites.fehler, Zeilen{});
}

TEST(Ft232hAngabe, BusAndDeviceAsLsusbCountsThem)
{
    for (const char* richtig : {"ft232h", "ft232h:1-7", "ft232h:12-127"})
        EXPECT_EQ(Geraeteangabe::lies(richtig).text(), richtig);
    for (const char* falsch : {"x", "1-", "-7", "1-7-2", "1-128", "0-3", "1--7", " 1-7", "1-7 ", "+1-7"}) {
        try {
            Geraeteangabe::lies(std::string("ft232h:") + falsch);
            ADD_FAILURE() << falsch;
        } catch (const GeraeteFehler& e) {
            EXPECT_NE(std::string(e.what()).find("etwa ft232h:1-7"), std::string::npos) << e.what();
        }
    }
}

TEST(Ft232hSuche, ListsEachChipWithTheFixWhereItCantBeOpened)
{
    KunstUhr uhr;
    FakeSystem system;
    EmulierterUsb usb;
    EmulierterFtdiZugang zugang;
    Ft232hBoard erstes{uhr, 1, 7};
    Ft232hBoard zweites{uhr, 3, 12, 0x6011};
    zugang.boards = {&erstes, &zweites};
    system.knoten["/dev/bus/usb/001/007"] = 0;
    system.knoten["/dev/bus/usb/003/012"] = -EACCES;
    Suche suche{Hardwarezugang{system, usb, zugang}, {}};
    const auto finde = Geraeteangabe::lies("ft232h").art->finde;
    Suchergebnis ergebnis;
    finde(suche, ergebnis);
    ASSERT_EQ(ergebnis.funde.size(), 2u);
    EXPECT_EQ(ergebnis.funde[0].geraet, "ft232h:1-7");
    EXPECT_TRUE(ergebnis.funde[0].nutzbar);
    EXPECT_EQ(ergebnis.funde[1].geraet, "ft232h:3-12");
    EXPECT_FALSE(ergebnis.funde[1].nutzbar);
    EXPECT_NE(ergebnis.funde[1].abhilfe.find("/dev/bus/usb/003/012"), std::string::npos);
    EXPECT_NE(ergebnis.funde[1].abhilfe.find("60-varnok-ft232h.rules"), std::string::npos);

    zugang.aufzaehlen = UsbFehler::Sonstiger;
    Suchergebnis leer;
    finde(suche, leer);
    EXPECT_TRUE(leer.funde.empty());
    ASSERT_EQ(leer.hinweise.size(), 1u);
}

// On a real chip, where VARNOK_FT232H names one ("1-7") with an EEPROM on
// its pins: libftdi1 through the same master. Reads only.
TEST(Ft232hEcht, ReadsAPageThroughLibftdi)
{
    const char* stelle = std::getenv("VARNOK_FT232H");
    if (!stelle)
        GTEST_SKIP() << "no VARNOK_FT232H=BUS-DEVICE";
    SteadyUhr uhr;
    Ft232hMaster master(FtdiZugang::echt(), stelle, "400k", uhr);
    Eeprom eeprom(master);
    std::vector<std::uint8_t> seite(64);
    StillerFortschritt still;
    eeprom.pruefeAdapter();
    EXPECT_NO_THROW(eeprom.leseBereich(0, seite.data(), seite.size(), still));
}

}  // namespace
}  // namespace varnok::test
