// Saving a list and loading the file again must give the same records.

#include <gtest/gtest.h>

#include "image/dekodierung.h"
#include "image/eintrag.h"
#include "image/laden.h"
#include "image/speichern.h"
#include "doubles/testdateischicht.h"

#include <random>
#include <string>
#include <vector>

namespace varnok {
namespace {

class Zufall {
public:
    explicit Zufall(unsigned saat) : gen_(saat) {}

    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(gen_); }

    // Any byte a file line can hold: not CR, LF or Ctrl-Z, and no ';' in
    // the identifier (the first ';' ends it).
    char byte(bool kennung)
    {
        for (;;) {
            const char c = static_cast<char>(zahl(0, 255));
            if (c != '\r' && c != '\n' && c != 0x1A && !(kennung && c == ';'))
                return c;
        }
    }

    std::string text(int laenge, bool kennung)
    {
        std::string t;
        const int art = zahl(0, 5);
        for (int i = 0; i < laenge; ++i) {
            switch (art) {
            case 0: t += ' '; break;                                           // all blank
            case 1: t += i < 2 ? ' ' : static_cast<char>(zahl('a', 'z')); break;  // leading spaces
            case 2: t += "/; "[zahl(0, kennung ? 0 : 2)]; break;
            case 3: t += static_cast<char>(zahl(0x80, 0xFF)); break;
            default: t += byte(kennung); break;
            }
        }
        return t;
    }

    std::string dateiZeile()
    {
        std::string kennung;
        do
            kennung = text(zahl(0, 8), true);
        while (normalisiereKennung(kennung) == Endesatz);
        return kennung + ";" + text(zahl(0, 25), false);
    }

private:
    std::mt19937 gen_;
};

class Rundreise : public ::testing::TestWithParam<unsigned> {
protected:
    Puffer lade(const std::string& inhalt, std::vector<std::string>& zeilen)
    {
        dateien.dateien["f"] = inhalt;
        Puffer puffer = test::geleert();
        ListenSammler liste;
        const auto ergebnis = ladeRelaisliste(dateien, "f", puffer, liste);
        EXPECT_TRUE(ergebnis.ok()) << ergebnis.fehlertext();
        zeilen = liste.zeilen;
        return puffer;
    }

    std::string zufallsDatei()
    {
        std::string inhalt;
        const int n = zufall.zahl(1, 60);
        for (int i = 0; i < n; ++i)
            inhalt += zufall.dateiZeile() + (zufall.zahl(0, 2) == 0 ? "\r\n" : zufall.zahl(0, 1) ? "\r" : "\n");
        return inhalt;
    }

