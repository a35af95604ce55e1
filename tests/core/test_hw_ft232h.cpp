// The FT232H adapter against the emulated chip under the real libftdi1 and
// libusb: the driver's operations through it at every clock, the requests
// it makes, and every way opening and USB can fail.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "adapter/geraetearten.h"
#include "adapter/ft232hmaster.h"
#include "bus/busfehler.h"
#include "doubles/ch341emulator.h"
#include "doubles/ft232husb.h"
#include "doubles/usbdevfsbusse.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom_umgebung.h"
#include "doubles/hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

using Stoerung = Ft232hUsbBoard::Stoerung;

class Ft232h : public ::testing::Test {
public:
    explicit Ft232h(std::uint16_t produkt = 0x6014) : board(uhr, 1, 7, produkt) {}

    // The board is plugged in at the first need, libusb started after it.
    UsbdevfsAnschluss& kernel()
    {
        if (!kernel_) {
            kernel_ = &bus.stecke(board);
            kernel_->treiberName = "ftdi_sio";
        }
        return *kernel_;
    }
    FtdiZugang& zugang()
    {
        if (!zugang_) {
            kernel();
            zugang_ = FtdiZugang::neu();
        }
        return *zugang_;
    }

    void oeffne(const std::string& rest = {}, const std::string& takt = {})
    {
        eeprom.reset();
        master.reset();
        master = std::make_unique<Ft232hMaster>(zugang(), rest, takt, uhr);
        eeprom = std::make_unique<Eeprom>(*master);
    }
    Zeilen anfragen() const { return board.ganzeAnfragen(); }
    void schliesse()
    {
        eeprom.reset();
        master.reset();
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
    UsbdevfsBusse bus;
    Ft232hUsbBoard board;
    UsbdevfsAnschluss* kernel_ = nullptr;
    std::unique_ptr<FtdiZugang> zugang_;
    std::unique_ptr<Ft232hMaster> master;
    std::unique_ptr<Eeprom> eeprom;
};

TEST_F(Ft232h, FindsTheStreamSetsUpTheMpsseAndReleasesAtTheEnd)
{
    oeffne();
    ASSERT_GE(anfragen().size(), 3u);
    EXPECT_EQ(anfragen()[0], "aa 87") << "the bogus command, whose echo shows where the answers start";
    EXPECT_EQ(anfragen()[1].substr(0, 29), "8a 97 8c 86 ef 00 85 9e 03 00")
        << "60 MHz, 3 phases, SCL high 4 µs, SCL and SDA only pulled low";
    EXPECT_EQ(board.latenz, 1u);
    EXPECT_TRUE(bus.belegt(board));
    EXPECT_GT(bus.offen(board), 0);
    EXPECT_EQ(master->bezeichnung(), "ft232h:1-7");
    schliesse();
    EXPECT_FALSE(bus.belegt(board));
    EXPECT_EQ(bus.offen(board), 0);
}

// What libftdi1 asks of the chip at opening and closing, as the chip takes it.
TEST_F(Ft232h, TheControlRequestsAreTheOnesTheChipKnows)
{
    oeffne();
    schliesse();
    // Reset, 9600 baud, reset, both purges, latency, bit modes; at the end the serial mode again.
    EXPECT_EQ(board.steuerungen,
              (Zeilen{"40 00 0000 0001 0", "40 03 04e2 0201 0", "40 00 0000 0001 0", "40 00 0001 0001 0",
                      "40 00 0002 0001 0", "40 09 0001 0001 0", "40 0b 0000 0001 0", "40 0b 0200 0001 0",
                      "40 0b 0000 0001 0"}));
    // Anything else is stalled and noted.
    std::vector<std::uint8_t> daten;
    EXPECT_EQ(board.steuerung({0xC0, 0x05, 0, 1, 2}, daten), -EPIPE);
    EXPECT_EQ(board.steuerung({0x40, 0x0B, 0x0100, 1, 0}, daten), -EPIPE) << "asynchronous bit-bang";
    EXPECT_EQ(board.fehler.size(), 2u);
    board.fehler.clear();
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
    ASSERT_EQ(anfragen().size(), 1u);
    const std::string a = anfragen()[0];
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
    ASSERT_GT(anfragen().size(), 2u) << "the chip was busy for more than one poll";
    EXPECT_NE(anfragen()[0].find("11 00 00 a0"), std::string::npos);
    for (std::size_t i = 1; i < anfragen().size(); ++i) {
        EXPECT_NE(anfragen()[i].find("11 00 00 a0"), std::string::npos) << i;
        EXPECT_EQ(anfragen()[i].find("11 00 00", anfragen()[i].find("11 00 00 a0") + 1), std::string::npos)
            << "nothing but the address: " << anfragen()[i];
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
    ASSERT_EQ(anfragen().size(), 1u);
    const std::string a = anfragen()[0];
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
    EXPECT_EQ(anfragen().size(), 8u * 9u);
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
        EXPECT_EQ(anfragen().size(), takt == std::string("1m") ? 2u : 1u);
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
        UhrVerweis uhrVerweis(uhr);
        ASSERT_EQ(zugang().oeffne(UsbGeraet{1, 7, ftdi::Hersteller, ftdi::Produkte[0]}, uhrVerweis, chip),
                  UsbFehler::Keiner);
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

class Ft232hOeffnen;

// What only the FT232H has at opening; the refusals every USB programmer
// shares are in test_hw_usbprogrammer.cpp.
struct OeffnenFall {
    const char* name;
    const char* rest;
    void (*richte)(Ft232hOeffnen& test);
    std::vector<const char*> imText;
};

class Ft232hOeffnen : public Ft232h, public ::testing::WithParamInterface<OeffnenFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ft232hOeffnen,
    ::testing::Values(
        // libftdi1's own opening fails: its reset of the chip.
        OeffnenFall{"AbgezogenBeimOeffnen", "", [](Ft232hOeffnen& t) { t.board.stoere(Stoerung::Abgezogen); },
                    {"ft232h:1-7 lässt sich nicht belegen: ", "abziehen und wieder einstecken"}},
        OeffnenFall{"BlockiertBeimOeffnen", "", [](Ft232hOeffnen& t) { t.board.stoere(Stoerung::Blockiert); },
                    {"ft232h:1-7 lässt sich nicht belegen: ", "abziehen und wieder einstecken"}},
        OeffnenFall{"BusBlockiert", "", [](Ft232hOeffnen& t) { t.board.sdaKlemmt = true; }, {KeinAdapter}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Ft232hOeffnen, RefusalNamesTheChipTheReasonAndTheFixAndLeavesItAsItWas)
{
    const auto& f = GetParam();
    f.richte(*this);
    const bool treiber = kernel().serienTreiber;
    const std::string text = oeffnungsFehler(f.rest);
    for (const char* teil : f.imText)
        EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
    EXPECT_EQ(bus.offen(board), 0);
    EXPECT_FALSE(bus.belegt(board));
    EXPECT_EQ(kernel().serienTreiber, treiber);
}

// libftdi1 makes a libusb context of its own for each chip it opens; where
// the process has no descriptor left for it, the chip is not taken.
TEST_F(Ft232h, NoDescriptorLeftForLibftdiIsARefusal)
{
    // With three descriptors left, umockdev's own poll() fails too, and the
    // run under the sanitizers ends in a broken exception object.
    GTEST_SKIP() << "Taking the descriptors away also breaks umockdev's preload";
    rlimit vorher{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &vorher), 0);
    bool knapp = false;
    // The driver's question is the last thing before libftdi1 starts.
    bus.vorIoctl([&](unsigned long anfrage) {
        if (anfrage != USBDEVFS_GETDRIVER || knapp)
            return;
        knapp = true;
        rlimit keine = vorher;
        keine.rlim_cur = 3;
        setrlimit(RLIMIT_NOFILE, &keine);
    });
    const std::string text = oeffnungsFehler();
    setrlimit(RLIMIT_NOFILE, &vorher);
    bus.vorIoctl(nullptr);
    EXPECT_NE(text.find("ft232h:1-7 lässt sich nicht belegen"), std::string::npos) << text;
    EXPECT_EQ(bus.offen(board), 0);
    oeffne();
    EXPECT_TRUE(bus.belegt(board)) << "with descriptors again it opens";
}

// The node our listing opened, refused when libftdi1 opens it again.
TEST_F(Ft232h, PermissionsRefusedAtClaimingGiveTheUdevFix)
{
    kernel();
    bus.verweigereZugriff(board, 1);
    try {
        oeffne();
        FAIL();
    } catch (const GeraeteFehler& e) {
        const std::string text = e.what();
        for (const char* teil : {"ft232h:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-ft232h.rules"})
            EXPECT_NE(text.find(teil), std::string::npos) << teil << " in: " << text;
        EXPECT_EQ(text.find("einstecken."), std::string::npos) << text;
    }
}

TEST(Ft232hSuche, ListsEachChipWithTheFixWhereItCantBeOpened)
{
    KunstUhr uhr;
    FakeSystem system;
    EmulierterUsb usb;
    system.knoten["/dev/bus/usb/001/007"] = 0;
    system.knoten["/dev/bus/usb/003/012"] = -EACCES;
    const auto finde = Geraeteangabe::lies("ft232h").art->finde;
    Suchergebnis ergebnis;
    {
        UsbdevfsBusse bus;
        Ft232hUsbBoard erstes{uhr, 1, 7};
        Ft232hUsbBoard zweites{uhr, 3, 12, 0x6011};
        bus.stecke(erstes);
        bus.stecke(zweites);
        const auto zugang = FtdiZugang::neu();
        Suche suche{Hardwarezugang{system, usb, *zugang}, {}};
        finde(suche, ergebnis);
    }
    // In the order libusb lists them.
    ASSERT_EQ(ergebnis.funde.size(), 2u);
    const bool umgekehrt = ergebnis.funde[0].geraet == "ft232h:3-12";
    const auto& erster = ergebnis.funde[umgekehrt ? 1 : 0];
    const auto& zweiter = ergebnis.funde[umgekehrt ? 0 : 1];
    EXPECT_EQ(erster.geraet, "ft232h:1-7");
    EXPECT_TRUE(erster.nutzbar);
    EXPECT_EQ(zweiter.geraet, "ft232h:3-12");
    EXPECT_FALSE(zweiter.nutzbar);
    EXPECT_NE(zweiter.abhilfe.find("/dev/bus/usb/003/012"), std::string::npos);
    EXPECT_NE(zweiter.abhilfe.find("60-varnok-ft232h.rules"), std::string::npos);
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
