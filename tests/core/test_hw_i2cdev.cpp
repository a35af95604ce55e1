/*
 * Runs I2cDevMaster, with Eeprom on top of it, against FakeSystem, a fake kernel that logs each
 * call as a text line and holds the device's memory in `speicher`, while KunstUhr measures every
 * wait on an artificial clock. Each fixture test calls `oeffne` first. Replies are queued per call
 * name in `system.antworten`. `sonst` gives the result once that queue runs out, and
 * `vorUebertragung` can decide each transfer from the messages themselves. Assertions compare the
 * whole log, so message order and count matter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "doubles/hw_fakesystem.h"
#include "bus/busfehler.h"
#include "adapter/i2cdevmaster.h"
#include "adapter/geraetearten.h"
#include "eeprom/eeprom.h"
#include "doubles/kunstuhr.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

// Progress as a list of events: "s<text>" status, "v" messages, "p<n>" position.
class FortschrittsProtokoll : public Fortschritt {
public:
    // The maximum is ignored, so only status, message-processing and position calls are recorded,
    // in the order they arrive.
    void maximum(int) override {}
    void status(const std::string& text) override { ereignisse.push_back("s" + text); }
    void position(int n) override { ereignisse.push_back("p" + std::to_string(n)); }
    void verarbeiteNachrichten() override { ereignisse.push_back("v"); }

    Zeilen ereignisse;
};

// What the fake logs for a block read at `adresse`.
std::string blockLesen(unsigned adresse, unsigned laenge)
{
    // The address goes out high byte first in one write message, then one read of `laenge` bytes,
    // both to 0x50; e.g. (0x0FF0, 32) gives "I2C_RDWR 50 W[0f f0] 50 R32".
    return "I2C_RDWR 50 W[" + hex(adresse >> 8) + " " + hex(adresse & 0xFF) + "] 50 R" + std::to_string(laenge);
}

class I2cDev : public ::testing::Test {
protected:
    // The log is cleared after the master and the Eeprom are built, so what opening logs stays out
    // of each expectation. The memory is then refilled with a pattern, e.g. byte 0 is 3 and byte 1
    // is 10, so a read from the wrong address shows.
    void oeffne(std::size_t block = I2cDevMaster::StandardBlock)
    {
        master = std::make_unique<I2cDevMaster>(system, "/dev/i2c-1", uhr, block);
        eeprom = std::make_unique<Eeprom>(*master);
        system.protokoll.clear();
        for (std::size_t a = 0; a < system.speicher.size(); ++a)
            system.speicher[a] = static_cast<std::uint8_t>((a * 7 + 3) % 251);
    }

    FakeSystem system;
    KunstUhr uhr;
    // Members are destroyed in reverse order, so `eeprom` goes before the master it was built on,
    // and `system` outlives the master and can still log its close.
    std::unique_ptr<I2cDevMaster> master;
    std::unique_ptr<Eeprom> eeprom;
};

// The Eeprom is dropped before the master because it was built on it; closing descriptor 3 is then
// the only logged call.
TEST_F(I2cDev, ClosesTheNodeAtTheEnd)
{
    oeffne();
    eeprom.reset();
    master.reset();
    EXPECT_EQ(system.protokoll, Zeilen{"close 3"});
    EXPECT_EQ(system.offen(), 0);
}

TEST_F(I2cDev, AdapterMustSpeakPlainI2c)
{
    oeffne();
    EXPECT_NO_THROW(eeprom->pruefeAdapter());

    // With only SMBus byte-data support reported, the adapter is refused; a failing I2C_FUNCS
    // request is refused with the node and the reason, and its error place carries the "i2c:"
    // prefix.
    system.funktionen = I2C_FUNC_SMBUS_BYTE_DATA;  // SMBus only
    try {
        eeprom->pruefeAdapter();
        FAIL();
    } catch (const BusFehler& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("/dev/i2c-1 kann nur SMBus-Befehle"), std::string::npos) << text;
    }

    system.antworten["I2C_FUNCS"] = {-ENOTTY};
    try {
        eeprom->pruefeAdapter();
        FAIL();
    } catch (const BusFehler& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("/dev/i2c-1"), std::string::npos) << text;
        EXPECT_NE(text.find("ungeeignete Steuerfunktion"), std::string::npos) << text;
        EXPECT_EQ(e.ort().geraet, "i2c:/dev/i2c-1");
    }
}

// `adresse` is what the caller passes, `nachricht` the logged write, `landetBei` where the fake
// stores the value.
struct ByteFall {
    std::int32_t adresse;
    std::uint8_t wert;
    const char* nachricht;
    int landetBei;
};

class I2cDevByte : public I2cDev, public ::testing::WithParamInterface<ByteFall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, I2cDevByte,
                         ::testing::Values(ByteFall{0x1234, 0x1D, "W[12 34 1d]", 0x1234},
                                           ByteFall{255, 0x80, "W[00 ff 80]", 255},
                                           ByteFall{256, 0x01, "W[01 00 01]", 256},
                                           // only bits 0 to 15 are sent
                                           ByteFall{0x18001, 0x6B, "W[80 01 6b]", 1}));

// A single byte write is one message of address and value; its write cycle is then waited out on
// the clock without polling, so nothing else is logged.
TEST_P(I2cDevByte, OneMessageThenTheFixedWriteCycleWaits)
{
    const auto& f = GetParam();
    oeffne();
    const auto vorher = uhr.tickMs();

    eeprom->SchreibeEEPROMByte(f.adresse, f.wert);

    EXPECT_EQ(system.protokoll, Zeilen{std::string("I2C_RDWR 50 ") + f.nachricht});
    EXPECT_EQ(system.speicher[f.landetBei], f.wert);
    EXPECT_GE(uhr.tickMs() - vorher, 12u) << "three waits of more than 3 ms";
}

// The first result is the page write itself; the two refusals count as busy, and the fourth result
// ends the polling, so four messages are logged.
TEST_F(I2cDev, PagePollsWithTheAddressUntilAcknowledged)
{
    oeffne();
    // Busy for two polls, then done.
    system.antworten["I2C_RDWR"] = {0, -ENXIO, -EREMOTEIO, 0};
    const std::uint8_t daten[2] = {0x1D, 0x1E};

    eeprom->schreibeSeite(0x1234, daten, 2);

    const std::string p = "I2C_RDWR 50 W[12 34]";
    EXPECT_EQ(system.protokoll, (Zeilen{"I2C_RDWR 50 W[12 34 1d 1e]", p, p, p}));
}

// 64 data bytes follow the two address bytes in one message, and a single poll is acknowledged at
// once.
TEST_F(I2cDev, PageIsOneMessage)
{
    oeffne();
    std::vector<std::uint8_t> seite(64);
    std::string erwartet = "I2C_RDWR 50 W[01 00";
    for (int i = 0; i < 64; ++i) {
        seite[i] = static_cast<std::uint8_t>(0xC0 ^ i);
        erwartet += " " + hex(seite[i]);
    }
    eeprom->schreibeSeite(0x0100, seite.data(), seite.size());
    EXPECT_EQ(system.protokoll, (Zeilen{erwartet + "]", "I2C_RDWR 50 W[01 00]"}));
    EXPECT_TRUE(std::equal(seite.begin(), seite.end(), system.speicher.begin() + 0x100));
}

// The write succeeds, then every poll is refused through `sonst`; the master gives up between 20
// and 20.2 ms on the clock with KeineAntwort.
TEST_F(I2cDev, DeviceThatNeverFinishesFailsAfterTwentyMilliseconds)
{
    oeffne();
    system.antworten["I2C_RDWR"] = {0};
    system.sonst["I2C_RDWR"] = -ENXIO;
    const auto start = uhr.mikros();
    try {
        const std::uint8_t wert = 0x55;
        eeprom->schreibeSeite(0x10, &wert, 1);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    const auto gewartet = uhr.mikros() - start;
    EXPECT_GT(gewartet, 20000u);
    EXPECT_LE(gewartet, 20200u);
    // Polling goes on for the whole time, not just once.
    EXPECT_GT(system.protokoll.size(), 100u);
}

struct FehlerFall {
    const char* name;
    std::vector<int> ergebnisse;  // of the transfers, in turn
    const char* text;             // the whole message, or part of it
    std::size_t uebertragungen;
};

class I2cDevSchreibfehler : public I2cDev, public ::testing::WithParamInterface<FehlerFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, I2cDevSchreibfehler,
    ::testing::Values(FehlerFall{"NackEnxio", {-ENXIO}, KeineAntwort, 1},
                      FehlerFall{"NackRemoteIo", {-EREMOTEIO}, KeineAntwort, 1},
                      FehlerFall{"NackEio", {-EIO}, KeineAntwort, 1},
                      FehlerFall{"AdapterLehntAb", {-EOPNOTSUPP}, "/dev/i2c-1: Übertragung fehlgeschlagen: Operation nicht unterstützt", 1},
                      FehlerFall{"Zeitueberschreitung", {-ETIMEDOUT}, "Zeitüberschreitung", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case allows one transfer only: a refused byte write is not retried. ENXIO, EREMOTEIO and
// EIO all mean no answer, and any other code names its reason.
TEST_P(I2cDevSchreibfehler, NackMeansNoAnswerOtherErrorsNameTheReason)
{
    const auto& f = GetParam();
    oeffne();
    system.antworten["I2C_RDWR"].assign(f.ergebnisse.begin(), f.ergebnisse.end());
    try {
        eeprom->SchreibeEEPROMByte(0x10, 0x55);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_NE(std::string(e.what()).find(f.text), std::string::npos) << e.what();
    }
    EXPECT_EQ(system.protokoll.size(), f.uebertragungen);
}

class I2cDevGanzLesen : public I2cDev, public ::testing::WithParamInterface<std::size_t> {};

// 100 does not divide 32768, so the last read is shorter: 327 blocks of 100, then 68 bytes at
// 32700.
INSTANTIATE_TEST_SUITE_P(Bloecke, I2cDevGanzLesen, ::testing::Values(I2cDevMaster::StandardBlock, 100, 256));

TEST_P(I2cDevGanzLesen, ReadsEveryBlockAtItsAddressAndReportsLikeTheBitBangedBus)
{
    const std::size_t block = GetParam();
    oeffne(block);
    Puffer ziel;
    // Filled with '#' so that any byte written past the device's size shows.
    ziel.fill('#');
    FortschrittsProtokoll fortschritt;

    eeprom->LeseEEPROM(ziel, fortschritt);

    Zeilen erwartet;
    for (std::size_t a = 0; a < 32768; a += block)
        erwartet.push_back(blockLesen(a, std::min<std::size_t>(block, 32768 - a)));
    EXPECT_EQ(system.protokoll, erwartet);

    EXPECT_TRUE(std::equal(system.speicher.begin(), system.speicher.end(), ziel.begin()));
    for (std::size_t a = EepromGroesse; a < ziel.size(); ++a)
        ASSERT_EQ(ziel[a], '#') << "touched beyond the device at " << a;

    // Each byte gives a message-processing event then its position, and every hundredth byte is
    // preceded by a status line.
    Zeilen ablauf;
    for (int n = 0; n < EepromGroesse; ++n) {
        if (n % 100 == 0)
            ablauf.push_back("sLese Daten aus EEPROM " + std::to_string(n));
        ablauf.push_back("v");
        ablauf.push_back("p" + std::to_string(n));
    }
    EXPECT_EQ(fortschritt.ereignisse, ablauf);
}

TEST_F(I2cDev, ReadWithoutAnswerFailsAndReportsTheReasonOtherwise)
{
    oeffne();
    Puffer ziel;
    StillerFortschritt still;
    // Block 0 is read, block 1 is refused with EREMOTEIO, and the read stops after those two
    // transfers.
    system.antworten["I2C_RDWR"] = {0, -EREMOTEIO};
    try {
        eeprom->LeseEEPROM(ziel, still);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    EXPECT_EQ(system.protokoll.size(), 2u);

    system.antworten["I2C_RDWR"] = {-EINVAL};
    try {
        eeprom->LeseEEPROM(ziel, still);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_NE(std::string(e.what()).find("ungültiges Argument"), std::string::npos) << e.what();
    }
}

struct BereichFall {
    std::uint16_t adresse;
    std::size_t anzahl;
    std::size_t block;
    Zeilen bloecke;
};

class I2cDevBereich : public I2cDev, public ::testing::WithParamInterface<BereichFall> {};

// Blocks count from the start address, not from aligned boundaries: 40 bytes at 0x0FF0 are 32,
// then 8 at 0x1010. A count smaller than the block is read in one piece, and a count of zero sends
// nothing and reports nothing.
INSTANTIATE_TEST_SUITE_P(Faelle, I2cDevBereich,
                         ::testing::Values(BereichFall{0x0FF0, 40, 32, {blockLesen(0x0FF0, 32), blockLesen(0x1010, 8)}},
                                           BereichFall{0x0000, 64, 32, {blockLesen(0, 32), blockLesen(0x20, 32)}},
                                           BereichFall{0x7FF0, 16, 256, {blockLesen(0x7FF0, 16)}},
                                           BereichFall{0x0123, 1, 32, {blockLesen(0x0123, 1)}},
                                           BereichFall{0x0123, 0, 32, {}}));

TEST_P(I2cDevBereich, ReadsInBlocksWithPositionsButNoStatus)
{
    const auto& f = GetParam();
    oeffne(f.block);
    // One byte more than asked, holding 0xEE, shows that nothing is written past `anzahl`.
    std::vector<std::uint8_t> ziel(f.anzahl + 1, 0xEE);
    FortschrittsProtokoll fortschritt;

    eeprom->leseBereich(f.adresse, ziel.data(), f.anzahl, fortschritt);

    EXPECT_EQ(system.protokoll, f.bloecke);
    Zeilen ablauf;
    for (std::size_t i = 0; i < f.anzahl; ++i) {
        EXPECT_EQ(ziel[i], system.speicher[f.adresse + i]) << "byte " << i;
        ablauf.push_back("v");
        ablauf.push_back("p" + std::to_string(i));
    }
    EXPECT_EQ(ziel[f.anzahl], 0xEE);
    EXPECT_EQ(fortschritt.ereignisse, ablauf);
}

// The refusal comes from sysfs alone: the adapter's name file and the driver link of the client at
// 1-0050. `zeichengeraete` gives the alias the numbers {89, 1}, so it resolves to bus 1 as well,
// and nothing is opened or sent for either path.
TEST_F(I2cDev, AddressOwnedByAKernelDriverIsRefusedBeforeOpening)
{
    // On a PC main board: the memory modules' EEPROMs, driven by ee1004.
    system.sysfsDateien["/sys/bus/i2c/devices/i2c-1/name"] = "SMBus I801 adapter at efa0\n";
    system.sysfsLinks["/sys/bus/i2c/devices/1-0050/driver"] = "../../../../bus/i2c/drivers/ee1004";
    // A name of one's own for the same node (a symbolic link, a udev rule) is the same bus.
    system.zeichengeraete["/dev/i2c-board"] = {89, 1};
    for (const std::string pfad : {"/dev/i2c-1", "/dev/i2c-board"}) {
        try {
            I2cDevMaster m(system, pfad, uhr);
            FAIL() << "opened " << pfad;
        } catch (const GeraeteFehler& e) {
            const std::string text = e.what();
            for (const std::string& teil : {pfad + " (SMBus I801 adapter at efa0)", std::string("Treiber ee1004"),
                                           std::string("unbrauchbar"), std::string("--device")})
                EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
        }
    }
    EXPECT_EQ(system.offen(), 0);
    EXPECT_TRUE(system.protokoll.empty()) << "nothing opened, nothing sent";

    // The same address on another bus is free.
    EXPECT_NO_THROW(I2cDevMaster(system, "/dev/i2c-2", uhr));
    system.zeichengeraete["/dev/i2c-andere"] = {89, 2};
    EXPECT_NO_THROW(I2cDevMaster(system, "/dev/i2c-andere", uhr));
}

TEST_F(I2cDev, MessagesNameTheAdapterAsSysfsDoes)
{
    // The sysfs name ends in a newline; the label has it in parentheses without the newline, and
    // transfer errors carry the same label.
    system.sysfsDateien["/sys/bus/i2c/devices/i2c-1/name"] = "CP2112 SMBus Bridge on hidraw0\n";
    oeffne();
    EXPECT_EQ(master->bezeichnung(), "/dev/i2c-1 (CP2112 SMBus Bridge on hidraw0)");
    system.antworten["I2C_RDWR"] = {-ETIMEDOUT};
    try {
        eeprom->SchreibeEEPROMByte(0, 1);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_NE(std::string(e.what()).find("(CP2112 SMBus Bridge on hidraw0)"), std::string::npos) << e.what();
    }
}

struct StueckFall {
    const char* name;
    int fehler;          // how the adapter refuses a write that is too long
    std::size_t grenze;  // the longest write message it takes
    std::size_t stueck;  // the piece size that then stays
};

class I2cDevZuLang : public I2cDev, public ::testing::WithParamInterface<StueckFall> {};

INSTANTIATE_TEST_SUITE_P(Adapter, I2cDevZuLang,
                         ::testing::Values(StueckFall{"Cp2112", -EINVAL, 61, 32},
                                           StueckFall{"Ft260", -EOPNOTSUPP, 60, 32},
                                           StueckFall{"Klein", -EMSGSIZE, 20, 16},
                                           StueckFall{"Winzig", -EINVAL, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hook refuses only single write messages longer than `grenze`; polls are two bytes, below
// every limit. The expected sizes fit halving from the 64-byte page plus two address bytes: for
// Klein, 66 and 34 are refused and 18 fits, leaving 16. The second page must meet no further
// refusal.
TEST_P(I2cDevZuLang, PageWritesShrinkUntilTheAdapterTakesThemAndStaySo)
{
    const auto& f = GetParam();
    oeffne();
    int abgelehnt = 0;
    system.vorUebertragung = [&](const I2cNachricht* n, std::size_t anzahl) {
        const bool zuLang = anzahl == 1 && !n[0].lesen && n[0].laenge > f.grenze;
        abgelehnt += zuLang;
        return zuLang ? f.fehler : 0;
    };
    std::vector<std::uint8_t> seiten(128);
    for (std::size_t i = 0; i < seiten.size(); ++i)
        seiten[i] = static_cast<std::uint8_t>(i * 3 + 1);

    eeprom->schreibeSeite(0x0200, seiten.data(), 64);
    const int ersteSeite = abgelehnt;
    eeprom->schreibeSeite(0x0240, seiten.data() + 64, 64);

    EXPECT_EQ(eeprom->seitenStueck(), f.stueck);
    // Both pages together cover 0x200 to 0x27F, checked byte by byte whatever the piece size.
    EXPECT_TRUE(std::equal(seiten.begin(), seiten.end(), system.speicher.begin() + 0x200));
    EXPECT_GT(ersteSeite, 0);
    EXPECT_EQ(abgelehnt, ersteSeite) << "the size found holds for the rest of the run";
}

}  // namespace
}  // namespace varnok::test
