// The fast transfer writes only the pages in which the device differs from
// the list, and verifies those it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "bitstapel.h"
#include "bus/busfehler.h"
#include "doubles/zwischenmaster.h"
#include "eeprom/schnell.h"
#include "eeprom/seiten.h"
#include "image/dekodierung.h"
#include "sim_umgebung.h"
#include "uebertragung_umgebung.h"

namespace varnok {
namespace {

using test::bildMit;
using test::FortschrittsProtokoll;

// Three entries take bytes 0 .. 104: records 0 .. 77 (the third, 52 .. 77,
// across the page boundary at 64), the end mark 78 .. 103 and one byte more.
constexpr int M = 3;

QByteArray geloescht() { return QByteArray(EepromGroesse, '\xff'); }

class GeaenderteSeiten : public test::Uebertragung {
protected:
    // The fast transfer through a master that notes the page writes; checks
    // that the device ends as a byte-wise transfer leaves it.
    std::vector<int> schreibe(const QByteArray& vorher, const Puffer& bild, int m,
                              Seitenwahl wahl = Seitenwahl::Geaenderte, Fortschritt* fortschritt = nullptr)
    {
        oeffne(vorher);
        mitschrift = std::make_unique<test::MitschreibMaster>(stapel->master);
        Eeprom mitgeschrieben(*mitschrift);
        StillerFortschritt still;
        const auto zyklenVorher = port->eeprom().schreibzyklen();
        uebertrageSchnell(mitgeschrieben, bild, m, fortschritt ? *fortschritt : still, wahl);
        EXPECT_EQ(port->eeprom().schreibzyklen() - zyklenVorher, mitschrift->seiten.size());
        erwarteGeschrieben(bild, m, vorher);
        return mitschrift->seiten;
    }

