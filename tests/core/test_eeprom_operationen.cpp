// Byte write and whole-device read over the bit-banged bus.
#include <gtest/gtest.h>

#include "bitstapel.h"
#include "doubles/kunstuhr.h"
#include "bus_aufzeichnung.h"
#include "eeprom_umgebung.h"
#include "bus/busfehler.h"
#include "sim_umgebung.h"

namespace varnok {
namespace {

using test::FortschrittsProtokoll;

// Counts waits the way the bus reports them: short ones and write-cycle waits.
class WarteZaehler : public BusBeobachter {
public:
    void geschrieben(const Zweidraht&, Leitungen) override { ++schreibzugriffe; }
    void gelesen(const Zweidraht&, bool) override { ++lesezugriffe; }
    void gewartet(std::chrono::nanoseconds dauer) override
    {
        // Waits of 1 ms or more are counted as write cycles, and anything shorter as a short bus
        // wait.
        if (dauer >= std::chrono::milliseconds(1))
            ++schreibzyklen;
        else
            ++warten;
    }
    int schreibzugriffe = 0, lesezugriffe = 0, warten = 0, schreibzyklen = 0;
};

TEST(SchreibeEEPROMByte, CostsTheWritesAndWaitsOfOneWholeTransaction)
{
    test::AufzeichnungsPort port;
    port.standardStatus = Parallelport::SdaEinBit;  // every acknowledge arrives
    KunstUhr uhr;
    test::BitStapel stapel(port, uhr);
    WarteZaehler zaehler;
    stapel.bus.setzeBeobachter(&zaehler);

    // This byte write must produce 4 acknowledge reads: device address, two address bytes and the
    // data byte.
    stapel.eeprom.SchreibeEEPROMByte(0x1234, 0x5A);

    EXPECT_EQ(zaehler.schreibzugriffe, 147);
    EXPECT_EQ(zaehler.warten, 81);
    EXPECT_EQ(zaehler.schreibzyklen, 3);
    EXPECT_EQ(zaehler.lesezugriffe, 4) << "one acknowledge sample per byte sent";
    EXPECT_EQ(port.zugriffe.back().wert, 0x00) << "a stop leaves both lines released";
}

class SimEepromOperationen : public test::SimEepromTest {};

TEST_F(SimEepromOperationen, ByteLandsAtItsAddressHighByteFirst)
{
    struct Fall {
        std::int32_t adresse;
        int imSpeicher;
    };
    // 255/256 and 0x1234/0x3412 check both address bytes and their order. 0x12345 lands at 0x2345
    // because only the low 15 bits count.
    const Fall faelle[] = {{0, 0},         {255, 255},       {256, 256},    {0x1234, 0x1234},
                           {0x3412, 0x3412}, {32767, 32767}, {0x12345, 0x2345}};
    oeffne();
    // A different value per case, so a write landing on another case's cell would show.
    std::uint8_t wert = 1;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.adresse);
        eeprom->SchreibeEEPROMByte(fall.adresse, wert);
        EXPECT_EQ(speicher(fall.imSpeicher), wert);
        ++wert;
    }
    // Every cell that no case names must still read as erased 0xFF.
    for (int a = 0; a < Eeprom24c256::Groesse; ++a) {
        bool beschrieben = false;
        for (const auto& fall : faelle)
            beschrieben |= fall.imSpeicher == a;
        if (!beschrieben) {
            ASSERT_EQ(speicher(a), 0xFF) << "stray write at " << a;
        }
    }
}

TEST_F(SimEepromOperationen, WholeDeviceReadGivesEveryByteAndTouchesNoSlack)
{
    oeffne(test::muster());
    WarteZaehler zaehler;
    bus->setzeBeobachter(&zaehler);
    auto bild = std::make_unique<Puffer>();
    // The buffer is larger than the device, so the 0x55 fill shows whether any byte past the
    // device size was touched.
    bild->fill(0x55);
    FortschrittsProtokoll fortschritt;

    eeprom->LeseEEPROM(*bild, fortschritt);

    const QByteArray erwartet = test::muster();
    for (int a = 0; a < EepromGroesse; ++a)
        ASSERT_EQ((*bild)[static_cast<std::size_t>(a)], static_cast<std::uint8_t>(erwartet[a])) << a;
    for (int a = EepromGroesse; a < PufferGroesse; ++a)
        ASSERT_EQ((*bild)[static_cast<std::size_t>(a)], 0x55);

    // Address set-up and repeated start, 32,768 bytes of 16 writes, 32,767
    // master acknowledges of 5, one stop of 3: no ninth clock after the last.
    EXPECT_EQ(zaehler.schreibzugriffe, 109 + 39 + 16 * 32768 + 5 * 32767 + 3);
    // Four acknowledges for the device address, the two address bytes and the read address, then
    // eight samples per data byte.
    EXPECT_EQ(zaehler.lesezugriffe, 4 + 8 * 32768) << "four acknowledges, then one sample a bit";
    EXPECT_EQ(zaehler.schreibzyklen, 1);

    // One text every 100 bytes, 0 through 32700, makes 328 texts.
    ASSERT_EQ(fortschritt.texte.size(), 328u);
    EXPECT_EQ(fortschritt.texte.front(), "Lese Daten aus EEPROM 0");
    EXPECT_EQ(fortschritt.texte[1], "Lese Daten aus EEPROM 100");
    EXPECT_EQ(fortschritt.texte.back(), "Lese Daten aus EEPROM 32700");
    // One progress message per byte, with positions ending at the last address, 32767.
    EXPECT_EQ(fortschritt.nachrichten, 32768);
    ASSERT_EQ(fortschritt.positionen.size(), 32768u);
    EXPECT_EQ(fortschritt.positionen.back(), 32767);
}

