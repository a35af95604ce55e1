// The transfer, the read-back and the fast transfer with verify.
#include <gtest/gtest.h>

#include "bitstapel.h"
#include "doubles/kunstuhr.h"
#include "doubles/zwischenmaster.h"
#include "eeprom_umgebung.h"
#include "bus/busfehler.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/dekodierung.h"
#include "image/eintrag.h"
#include "sim_umgebung.h"
#include "uebertragung_umgebung.h"

namespace varnok {
namespace {

using test::bildMit;
using test::FortschrittsProtokoll;
using test::Uebertragung;

// The driver on a bus that only records the byte writes.
struct ZaehlEeprom {
    // Members are built in declaration order: the clock before the master that uses it, the master
    // before the driver on it.
    KunstUhr uhr;
    test::ZaehlMaster master{uhr};
    Eeprom eeprom{master};
};

// Each record plus the end mark takes 26 bytes, so m=3 gives 104 steps. Passing 100 brings a
// second progress text.
TEST_F(Uebertragung, WritesRecordsEndMarkAndOneByteMore)
{
    struct Fall {
        int m;
        std::vector<std::string> texte;
    };
    const Fall faelle[] = {
        {0, {"Schreibe Daten in das EEPROM 0"}},
        {3, {"Schreibe Daten in das EEPROM 0", "Schreibe Daten in das EEPROM 100"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.m);
        oeffne(test::muster());
        const auto bild = bildMit(fall.m);
        FortschrittsProtokoll fortschritt;
        uebertrage(*eeprom, *bild, fall.m, fortschritt);
        erwarteGeschrieben(*bild, fall.m, test::muster());
        EXPECT_EQ(fortschritt.texte, fall.texte);
        EXPECT_EQ(fortschritt.maxima, std::vector<int>{26 * (fall.m + 1)});
        EXPECT_EQ(fortschritt.positionen.back(), 26 * (fall.m + 1));
        // Durable: the next run of the program sees the same device.
        neuStart();
        erwarteGeschrieben(*bild, fall.m, test::muster());
        // The stack goes before the port it was built on, and the file is removed so the next case
        // starts from fresh contents.
        stapel.reset();
        port.reset();
        QFile::remove(pfad);
    }
}

// 1259 entries plus the end mark take 26 × 1260 = 32760 bytes at 0 to 32759, and one more byte at
// 32760 makes 32761 writes. 1260 entries would need 26 × 1261 = 32786, more than the 32768 the
// device holds.
TEST(UebertragungsGrenze, FullListFitsAndOneMoreIsRefusedBeforeAnyWrite)
{
    auto bild = std::make_unique<Puffer>();
    leere(*bild);
    StillerFortschritt still;

    ZaehlEeprom voll;
    uebertrage(voll.eeprom, *bild, 1259, still);
    ASSERT_EQ(voll.master.adressen.size(), 32761u);
    EXPECT_EQ(voll.master.adressen.back(), 32760);

    for (int m : {1260, 1261}) {
        ZaehlEeprom zuLang;
        try {
            uebertrage(zuLang.eeprom, *bild, m, still);
            ADD_FAILURE() << "no error for " << m;
        } catch (const BusFehler& e) {
            EXPECT_STREQ(e.what(), ListeZuLang);
        }
        // The refusal comes before any byte reaches the bus.
        EXPECT_TRUE(zuLang.master.adressen.empty());
        EXPECT_THROW(uebertrageSchnell(zuLang.eeprom, *bild, m, still), BusFehler);
    }
}

// The buffer is zeroed beforehand, so the blank-filled slack past the device's size shows that the
// read back sets it itself.
TEST_F(Uebertragung, ReadBackTakesTheDeviceBytesAndKeepsTheSlackCleared)
{
    oeffne(test::muster());
    auto bild = std::make_unique<Puffer>();
    bild->fill(0);
    FortschrittsProtokoll fortschritt;
    liesZurueck(*eeprom, *bild, fortschritt);
    const QByteArray muster = test::muster();
    for (int a = 0; a < EepromGroesse; ++a)
        ASSERT_EQ((*bild)[static_cast<std::size_t>(a)], static_cast<std::uint8_t>(muster[a]));
    for (int a = EepromGroesse; a < PufferGroesse; ++a)
        ASSERT_EQ((*bild)[static_cast<std::size_t>(a)], LeerZeichen);
    EXPECT_EQ(fortschritt.texte.front(), "Lese Daten aus EEPROM");
    EXPECT_EQ(fortschritt.maxima, std::vector<int>{EepromGroesse});
}

// The port has no simulated device, so every command fails on the bus. The target buffer must
// still hold its old list, so a read back writes nothing until it has succeeded.
TEST(UebertragungOhneGeraet, FailsAndAFailedReadBackChangesNothing)
{
    SimAdapterPort port;
    KunstUhr uhr;
    test::BitStapel stapel_bus(port, uhr);
    Eeprom& eeprom = stapel_bus.eeprom;
    const auto bild = bildMit(2);
    auto ziel = bildMit(5, 7);
    const Puffer vorher = *ziel;
    StillerFortschritt still;

    EXPECT_THROW(uebertrage(eeprom, *bild, 2, still), BusFehler);
    EXPECT_THROW(uebertrageSchnell(eeprom, *bild, 2, still), BusFehler);
    EXPECT_THROW(liesZurueck(eeprom, *ziel, still), BusFehler);
    EXPECT_EQ(*ziel, vorher);
}

class SchnellUndByteweise : public Uebertragung, public ::testing::WithParamInterface<int> {};

// Both page choices must match the byte-by-byte result that nachUebertragung computes from the
// same start, and verification must find no difference.
TEST_P(SchnellUndByteweise, LeaveTheSameDeviceContents)
{
    const int m = GetParam();
    const auto bild = bildMit(m, static_cast<unsigned>(m) + 11);
    const QByteArray erwartet = test::nachUebertragung(test::muster(), *bild, m);

    for (const auto wahl : {Seitenwahl::Geaenderte, Seitenwahl::Alle}) {
        SCOPED_TRACE(static_cast<int>(wahl));
        oeffne(test::muster());
        StillerFortschritt still;
        uebertrageSchnell(*eeprom, *bild, m, still, wahl);
        for (int a = 0; a < EepromGroesse; ++a)
            ASSERT_EQ(speicher(a), static_cast<std::uint8_t>(erwartet[a])) << "address " << a;
        EXPECT_EQ(ersteAbweichung(*eeprom, *bild, m, still), std::nullopt);
        stapel.reset();
        port.reset();
        QFile::remove(pfad);
    }
}

// 3 entries put a page boundary (64) inside the third record; 100 span many pages.
INSTANTIATE_TEST_SUITE_P(Listen, SchnellUndByteweise, ::testing::Values(0, 1, 2, 3, 100));

// Lets a page write of the simulated device change one byte on the way.
class KlemmenderMaster : public test::ZwischenMaster {
public:
    // A single write message longer than its two address bytes is a data write. Its byte for
    // adresse_ sits at i = adresse_ − start + 2; for a page from 64 and adresse_ 70, i = 8. Bit 0
    // of that byte is flipped in the caller's buffer before it is passed on.
    KlemmenderMaster(I2cMaster& innen, int adresse) : ZwischenMaster(innen), adresse_(adresse) {}
    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder* melder = nullptr) override
    {
        if (anzahl == 1 && !n[0].lesen && n[0].laenge > 2) {
            const int ab = n[0].daten[0] << 8 | n[0].daten[1];
            const int i = adresse_ - ab + 2;
            if (i >= 2 && i < static_cast<int>(n[0].laenge))
                n[0].daten[i] ^= 0x01;
        }
        return innen_.uebertrage(n, anzahl, melder);
    }

private:
    int adresse_;
};

// Records are 26 bytes, so the third spans 52 to 77 and address 70 falls in it.
TEST_F(Uebertragung, VerifyNamesTheFirstByteThatDidNotStickAndItsEntry)
{
    oeffne();
    const auto bild = bildMit(4);
    KlemmenderMaster klemmend(stapel->master, 70);
    Eeprom klemmendesEeprom(klemmend);
    StillerFortschritt still;
    try {
        uebertrageSchnell(klemmendesEeprom, *bild, 4, still);
        ADD_FAILURE() << "no error";
    } catch (const Abweichung& e) {
        EXPECT_EQ(e.adresse(), 70);
        EXPECT_EQ(std::string(e.what()), "EEPROM weicht bei Adresse 70 ab!");
        // Address 70 lies in the third record (52 .. 77).
        Puffer geraet = *bild;
        geraet[70] ^= 0x01;
        ASSERT_EQ(e.eintraege().size(), 1u);
        EXPECT_EQ(e.eintraege()[0].nummer, 3);
        EXPECT_EQ(e.eintraege()[0].geraet, dekodiere(geraet)[2]);
        EXPECT_EQ(e.eintraege()[0].liste, dekodiere(*bild)[2]);
    }
    // The plain driver also finds 70, so the flipped byte really reached the device.
    EXPECT_EQ(ersteAbweichung(*eeprom, *bild, 4, still), 70);
}

TEST_F(Uebertragung, AMasterTooFastForTheDeviceFailsAndLeavesItAsItWas)
{
    using ns = std::chrono::nanoseconds;
    // Masters that hold only the phases, no period, one of them below the
    // part's 1 MHz rating: SCL low, or SCL high.
    const Takt zuSchnell[] = {
        {"tLOW", ns(0), ns(400), ns(260), ns(50), ns(260), ns(260), ns(260), ns(500)},
        {"tHIGH", ns(0), ns(500), ns(200), ns(50), ns(200), ns(260), ns(200), ns(500)},
    };
    const auto bild = bildMit(3);
    for (const Takt& takt : zuSchnell) {
        SCOPED_TRACE(takt.name);
        // Each round starts over with a fresh stack, port and file.
        stapel.reset();
        port.reset();
        oeffne(test::muster());
        test::BitStapel schnell(*port, uhr, takt);
        auto gelesen = std::make_unique<Puffer>();
        leere(*gelesen);
        const Puffer vorher = *gelesen;
        StillerFortschritt still;
        // All three commands run in turn against the same device; none may change it or get an
        // answer.
        const std::function<void()> befehle[] = {
            [&] { uebertrage(schnell.eeprom, *bild, 3, still); },
            [&] { uebertrageSchnell(schnell.eeprom, *bild, 3, still); },
            [&] { liesZurueck(schnell.eeprom, *gelesen, still); },
        };
        for (const auto& befehl : befehle)
            test::erwarteKeineAntwort(befehl);
        EXPECT_TRUE(*gelesen == vorher);
        EXPECT_EQ(port->eeprom().schreibzyklen(), 0u);
        const auto& speicher = port->eeprom().speicher();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(speicher.data()), Eeprom24c256::Groesse), test::muster());
        EXPECT_TRUE(port->draht()->sda) << "the bus is left free";
    }
}