    Zufall zufall{GetParam()};
    test::TestDateischicht dateien;
};

TEST_P(Rundreise, GespeicherteListeLaedtZuDenselbenSaetzen)
{
    for (int runde = 0; runde < 50; ++runde) {
        const std::string original = zufallsDatei();
        std::vector<std::string> liste;
        Puffer erwartet = lade(original, liste);

        std::vector<std::string> wieder;
        const Puffer puffer = lade(dateiInhalt(liste), wieder);

        ASSERT_EQ(puffer, erwartet) << "file: " << ::testing::PrintToString(original);
        ASSERT_EQ(wieder.size(), liste.size());
    }
}

TEST_P(Rundreise, AusgeleseneListeLaedtZuDenselbenEintraegen)
{
    for (int runde = 0; runde < 50; ++runde) {
        const std::string original = zufallsDatei();
        std::vector<std::string> liste;
        const std::vector<std::string> ausgelesen = dekodiere(lade(original, liste));

        std::vector<std::string> wieder;
        const Puffer puffer = lade(dateiInhalt(ausgelesen), wieder);

        ASSERT_EQ(dekodiere(puffer), ausgelesen) << "file: " << ::testing::PrintToString(original);
    }
}

INSTANTIATE_TEST_SUITE_P(Saaten, Rundreise, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST(Rundreise, ListeAusUtf8DateiWirdAlsUtf8Gespeichert)
{
    test::TestDateischicht dateien;
    dateien.dateien["f"] = "\xEF\xBB\xBF" "k\xC3\xB6ln;M\xC3\xBCnchen \xE2\x82\xAC\n;\n";
    Puffer vorher = test::geleert(), nachher = test::geleert();
    ListenSammler liste, wieder;
    const auto ergebnis = ladeRelaisliste(dateien, "f", vorher, liste);
    ASSERT_TRUE(ergebnis.ok());
    const std::string gespeichert = dateiInhalt(liste.zeilen, ergebnis.kodierung);
    EXPECT_EQ(gespeichert, "K\xC3\xB6LN  ;M\xC3\xBCnchen \xE2\x82\xAC\r\n;\r\n");
    dateien.dateien["f"] = gespeichert;
    ASSERT_TRUE(ladeRelaisliste(dateien, "f", nachher, wieder).ok());
    EXPECT_EQ(nachher, vorher);
}

TEST(Rundreise, FaelleDieDerAlteSchreiberVerlor)
{
    // A '/' in the identifier and a leading space used to move the split.
    test::TestDateischicht dateien;
    for (const std::string zeile : {"DB0/X;Nordhafen", " DB0X;Nordhafen", "  /  ; / ", "DB0XY ;  x"}) {
        dateien.dateien["f"] = zeile;
        Puffer vorher = test::geleert(), nachher = test::geleert();
        ListenSammler liste, wieder;
        ASSERT_TRUE(ladeRelaisliste(dateien, "f", vorher, liste).ok());
        dateien.dateien["f"] = dateiInhalt(liste.zeilen);
        ASSERT_TRUE(ladeRelaisliste(dateien, "f", nachher, wieder).ok());
        EXPECT_EQ(nachher, vorher) << zeile;
        EXPECT_EQ(wieder.zeilen, liste.zeilen) << zeile;
    }
}

// Whatever loads loads back the same, saved in either coding: the list as
// loaded, and the list a read-back of its image shows. False when `datei`
// itself is refused, so that nothing was compared.
bool pruefeRundreise(const std::string& datei)
{
    test::TestDateischicht dateien;
    dateien.dateien["f"] = datei;
    Puffer bild = test::geleert();
    ListenSammler liste;
    if (!ladeRelaisliste(dateien, "f", bild, liste).ok())
        return false;
    for (const auto& zeilen : {liste.zeilen, dekodiere(bild)}) {
        for (const Kodierung kodierung : {Kodierung::Ansi, Kodierung::Utf8}) {
            dateien.dateien["f"] = dateiInhalt(zeilen, kodierung);
            Puffer wieder = test::geleert();
            ListenSammler wiederListe;
            const auto ergebnis = ladeRelaisliste(dateien, "f", wieder, wiederListe);
            EXPECT_TRUE(ergebnis.ok()) << ergebnis.fehlertext() << " " << ergebnis.ort() << "\nfile "
                                       << ::testing::PrintToString(datei) << "\nsaved "
                                       << ::testing::PrintToString(dateien.dateien["f"]);
            EXPECT_EQ(dekodiere(wieder), dekodiere(bild)) << ::testing::PrintToString(datei);
            if (zeilen == liste.zeilen) {
                EXPECT_EQ(wieder, bild) << ::testing::PrintToString(datei);
            }
        }
    }
    return true;
}

TEST(Rundreise, WasLaedtLaedtGespeichertWiederGleich)
{
    // Each file with whether it loads: a refused one has no round trip, and
    // one meant to load must not pass for refused.
    const struct {
        std::string datei;
        bool laedt;
    } faelle[] = {
        {"DB0XY;Gr\xC3\x83\xC2\xBCn\r\n", true},                    // "GrÃ¼n": its Windows-1252 bytes are UTF-8 "Grün"
        {"db0;\xC3\x83\xC2\xA4\r\nX;\xC3\x85\xE2\x80\x9A\r\n", true},  // "Ã¤", and "Å‚" whose bytes are UTF-8 "ł"
        {"\xC3\xB0\xC5\xB8\xCB\x9C\xE2\x82\xAC;x\r\n", true},          // "ðŸ˜€": bytes of an emoji
        {"\xC3\xAF\xC2\xBB\xC2\xBFX;y\r\n", true},                   // "ï»¿X": bytes of the byte-order mark
        {"A;Gr\xC3\xBCn\r\nB;\xFC\r\n", true},                       // Windows-1252 with UTF-8 bytes in it
        {"A;\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\r\n", true},     // the five undefined bytes, as C1
        {"A;\x81\x8D\x8F\x90\x9D\x80\x7F\r\n", true},               // the same bytes, DEL and the euro raw
        {"A;\xC2\x80\r\n", false},                                // U+0080: refused, nothing to compare
        {"\xEF\xBB\xBF" "DB0;x\r\n", true},                         // byte-order mark
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "A;b\r\n", true},                // two of them: the second is refused
        {"\xEF\xBB" "A;b\r\n", true},                              // half a mark: Windows-1252
        {"\xEF\xBB\xBF" "A;\xFC\r\n", false},                        // a mark, then no UTF-8: refused
        {"A;b\r\n\xEF\xBB\xBF" "C;d\r\n", true},                     // a mark inside
        {"A;\xE2\x80\r\n", true},                                // a UTF-8 sequence cut short
        {"\xC3;\xBC\r\n", true},                                  // one cut by the ';'
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(::testing::PrintToString(fall.datei));
        EXPECT_EQ(pruefeRundreise(fall.datei), fall.laedt);
    }
}

TEST(Rundreise, ZufallAusBytesDieUtf8SeinKoennten)
{
    // Pieces of UTF-8 sequences and the bytes around them, so that many files
    // are valid UTF-8 by chance, as the fuzzer found.
    const std::vector<std::string> stuecke = {"\xC3", "\xBC", "\x83", "\xC2", "\xEF", "\xBB", "\xBF", "\x80",
                                              "\x81", "\xE2", "\x82", "\xAC", "\xC5", "a",    " ",    "/",
                                              ";",    "\r\n", "\xEF\xBB\xBF", "\xC3\x83\xC2\xBC"};
    std::mt19937 gen(19);
    for (int runde = 0; runde < 3000; ++runde) {
        std::string datei;
        const int laenge = std::uniform_int_distribution<int>(1, 30)(gen);
        for (int i = 0; i < laenge; ++i)
            datei += stuecke[std::uniform_int_distribution<std::size_t>(0, stuecke.size() - 1)(gen)];
        // Refused files are part of the mix; what loads must round-trip.
        pruefeRundreise(datei);
        if (::testing::Test::HasFailure())
            return;
    }
}

}  // namespace
}  // namespace varnok
