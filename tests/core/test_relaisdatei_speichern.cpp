/*
 * Tests the saving side of relay lists. speicherName picks the file name from the chosen path,
 * dateiZeile turns one entry into an "identifier;text" file line, dateiInhalt joins such lines
 * with CR LF in Windows-1252 or UTF-8, and speichereRelaisliste writes the result through a file
 * layer. Every test uses test::TestDateischicht as that layer, so a check reads the written bytes
 * straight from its map of file contents, and injected error codes stand in for a failing disk.
 */
#include "image/speichern.h"

#include <gtest/gtest.h>

#include "datei/iofehler.h"
#include "doubles/testdateischicht.h"

#include <string>
#include <vector>

namespace varnok {
namespace {

using std::string_literals::operator""s;

// ".csv" is appended only when the path has no lowercase ".csv" anywhere, even in a folder name or
// before another ending. The check is case-sensitive, so "liste.CSV" gains a second ending, and an
// empty name becomes just ".csv".
TEST(SpeicherName, CsvIrgendwoImGanzenPfad)
{
    struct Fall {
        const char* gewaehlt;
        const char* name;
    };
    const Fall faelle[] = {
        {"liste", "liste.csv"},
        {"liste.csv", "liste.csv"},
        {"liste.CSV", "liste.CSV.csv"},
        {"/home/a/daten.csv/liste", "/home/a/daten.csv/liste"},
        {"liste.csv.bak", "liste.csv.bak"},
        {"liste.", "liste..csv"},
        {"", ".csv"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(speicherName(f.gewaehlt), f.name) << f.gewaehlt;
}

// The first group are 29-byte entries. The line splits at the first " / ", and the space before
// the '/' is dropped. Trailing spaces are cut from the text, but a tab is kept. An identifier or
// text made only of spaces becomes empty. Shorter lines follow another rule, which the last cases
// fix in place.
TEST(DateiZeile, EintragWirdZeile)
{
    struct Fall {
        std::string eintrag;
        std::string zeile;
    };
    const Fall faelle[] = {
        {"DB0XY  / Nordhafen           ", "DB0XY ;Nordhafen"},
        {"       / Nordhafen           ", ";Nordhafen"},
        {"DB0XY  /                     ", "DB0XY ;"},
        {"       /                     ", ";"},
        {"DB0/X  / Nordhafen           ", "DB0/X ;Nordhafen"},  // split at the separator, not the first '/'
        {" DB0X  / Nordhafen           ", " DB0X ;Nordhafen"},  // leading space kept
        {"DB0XY  /   a;b / c         \t ", "DB0XY ;  a;b / c         \t"},
        {"\xC4\xD6\x9D   / \x80\xFF                   ", "\xC4\xD6\x9D  ;\x80\xFF"},
        {"\0\0\0\0\0\0 / x                   "s, "\0\0\0\0\0\0;x"s},  // only spaces count as blank
        // Not an entry line of 29 bytes: the old rule.
        {"  DB0XY / Nordhafen  ", "DB0XY;Nordhafen"},
        {"a/b", ";"},
        {"/", ";"},
        {"ohne Strich", ";ohne Strich"},
        {"", ";"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dateiZeile(f.eintrag), f.zeile) << f.eintrag;
}

// Every line ends in CR LF, the last one too, and an empty list gives an empty file rather than a
// lone line end.
TEST(DateiInhalt, JedeZeileMitCrLf)
{
    EXPECT_EQ(dateiInhalt({}), "");
    EXPECT_EQ(dateiInhalt({"DB0XY  / Nordhafen           ", "       /                     "}),
              "DB0XY ;Nordhafen\r\n;\r\n");
}

// In the default coding the bytes pass unchanged. In UTF-8, 0x80 becomes the euro sign and the
// undefined 0x81 becomes C1 U+0081.
TEST(DateiInhalt, Utf8OhneByteOrderMark)
{
    const std::vector<std::string> liste = {"K\xD6LN  / M\xFCnchen \x80 \x81         "};
    EXPECT_EQ(dateiInhalt(liste), "K\xD6LN ;M\xFCnchen \x80 \x81\r\n");
    EXPECT_EQ(dateiInhalt(liste, Kodierung::Utf8), "K\xC3\x96LN ;M\xC3\xBCnchen \xE2\x82\xAC \xC2\x81\r\n");
    EXPECT_EQ(dateiInhalt({}, Kodierung::Utf8), "");
}

class Speichern : public ::testing::Test {
protected:
    test::TestDateischicht dateien;
    const std::vector<std::string> liste = {"DB0XY  / Nordhafen           "};
};

// The return value is the name actually written, and an empty list still creates an empty file.
TEST_F(Speichern, SchreibtUnterDemNamenMitCsv)
{
    EXPECT_EQ(speichereRelaisliste(dateien, "liste", liste), "liste.csv");
    EXPECT_EQ(dateien.dateien.at("liste.csv"), "DB0XY ;Nordhafen\r\n");
    EXPECT_EQ(speichereRelaisliste(dateien, "leer.csv", {}), "leer.csv");
    EXPECT_EQ(dateien.dateien.at("leer.csv"), "");
}

// A name the fake layer lists in sonderdateien is used exactly as given, without ".csv".
TEST_F(Speichern, FifoOderGeraetBekommtKeinCsv)
{
    dateien.sonderdateien = {"ausgabe"};
    EXPECT_EQ(speichereRelaisliste(dateien, "ausgabe", liste, Kodierung::Utf8), "ausgabe");
    EXPECT_EQ(dateien.dateien.at("ausgabe"), "DB0XY ;Nordhafen\r\n");
    EXPECT_EQ(dateien.dateien.count("ausgabe.csv"), 0u);
}

// Each injected write error must come out as IoFehler with the same code, and the file's earlier
// content must still be there afterwards.
TEST_F(Speichern, FehlschlagLaesstDieAlteDateiStehen)
{
    for (int code : {IoPlatteVoll, IoZugriffVerweigert, IoUngueltigerName}) {
        dateien.dateien["liste.csv"] = "alt;Inhalt\r\n";
        dateien.schreibFehler = code;
        try {
            speichereRelaisliste(dateien, "liste.csv", liste);
            FAIL() << code;
        } catch (const IoFehler& e) {
            EXPECT_EQ(e.code(), code);
        }
        EXPECT_EQ(dateien.dateien.at("liste.csv"), "alt;Inhalt\r\n");
    }
}

}  // namespace
}  // namespace varnok