    std::unique_ptr<test::MitschreibMaster> mitschrift;
};

TEST_F(GeaenderteSeiten, WritesOnlyThePagesThatDiffer)
{
    const auto liste = bildMit(M);
    const QByteArray mitListe = test::nachUebertragung(test::muster(), *liste, M);
    struct Fall {
        const char* name;
        QByteArray vorher;
        int m;
        std::function<void(Puffer&)> aendere;
        std::vector<int> seiten;
    };
    const Fall faelle[] = {
        {"unchanged", mitListe, M, [](Puffer&) {}, {}},
        {"erased device", geloescht(), M, [](Puffer&) {}, {0, 64}},
        {"second record", mitListe, M, [](Puffer& b) { b[40] ^= 1; }, {0}},
        {"third record before the boundary", mitListe, M, [](Puffer& b) { b[52] ^= 1; }, {0}},
        {"third record after the boundary", mitListe, M, [](Puffer& b) { b[70] ^= 1; }, {64}},
        {"third record on both sides", mitListe, M, [](Puffer& b) { b[63] ^= 1; b[64] ^= 1; }, {0, 64}},
        {"the byte after the end mark", mitListe, M, [](Puffer& b) { b[104] ^= 1; }, {64}},
        // A fourth record where the end mark was; the end mark and one more byte reach page 128.
        {"one entry more", mitListe, M + 1, [&](Puffer& b) { b = *bildMit(M + 1); }, {64, 128}},
        {"one entry fewer", mitListe, M - 1, [&](Puffer& b) { b = *bildMit(M - 1); }, {0, 64}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto bild = std::make_unique<Puffer>(*liste);
        fall.aendere(*bild);
        EXPECT_EQ(schreibe(fall.vorher, *bild, fall.m), fall.seiten);
        stapel.reset();
        port.reset();
        QFile::remove(pfad);
    }
}

TEST_F(GeaenderteSeiten, AllWritesEveryPageEvenWhenNothingChanged)
{
    const auto liste = bildMit(M);
    const QByteArray mitListe = test::nachUebertragung(test::muster(), *liste, M);
    EXPECT_EQ(schreibe(mitListe, *liste, M, Seitenwahl::Alle), (std::vector<int>{0, 64}));
}

TEST_F(GeaenderteSeiten, OneChangedEntryInALongListWritesItsPageAlone)
{
    // Entry 50 takes bytes 1300 .. 1325, inside page 1280 .. 1343.
    const int m = 100;
    const auto liste = bildMit(m, 5);
    auto geaendert = std::make_unique<Puffer>(*liste);
    (*geaendert)[1310] ^= 1;
    const QByteArray mitListe = test::nachUebertragung(test::muster(), *liste, m);
    EXPECT_EQ(schreibe(mitListe, *geaendert, m), std::vector<int>{1280});
}

TEST_F(GeaenderteSeiten, ReadsEachByteOnceAndAPageThatDiffersByItsFirstByteAlone)
{
    // 2627 bytes in 42 pages. Unchanged: one read of the range (and the
    // first byte once more). Erased: a byte a page, then the verify of all.
    const int m = 100;
    const int bytes = uebertragungsLaenge(m);
    const int seiten = (bytes + SeitenGroesse - 1) / SeitenGroesse;
    const auto liste = bildMit(m, 5);
    schreibe(geloescht(), *liste, m);
    EXPECT_LE(mitschrift->gelesen, static_cast<std::size_t>(seiten + bytes));
    stapel.reset();
    port.reset();

    schreibe(test::nachUebertragung(geloescht(), *liste, m), *liste, m);
    EXPECT_TRUE(mitschrift->seiten.empty());
    EXPECT_LE(mitschrift->gelesen, static_cast<std::size_t>(bytes + 1));
}

TEST_F(GeaenderteSeiten, ProgressSaysReadingWritingNPagesAndVerifying)
{
    const auto liste = bildMit(M);
    struct Fall {
        const char* name;
        QByteArray vorher;
        std::vector<std::string> texte;
        std::vector<int> maxima;
    };
    const Fall faelle[] = {
        {"erased device",
         geloescht(),
         {"Lese Daten aus EEPROM 0", "Schreibe Seite 1 von 2 in das EEPROM", "Schreibe Seite 2 von 2 in das EEPROM",
          "Prüfe EEPROM 0", "Prüfe EEPROM 100"},
         {104, 104, 104}},
        {"unchanged",
         test::nachUebertragung(test::muster(), *liste, M),
         {"Lese Daten aus EEPROM 0", "Lese Daten aus EEPROM 100"},
         {104}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        FortschrittsProtokoll fortschritt;
        schreibe(fall.vorher, *liste, M, Seitenwahl::Geaenderte, &fortschritt);
        EXPECT_EQ(fortschritt.texte, fall.texte);
        EXPECT_EQ(fortschritt.maxima, fall.maxima);
        stapel.reset();
        port.reset();
        QFile::remove(pfad);
    }
}

class GestoerteSeiten : public test::Uebertragung {
protected:
    // The fast transfer of the three entries onto an erased device, its page
    // writes from address 64 on going wrong; the error it ended with.
    std::exception_ptr gestoert(test::StoerMaster::Art art)
    {
        oeffne(geloescht());
        test::StoerMaster stoerend(stapel->master, 64, art);
        Eeprom eeprom(stoerend);
        StillerFortschritt still;
        try {
            uebertrageSchnell(eeprom, *liste, M, still);
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "no error";
        return nullptr;
    }

    std::unique_ptr<Puffer> liste = bildMit(M);
};

TEST_F(GestoerteSeiten, APageThatDoesNotTakeTheWriteIsCaughtByTheVerify)
{
    try {
        std::rethrow_exception(gestoert(test::StoerMaster::Art::Verschluckt));
    } catch (const Abweichung& e) {
        EXPECT_EQ(std::string(e.what()), "EEPROM weicht bei Adresse 64 ab!");
        // The third record lost its tail; the end mark never came, so the
        // erased slot reads as an entry of its own.
        auto geloeschtesBild = std::make_unique<Puffer>();
        geloeschtesBild->fill(0xFF);
        ASSERT_EQ(e.eintraege().size(), 2u);
        EXPECT_EQ(e.eintraege()[0].nummer, 3);
        EXPECT_EQ(e.eintraege()[0].liste, dekodiere(*liste)[2]);
        EXPECT_EQ(e.eintraege()[1].nummer, 4);
        EXPECT_EQ(e.eintraege()[1].geraet, dekodiere(*geloeschtesBild)[0]);
        EXPECT_EQ(e.eintraege()[1].liste, std::nullopt);
    }
    EXPECT_EQ(speicher(63), (*liste)[63]) << "the other page was written";
}

TEST_F(GestoerteSeiten, AFailureBetweenPagesIsReportedAndWhatWasWrittenIsKept)
{
    try {
        std::rethrow_exception(gestoert(test::StoerMaster::Art::Verstummt));
    } catch (const Abweichung&) {
        ADD_FAILURE() << "reported as a difference";
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
    neuStart();
    EXPECT_EQ(speicher(63), (*liste)[63]) << "the first page reached the device and was saved";
    EXPECT_EQ(speicher(64), 0xFF);
}

TEST(Abweichungsbericht, ShowsAtMostTenEntriesAndTheirCount)
{
    struct Fall {
        int eintraege;
        int zeilen;  // the address, a blank line, the entries shown, the count
        const char* schluss;
    };
    const Fall faelle[] = {{0, 1, "EEPROM weicht bei Adresse 7 ab!"},
                           {1, 4, "1 Eintrag verschieden"},
                           {10, 13, "10 Einträge verschieden"},
                           {12, 13, "12 Einträge verschieden"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.eintraege);
        std::vector<Eintragsunterschied> eintraege;
        for (int i = 1; i <= fall.eintraege; ++i)
            eintraege.push_back({i, std::string("A"), std::string("B"), {}});
        const std::string bericht = abweichungsBericht(Abweichung(7, eintraege));
        EXPECT_EQ(std::count(bericht.begin(), bericht.end(), '\n') + 1, fall.zeilen) << bericht;
        EXPECT_EQ(bericht.rfind("EEPROM weicht bei Adresse 7 ab!", 0), 0u);
        EXPECT_EQ(bericht.substr(bericht.rfind('\n') + 1), fall.schluss);
    }
}

}  // namespace
}  // namespace varnok
