#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "hw_fakesystem.h"
#include "i2c/busfehler.h"
#include "i2c/i2cdeveeprom.h"
#include "i2c/uhr.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

// Progress as a list of events: "s<text>" status, "v" messages, "p<n>" position.
class FortschrittsProtokoll : public Fortschritt {
public:
    void maximum(int) override {}
    void status(const std::string& text) override { ereignisse.push_back("s" + text); }
    void position(int n) override { ereignisse.push_back("p" + std::to_string(n)); }
    void verarbeiteNachrichten() override { ereignisse.push_back("v"); }

    Zeilen ereignisse;
};

// What the fake logs for a block read at `adresse`.
std::string blockLesen(unsigned adresse, unsigned laenge)
{
    return "I2C_RDWR 50 W[" + hex(adresse >> 8) + " " + hex(adresse & 0xFF) + "] 50 R" + std::to_string(laenge);
}

class I2cDev : public ::testing::Test {
protected:
    void oeffne(std::size_t block = I2cDevEeprom::StandardBlock)
    {
        eeprom = std::make_unique<I2cDevEeprom>(system, "/dev/i2c-1", uhr, block);
        system.protokoll.clear();
        for (std::size_t a = 0; a < system.speicher.size(); ++a)
            system.speicher[a] = static_cast<std::uint8_t>((a * 7 + 3) % 251);
    }

    FakeSystem system;
    KunstUhr uhr;
    std::unique_ptr<I2cDevEeprom> eeprom;
};

TEST_F(I2cDev, ClosesTheNodeAtTheEnd)
{
    oeffne();
    eeprom.reset();
    EXPECT_EQ(system.protokoll, Zeilen{"close 3"});
    EXPECT_EQ(system.offen(), 0);
}

TEST_F(I2cDev, AdapterMustSpeakPlainI2c)
{
    oeffne();
    EXPECT_NO_THROW(eeprom->pruefeAdapter());

    system.funktionen = I2C_FUNC_SMBUS_BYTE_DATA;  // SMBus only
    try {
        eeprom->pruefeAdapter();
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeinAdapter);
    }

    system.antworten["I2C_FUNCS"] = {-ENOTTY};
    try {
        eeprom->pruefeAdapter();
        FAIL();
    } catch (const BusFehler& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("/dev/i2c-1"), std::string::npos) << text;
        EXPECT_NE(text.find("ungeeignete Steuerfunktion"), std::string::npos) << text;
    }
}

struct ByteFall {
    std::int32_t adresse;
    std::uint8_t wert;
    const char* nachricht;
    const char* poll;
    int landetBei;
};

class I2cDevByte : public I2cDev, public ::testing::WithParamInterface<ByteFall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, I2cDevByte,
                         ::testing::Values(ByteFall{0x1234, 0x1D, "W[12 34 1d]", "W[12 34]", 0x1234},
                                           ByteFall{255, 0x80, "W[00 ff 80]", "W[00 ff]", 255},
                                           ByteFall{256, 0x01, "W[01 00 01]", "W[01 00]", 256},
                                           // only bits 0 to 15 are sent
                                           ByteFall{0x18001, 0x6B, "W[80 01 6b]", "W[80 01]", 1}));

TEST_P(I2cDevByte, OneMessageThenPollsUntilAcknowledged)
{
    const auto& f = GetParam();
    oeffne();
    // Busy for two polls, then done.
    system.antworten["I2C_RDWR"] = {0, -ENXIO, -EREMOTEIO, 0};

    eeprom->SchreibeEEPROMByte(f.adresse, f.wert);

    const std::string n = std::string("I2C_RDWR 50 ") + f.nachricht, p = std::string("I2C_RDWR 50 ") + f.poll;
    EXPECT_EQ(system.protokoll, (Zeilen{n, p, p, p}));
    EXPECT_EQ(system.speicher[f.landetBei], f.wert);
    EXPECT_EQ(uhr.warteAufrufe(), 2u);
}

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

TEST_F(I2cDev, DeviceThatNeverFinishesFailsAfterTwentyMilliseconds)
{
    oeffne();
    system.antworten["I2C_RDWR"] = {0};
    system.sonst["I2C_RDWR"] = -ENXIO;
    const auto start = uhr.mikros();
    try {
        eeprom->SchreibeEEPROMByte(0x10, 0x55);
        FAIL();
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    const auto gewartet = uhr.mikros() - start;
    EXPECT_GT(gewartet, 20000u);
    EXPECT_LE(gewartet, 20000u + 2 * I2cDevEeprom::PollPause.count());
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
                      // polling stops at the first error that is not a NACK
                      FehlerFall{"FehlerBeimPollen", {0, -ENXIO, -ETIMEDOUT}, "Zeitüberschreitung", 3}),
    [](const auto& info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Bloecke, I2cDevGanzLesen, ::testing::Values(I2cDevEeprom::StandardBlock, 100, 256));

TEST_P(I2cDevGanzLesen, ReadsEveryBlockAtItsAddressAndReportsLikeTheBitBangedBus)
{
    const std::size_t block = GetParam();
    oeffne(block);
    Puffer ziel;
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

}  // namespace
}  // namespace varnok::test