// The simulated device, but silent on the data line from a given status read on.
class VerstummenderPort : public Port {
public:
    // Forwards everything, but from the read numbered stummAb + 1 onward it clears
    // Parallelport::SdaEinBit in each value read. The default is never reached in these tests.
    explicit VerstummenderPort(Port& innen) : innen_(innen) {}
    std::uint16_t basis() const override { return innen_.basis(); }
    void schreibe(std::uint16_t a, std::uint8_t w) override { innen_.schreibe(a, w); }
    std::uint8_t lese(std::uint16_t a) override
    {
        const std::uint8_t wert = innen_.lese(a);
        return ++lesungen_ > stummAb ? static_cast<std::uint8_t>(wert & ~Parallelport::SdaEinBit) : wert;
    }
    int stummAb = 1 << 30;

private:
    Port& innen_;
    int lesungen_ = 0;
};

TEST_F(Uebertragung, PollingGivesUpAfterTwentyMilliseconds)
{
    oeffne();
    VerstummenderPort stumm(*port);
    test::BitStapel stapel_stummerBus(stumm, uhr);
    Eeprom& stummesEeprom = stapel_stummerBus.eeprom;
    const std::uint8_t daten[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    stumm.stummAb = 3 + 8;  // control byte, two address bytes and the data are acknowledged

    // Time is measured on the fake clock, so the limit is checked to the microsecond without real
    // waiting.
    const auto start = uhr.mikros();
    test::erwarteKeineAntwort([&] { stummesEeprom.schreibeSeite(128, daten, 8); });
    const auto gewartet = uhr.mikros() - start;
    EXPECT_GE(gewartet, 20000u);
    EXPECT_LT(gewartet, 23000u) << "the page itself takes about a millisecond on the bus";
}

// 62 and 63 stay within the page 0 to 63, so one write cycle of 5 ms covers both bytes.
TEST_F(Uebertragung, PollingEndsAsSoonAsTheWriteCycleIsOver)
{
    oeffne();
    const std::uint8_t daten[3] = {0xA5, 0x5A, 0x00};
    const auto start = uhr.mikros();
    eeprom->schreibeSeite(62, daten, 2);
    const auto dauer = uhr.mikros() - start;
    EXPECT_EQ(speicher(62), 0xA5);
    EXPECT_EQ(speicher(63), 0x5A);
    EXPECT_GE(dauer, 5000u);
    EXPECT_LT(dauer, 6000u) << "no fixed waits on top of the write cycle";
}

// The process is not scheduled for 50 ms right after a poll was refused: by
// the time it looks at the clock the limit is long past, yet the device is ready.
class SpringenderMaster : public test::ZwischenMaster {
public:
    // A poll is one write message with no data bytes. On the first refused poll the clock jumps 50
    // ms. The test passes only if the driver asks the device once more after finding its limit
    // past, rather than giving up at once.
    SpringenderMaster(I2cMaster& innen, KunstUhr& uhr) : ZwischenMaster(innen), uhr_(uhr) {}
    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder* melder = nullptr) override
    {
        const Antwort antwort = innen_.uebertrage(n, anzahl, melder);
        const bool poll = anzahl == 1 && !n[0].lesen && n[0].laenge == 0;
        if (poll && antwort != Antwort::Ok && ++refused_ == 1)
            uhr_.vorstellen(std::chrono::milliseconds(50));
        return antwort;
    }

private:
    KunstUhr& uhr_;
    int refused_ = 0;
};

TEST_F(Uebertragung, PollingSurvivesAProcessThatWasNotScheduled)
{
    oeffne();
    SpringenderMaster springend(stapel->master, uhr);
    Eeprom eepromMitSprung(springend);
    const std::uint8_t daten[4] = {1, 2, 3, 4};

    // The page write covers 256 to 259, so the last byte, 4, lands at 259.
    EXPECT_NO_THROW(eepromMitSprung.schreibeSeite(256, daten, 4));
    EXPECT_EQ(speicher(259), 4);
}

}  // namespace
}  // namespace varnok