TEST_F(SimEepromOperationen, ReadAfterWritesSeesThemAndTheDeviceIsIdleAfterwards)
{
    oeffne();
    eeprom->SchreibeEEPROMByte(0, 0x00);
    eeprom->SchreibeEEPROMByte(32767, 0x80);
    auto bild = std::make_unique<Puffer>();
    FortschrittsProtokoll fortschritt;
    eeprom->LeseEEPROM(*bild, fortschritt);
    EXPECT_EQ((*bild)[0], 0x00);
    // Byte 1 was never written, so it still reads erased, between the two written ends.
    EXPECT_EQ((*bild)[1], 0xFF);
    EXPECT_EQ((*bild)[32767], 0x80);
    // The read ended with a stop, so the next write is understood at once.
    eeprom->SchreibeEEPROMByte(5, 0x42);
    EXPECT_EQ(speicher(5), 0x42);
}

TEST_F(SimEepromOperationen, AReadLeftHalfWayIsClearedBeforeTheNextCommand)
{
    // All zeros, so after the read address the device drives a 0 data bit.
    oeffne(QByteArray(Eeprom24c256::Groesse, '\0'));
    // A program stopped in the middle of a read: the device drives a 0 bit.
    bus->StartBedingung();
    // Write address A0, then memory address 0x0000, each acknowledged, followed by a repeated
    // start into a read.
    for (std::uint8_t byte : {0xA0, 0x00, 0x00}) {
        bus->SendeByte(byte);
        ASSERT_TRUE(bus->Quittungstakt());
    }
    bus->StartBedingung();
    bus->SendeByte(0xA1);
    ASSERT_TRUE(bus->Quittungstakt());
    // The device holds SDA low, which would block the next start.
    ASSERT_FALSE(port->draht()->sda);

    // The adapter check has to clock out the half-done read so that SDA is released again.
    EXPECT_NO_THROW(eeprom->pruefeAdapter());
    EXPECT_TRUE(port->draht()->sda);
    eeprom->SchreibeEEPROMByte(7, 0x77);
    auto bild = std::make_unique<Puffer>();
    StillerFortschritt still;
    eeprom->LeseEEPROM(*bild, still);
    // Byte 6 is still 0, so clearing the read wrote nothing on the way.
    EXPECT_EQ((*bild)[6], 0x00);
    EXPECT_EQ((*bild)[7], 0x77);
}

TEST(BitEepromOhneGeraet, EveryOperationReportsThatTheEepromDoesNotAnswer)
{
    SimAdapterPort port;
    KunstUhr uhr;
    test::BitStapel stapel_bus(port, uhr);
    Eeprom& eeprom = stapel_bus.eeprom;
    // Brings the lines to idle before the first operation.
    eeprom.BusRuhe();
    auto bild = std::make_unique<Puffer>();
    StillerFortschritt still;
    const std::uint8_t seite[4] = {1, 2, 3, 4};

    const std::function<void()> operationen[] = {
        [&] { eeprom.SchreibeEEPROMByte(0, 1); },
        [&] { eeprom.LeseEEPROM(*bild, still); },
        [&] { eeprom.schreibeSeite(0, seite, 4); },
        [&] { eeprom.leseBereich(0, bild->data(), 10, still); },
    };
    // Each operation must throw the no-answer error and leave both SCL and SDA high.
    for (const auto& operation : operationen) {
        test::erwarteKeineAntwort(operation);
        EXPECT_EQ(port.draht()->scl, true) << "the bus is left free";
        EXPECT_EQ(port.draht()->sda, true);
    }
    EXPECT_NO_THROW(eeprom.pruefeAdapter()) << "an empty bus still reads released";
}

TEST(BitEepromAdapter, StuckLowDataLineMeansNoAdapter)
{
    test::AufzeichnungsPort port;
    port.standardStatus = Parallelport::SdaEinBit;  // reads "SDA low" whatever we do
    KunstUhr uhr;
    test::BitStapel stapel_bus(port, uhr);
    Eeprom& eeprom = stapel_bus.eeprom;
    // The stuck data line must make the check throw `BusFehler` with the no-adapter text.
    try {
        eeprom.pruefeAdapter();
        ADD_FAILURE() << "no error";
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeinAdapter);
    }
    // The last port access is a read, taken after both lines were released.
    EXPECT_EQ(port.zugriffe.back().schreiben, false) << "checked after releasing both lines";
}

}  // namespace
}  // namespace varnok
