/*
 * Drives ladeRelaisliste through the fake file layer: each identifier;description line becomes an
 * entry for the window and a 26-byte record in the image, followed by Endesatz. The tests cover
 * normalising lines, line endings, encoding detection, the entry and byte limits, format and
 * character errors, byte-order marks and I/O errors, and for each failure what is kept: an I/O
 * error, a size refusal or a bad UTF-8 file leaves the earlier list and image, while a refused
 * line keeps the entries before it and fills the rest of the image with '#'. Protokoll records the
 * callbacks in the order the loader makes them.
 */
#include "image/laden.h"

#include <gtest/gtest.h>

#include "image/eintrag.h"
#include "datei/iofehler.h"
#include "doubles/testdateischicht.h"

#include <string>
#include <vector>

namespace varnok {
namespace {

using std::string_literals::operator""s;
using Art = Ladeergebnis::Art;

// Keeps what the window would see, in order.
class Protokoll final : public ListenSammler {
public:
    // The counting phase comes first; a size refusal ends the load right after it.
    void zaehlenBeginnt() override { ereignisse.push_back("zaehlen"); }
    void zaehlenEndet() override { ereignisse.push_back("gezaehlt"); }
    void listeLeeren() override
    {
        // The base class keeps the lines, so zeilen stays usable next to the events.
        ListenSammler::listeLeeren();
        ereignisse.push_back("leeren");
    }
    void zeileAnfuegen(const std::string& z) override
    {
        ListenSammler::zeileAnfuegen(z);
        ereignisse.push_back("zeile");
    }
    void verarbeiteNachrichten() override { ereignisse.push_back("nachrichten"); }

    std::vector<std::string> ereignisse;
};

// Unique identifiers K0, K1 and so on let a test see which entries survived; zeilen(2) is
// K0;B\r\nK1;B\r\n.
std::string zeilen(int n)
{
    std::string inhalt;
    for (int i = 0; i < n; ++i)
        inhalt += "K" + std::to_string(i) + ";B\r\n";
    return inhalt;
}

class Laden : public ::testing::Test {
protected:
    // Every load reads the same name into the same image and collector, so a later load replaces
    // an earlier one.
    Ladeergebnis lade(const std::string& inhalt)
    {
        dateien.dateien["liste.csv"] = inhalt;
        return ladeRelaisliste(dateien, "liste.csv", puffer, liste);
    }

    // A list and image from an earlier load, to see what a failure keeps.
    void vorherGeladen()
    {
        // Two entries as the baseline; clearing the events leaves only those of the load under
        // test.
        ASSERT_TRUE(lade("alt;Alte Liste\r\nalt2;x\r\n").ok());
        vorherPuffer = puffer;
        vorherListe = liste.zeilen;
        liste.ereignisse.clear();
    }

    std::string satz(int k) const
    {
        // Record k spans bytes 26*k up to 26*(k+1); for k = 2 that is bytes 52 to 77.
        return std::string(puffer.begin() + 26 * k, puffer.begin() + 26 * (k + 1));
    }

    test::TestDateischicht dateien;
    Puffer puffer = test::geleert();
    Protokoll liste;
    Puffer vorherPuffer{};
    std::vector<std::string> vorherListe;
};

TEST_F(Laden, ZeileWirdEintragUndSatz)
{
    const auto ergebnis = lade("db0xy;Nordhafen\r\n");
    EXPECT_TRUE(ergebnis.ok());
    EXPECT_EQ(ergebnis.eintraege, 1);
    EXPECT_EQ(ergebnis.fehlertext(), "");
    // The entry shows the identifier upcased and padded to six; in the record the six identifier
    // bytes hold DB0XY and a zero byte, then the 20-byte description, and the next record starts
    // with Endesatz.
    EXPECT_EQ(liste.zeilen, std::vector<std::string>{"DB0XY  / Nordhafen           "});
    EXPECT_EQ(satz(0), "DB0XY\0Nordhafen           "s);
    EXPECT_EQ(satz(1).substr(0, 6), Endesatz);
}

TEST_F(Laden, ZeilenDerBeispiele)
{
    struct Fall {
        std::string zeile;
        std::string eintrag;
    };
    // Only the first semicolon splits, so a;b stays in the description; identifiers are cut to six
    // and descriptions to 20 characters; a leading byte-order mark is dropped; Windows-1252 bytes
    // are kept and the same text in UTF-8 becomes the same bytes; a semicolon past byte 255 still
    // splits; a Ctrl-Z ends the file, so c and d are never read.
    const Fall faelle[] = {
        {";", "       /                     "},
        {"abcdefgh;x", "ABCDEF / x                   "},
        {"DB0XY;a;b", "DB0XY  / a;b                 "},
        {"DB0XY;123456789012345678901234", "DB0XY  / 12345678901234567890"},
        {"a;1\n", "A      / 1                   "},
        {"\xEF\xBB\xBFx;y", "X      / y                   "},  // UTF-8 byte-order mark dropped
        {"k\xF6ln;M\xFCnchen \x80", "K\xF6LN   / M\xFCnchen \x80           "},  // Windows-1252
        {"k\xC3\xB6ln;M\xC3\xBCnchen \xE2\x82\xAC", "K\xF6LN   / M\xFCnchen \x80           "},  // the same in UTF-8
        {std::string(300, 'x') + ";fern", "XXXXXX / fern                "},  // ';' after byte 255
        {"a;b\x1A" "c\r\nd", "A      / b                   "},
    };
    for (const auto& f : faelle) {
        const auto ergebnis = lade(f.zeile);
        ASSERT_TRUE(ergebnis.ok()) << f.zeile;
        EXPECT_EQ(liste.zeilen, std::vector<std::string>{f.eintrag}) << f.zeile;
    }
}

TEST_F(Laden, ZeilenendenVonLinuxWindowsUndMac)
{
    // Unix, Windows and old Mac endings, mixed ones too, give the same three entries, and a last
    // line with no ending still counts.
    for (const auto& inhalt : {"a;1\nb;2\nc;3\n"s, "a;1\r\nb;2\r\nc;3\r\n"s, "a;1\rb;2\rc;3"s, "a;1\nb;2\r\nc;3\r"s}) {
        const auto ergebnis = lade(inhalt);
        ASSERT_TRUE(ergebnis.ok()) << inhalt;
        EXPECT_EQ(liste.zeilen, (std::vector<std::string>{"A      / 1                   ", "B      / 2                   ",
                                                         "C      / 3                   "}))
            << inhalt;
    }
}

TEST_F(Laden, KodierungDerDateiWirdGemeldet)
{
    EXPECT_EQ(lade("a;b").kodierung, Kodierung::Ansi);
    EXPECT_EQ(lade("a;\xFC").kodierung, Kodierung::Ansi);
    EXPECT_EQ(lade("a;\xC3\xBC").kodierung, Kodierung::Utf8);
    EXPECT_EQ(lade("\xEF\xBB\xBF" "a;b").kodierung, Kodierung::Utf8);
    // The third line lacks a semicolon, so the load is refused, yet the kodierung field is still
    // filled.
    EXPECT_EQ(lade("a;\xC3\xBC\r\n;\r\nohne").kodierung, Kodierung::Utf8) << "also when refused";
}

TEST_F(Laden, LeereDateiGibtNullEintraege)
{
    // An empty file, a lone Ctrl-Z and a lone byte-order mark all load as zero entries and leave
    // the image as test::geleert().
    for (const auto& inhalt : {""s, "\x1A"s, "\xEF\xBB\xBF"s}) {
        const auto ergebnis = lade(inhalt);
        EXPECT_TRUE(ergebnis.ok());
        EXPECT_EQ(ergebnis.eintraege, 0);
        EXPECT_TRUE(liste.zeilen.empty());
        EXPECT_EQ(eingelesenText(ergebnis.eintraege), "0 Relais eingelesen");
        EXPECT_EQ(puffer, test::geleert());
    }
}

TEST_F(Laden, NachrichtenNachJederZeileUndJedemSatz)
{
    lade("a;1\r\nb;2");
    // After the count and the clearing, each entry yields nachrichten, zeile, nachrichten.
    const std::vector<std::string> erwartet = {"zaehlen", "gezaehlt", "leeren", "nachrichten", "zeile",
                                               "nachrichten", "nachrichten", "zeile", "nachrichten"};
    EXPECT_EQ(liste.ereignisse, erwartet);
    EXPECT_EQ(dateien.oeffnungen, 1);  // read once, so a pipe gives what a file gives
}

TEST_F(Laden, GroessenGrenze)
{
    vorherGeladen();
    // 1260 entries are refused before the old list is cleared: the events stop after the count,
    // and image and list keep the earlier load.
    const auto zuGross = lade(zeilen(1260));
    EXPECT_EQ(zuGross.art, Art::ZuGross);
    EXPECT_EQ(zuGross.fehlertext(), "Datei ist zu groß!");
    EXPECT_EQ(puffer, vorherPuffer);
    EXPECT_EQ(liste.zeilen, vorherListe);
    EXPECT_EQ(liste.ereignisse, (std::vector<std::string>{"zaehlen", "gezaehlt"}));

    // 1259 entries fit, with Endesatz in record 1259 right after the last one, K1258.
    const auto passt = lade(zeilen(1259));
    EXPECT_TRUE(passt.ok());
    EXPECT_EQ(passt.eintraege, 1259);
    EXPECT_EQ(liste.zeilen.back(), "K1258  / B                   ");
    EXPECT_EQ(satz(1259).substr(0, 6), Endesatz);
    EXPECT_EQ(eingelesenText(passt.eintraege), "1259 Relais eingelesen");
    EXPECT_TRUE(passtInsEeprom(1259));
    EXPECT_FALSE(passtInsEeprom(1260));
}

TEST_F(Laden, ByteGrenzeHaeltEndloseEingabeAuf)
{
    // Endless input (/dev/zero) meets it; the Ctrl-Z before it does not.
    vorherGeladen();
    dateien.block = 65536;
    // MaxDateiBytes + 1 zero bytes, as from endless input, are refused with no line to name, and
    // the old list and image stay.
    const auto zuGross = lade(std::string(MaxDateiBytes + 1, '\0'));
    EXPECT_EQ(zuGross.art, Art::ZuGross);
    EXPECT_EQ(zuGross.ort(), "");
    EXPECT_EQ(puffer, vorherPuffer);
    EXPECT_EQ(liste.zeilen, vorherListe);
    // Bytes after a Ctrl-Z do not count towards the limit, so MaxDateiBytes more of them still
    // load.
    EXPECT_TRUE(lade("a;b\x1A" + std::string(MaxDateiBytes, 'x')).ok());
}

TEST_F(Laden, DateiinSGSchreibtNieUeberDasGeraetHinaus)
{
    Relaisdatei datei;
    datei.zeilen.assign(1300, "K;B");
    // Called directly with 1300 lines, DateiinSG stops at MaxZeilen entries and reports ZuGross
    // instead of writing past the image.
    const auto ergebnis = DateiinSG(datei, puffer, liste);
    EXPECT_EQ(ergebnis.art, Art::ZuGross);
    EXPECT_EQ(ergebnis.eintraege, MaxZeilen);
    EXPECT_EQ(liste.zeilen.size(), static_cast<std::size_t>(MaxZeilen));
}

// One refused file: the expected kind, message, number of entries kept before the bad line, and
// the place text naming that line, whose number is davor + 1.
struct Formatfehler {
    std::string inhalt;
    Art art;
    const char* text;
    int davor;  // entries that stay
    const char* ort;
};

class LadenFormat : public Laden, public ::testing::WithParamInterface<Formatfehler> {};

TEST_P(LadenFormat, EintraegeDavorBleiben)
{
    vorherGeladen();
    const auto& f = GetParam();
    const auto ergebnis = lade(f.inhalt);
    EXPECT_EQ(ergebnis.art, f.art);
    EXPECT_EQ(ergebnis.fehlertext(), f.text);
    EXPECT_EQ(ergebnis.eintraege, f.davor);
    EXPECT_EQ(ergebnis.zeile, f.davor + 1);
    EXPECT_EQ(ergebnis.ort(), f.ort);
    ASSERT_EQ(liste.zeilen.size(), static_cast<std::size_t>(f.davor));
    // The old list is gone; the image holds the new records and then '#'.
    for (int k = 0; k < f.davor; ++k)
        EXPECT_EQ(liste.zeilen[static_cast<std::size_t>(k)].substr(0, 2), "K" + std::to_string(k));
    // From the record where the bad line would have gone to the end of the image, every byte is
    // '#'.
    EXPECT_EQ(satz(f.davor), std::string(26, '#'));
    for (std::size_t i = 26 * static_cast<std::size_t>(f.davor); i < puffer.size(); ++i)
        ASSERT_EQ(puffer[i], '#') << i;
}

// A missing semicolon, an empty line shown as (leer), a mark followed by an empty line, a long
// line whose tab appears as a space, whose Windows-1252 byte is re-encoded as UTF-8 and whose text
// is shortened; the identifier ######, also when longer and cut to six; and UTF-8 characters
// Windows-1252 lacks, named with their code point, control characters by number only and shown as
// a space.
INSTANTIATE_TEST_SUITE_P(
    Faelle, LadenFormat,
    ::testing::Values(
        Formatfehler{zeilen(2) + "ohne Semikolon\r\n" + zeilen(1), Art::KeinCsvFormat, "Datei ist nicht im CSV-Format!",
                     2, "Zeile 3: ohne Semikolon"},
        Formatfehler{zeilen(3) + "\r\n", Art::KeinCsvFormat, "Datei ist nicht im CSV-Format!", 3, "Zeile 4: (leer)"},
        Formatfehler{"\xEF\xBB\xBF\r\n", Art::KeinCsvFormat, "Datei ist nicht im CSV-Format!", 0, "Zeile 1: (leer)"},
        Formatfehler{zeilen(1) + "DB0XY\tNordhafen, M\xFCnchen und der ganze Rest der Stadt\n", Art::KeinCsvFormat,
                     "Datei ist nicht im CSV-Format!", 1,
                     "Zeile 2: DB0XY Nordhafen, M\xC3\xBCnchen und der ganze R\xE2\x80\xA6"},
        Formatfehler{zeilen(1) + "######;x\r\n" + zeilen(1), Art::KennungVerboten, "Kennung ###### ist nicht erlaubt!",
                     1, "Zeile 2: ######;x"},
        Formatfehler{"######xy;x", Art::KennungVerboten, "Kennung ###### ist nicht erlaubt!", 0, "Zeile 1: ######xy;x"},
        // UTF-8 with a character the device's code page lacks: refused like a format error.
        Formatfehler{zeilen(2) + "DB0\xC5\x81;M\xC3\xBCnchen\n" + zeilen(1), Art::ZeichenFremd,
                     "Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) gibt es in Windows-1252 nicht!", 2,
                     "Zeile 3: DB0\xC5\x81;M\xC3\xBCnchen"},
        Formatfehler{zeilen(1) + "x;\xF0\x9F\x98\x80\r\n", Art::ZeichenFremd,
                     "Das Zeichen \xE2\x80\x9E\xF0\x9F\x98\x80\xE2\x80\x9C (U+1F600) gibt es in Windows-1252 nicht!", 1,
                     "Zeile 2: x;\xF0\x9F\x98\x80"},
        // A control character is named by its number, never shown raw.
        Formatfehler{zeilen(1) + "x;\xC2\x80\r\n", Art::ZeichenFremd,
                     "Das Zeichen U+0080 (ein Steuerzeichen) gibt es in Windows-1252 nicht!", 1, "Zeile 2: x; "},
        Formatfehler{zeilen(1) + "x;\xC2\x9B" "2J\r\n", Art::ZeichenFremd,
                     "Das Zeichen U+009B (ein Steuerzeichen) gibt es in Windows-1252 nicht!", 1, "Zeile 2: x; 2J"}));

TEST_F(Laden, AbgelehnteZeileGehtDerGroesseVor)
{
    // A line that would be refused in a short file is refused in a long one
    // too, as long as it comes before the line that makes the file too long.
    struct Fall {
        std::string inhalt;
        Art art;
        int zeile;
    };
    const Fall faelle[] = {
        {zeilen(1259) + "\r\n", Art::KeinCsvFormat, 1260},
        {zeilen(1259) + "ohne Semikolon", Art::KeinCsvFormat, 1260},
        {zeilen(1259) + "######;x\r\n" + zeilen(5), Art::KennungVerboten, 1260},
        {zeilen(5) + "\r\n" + zeilen(1300), Art::KeinCsvFormat, 6},
        {zeilen(1260) + "\r\n", Art::ZuGross, 0},
        {zeilen(1300) + "\r\n", Art::ZuGross, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        vorherGeladen();
        const auto ergebnis = lade(f.inhalt);
        EXPECT_EQ(ergebnis.art, f.art);
        EXPECT_EQ(ergebnis.zeile, f.zeile);
        if (f.art == Art::ZuGross) {
            EXPECT_EQ(liste.zeilen, vorherListe);
            EXPECT_EQ(puffer, vorherPuffer);
        } else {
            EXPECT_EQ(ergebnis.eintraege, f.zeile - 1);
            EXPECT_EQ(liste.zeilen.size(), static_cast<std::size_t>(f.zeile - 1));
            EXPECT_EQ(satz(f.zeile - 1), std::string(26, '#'));
        }
    }
}

TEST_F(Laden, BomOhneUtf8WirdAbgelehntUndDieListeBleibt)
{
    // Read byte for byte, the mark would land in the first identifier.
    struct Fall {
        std::string inhalt;
        const char* ort;
    };
    // A mark promises UTF-8, so a stray byte anywhere refuses the whole file and, unlike a format
    // error, leaves the old list; the place text shows the bad byte as a three-byte UTF-8
    // sequence, and with 1300 lines before it the size refusal comes first.
    const Fall faelle[] = {
        {"\xEF\xBB\xBF" "DB0;x\xFC", "Zeile 1: DB0;x\xEF\xBF\xBD"},
        {"\xEF\xBB\xBF\xFC" "DB0;x\r\n", "Zeile 1: \xEF\xBF\xBD" "DB0;x"},
        {"\xEF\xBB\xBF" + zeilen(2) + "M\xFCnchen;x\r\n" + zeilen(1), "Zeile 3: M\xEF\xBF\xBDnchen;x"},
        {"\xEF\xBB\xBF" + zeilen(1300) + "\xFC\r\n", nullptr},  // too long before its bad byte
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(::testing::PrintToString(f.inhalt.substr(0, 20)));
        vorherGeladen();
        const auto ergebnis = lade(f.inhalt);
        EXPECT_EQ(ergebnis.art, f.ort ? Art::KeinUtf8 : Art::ZuGross);
        if (f.ort) {
            EXPECT_EQ(ergebnis.fehlertext(),
                      "Datei beginnt mit der UTF-8-Kennung (BOM), enthält aber Bytes, die kein UTF-8 sind!");
            EXPECT_EQ(ergebnis.ort(), f.ort);
        }
        EXPECT_TRUE(ergebnis.listeUnberuehrt());
        EXPECT_EQ(liste.zeilen, vorherListe);
        EXPECT_EQ(puffer, vorherPuffer);
    }
}

TEST_F(Laden, BinaerdateiGibtEinenFormatfehlerUndKeinenAbsturz)
{
    std::string binaer;
    for (int i = 0; i < 4096; ++i)
        binaer += static_cast<char>((i * 37 + 11) % 256 == 0x1A ? 0 : (i * 37 + 11) % 256);
    const auto ergebnis = lade(binaer);
    EXPECT_FALSE(ergebnis.ok());
    EXPECT_FALSE(ergebnis.fehlertext().empty());
}

TEST_F(Laden, ZweiteDateiErsetztListeUndGanzesAbbild)
{
    ASSERT_TRUE(lade(zeilen(5)).ok());
    ASSERT_TRUE(lade("neu;x").ok());
    EXPECT_EQ(liste.zeilen, std::vector<std::string>{"NEU    / x                   "});
    Puffer erwartet = test::geleert();
    // Built from an empty image with record 0 alone, so nothing of the five earlier records may
    // remain.
    kodiereSatz(erwartet, 0, "NEU   ", normalisiereBeschreibung("x"));
    EXPECT_EQ(puffer, erwartet);
}

TEST_F(Laden, RiesigeZeileWirdGanzGelesen)
{
    dateien.block = 65536;
    // A 4,000,000-byte line is read whole, so the line after it still becomes the second entry,
    // while the first entry's description is cut to 20 characters.
    const auto ergebnis = lade("a;" + std::string(4'000'000, 'b') + "\r\nc;d");
    ASSERT_TRUE(ergebnis.ok());
    EXPECT_EQ(ergebnis.eintraege, 2);
    EXPECT_EQ(liste.zeilen[0], "A      / bbbbbbbbbbbbbbbbbbbb");
}

// An I/O fault to inject, as an open error code for the name, a read fault or neither, and the
// code the thrown IoFehler must carry.
struct IoFall {
    const char* wann;
    int oeffnenFehler;  // code, or 0
    std::optional<test::TestDateischicht::Lesefehler> lesefehler;
    int code;
};

class LadenIo : public Laden, public ::testing::WithParamInterface<IoFall> {};

TEST_P(LadenIo, IoFehlerBeendetDenBefehl)
{
    vorherGeladen();
    const auto& f = GetParam();
    if (f.oeffnenFehler != 0)
        dateien.oeffnenFehler["liste.csv"] = f.oeffnenFehler;
    dateien.lesefehler = f.lesefehler;
    dateien.oeffnungen = 0;
    try {
        // Any IoFehler must escape ladeRelaisliste; a normal return fails the case.
        lade(zeilen(5));
        FAIL() << f.wann << ": no error";
    } catch (const IoFehler& e) {
        EXPECT_EQ(e.code(), f.code) << f.wann;
    }
    // The file is read whole before the list is touched.
    EXPECT_EQ(puffer, vorherPuffer) << f.wann;
    EXPECT_EQ(liste.zeilen, vorherListe) << f.wann;
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, LadenIo,
    ::testing::Values(IoFall{"missing", IoNichtGefunden, std::nullopt, 2},
                      IoFall{"folder", IoUngueltigerName, std::nullopt, 3},
                      IoFall{"no read permission", IoZugriffVerweigert, std::nullopt, 5},
                      IoFall{"read", 0, test::TestDateischicht::Lesefehler{1, 13, 30}, 30}));

TEST_F(Laden, FehlendeDateiWirdGemeldet)
{
    try {
        ladeRelaisliste(dateien, "gibt-es-nicht.csv", puffer, liste);
        FAIL();
    } catch (const IoFehler& e) {
        EXPECT_STREQ(e.what(), "Datei nicht gefunden.");
    }
    // Counting has begun before the open fails, and the error skips zaehlenEndet and everything
    // after it.
    EXPECT_TRUE(liste.ereignisse == std::vector<std::string>{"zaehlen"});
}

}  // namespace
}  // namespace varnok
