/*
 * Checks dekodiere, which turns an image of 26-byte records into display lines until it meets an
 * identifier of six '#', the fill of a cleared buffer. Bytes below 30 display as spaces, and
 * without an end mark the records run on to the end of the device.
 */
#include "image/dekodierung.h"

#include <gtest/gtest.h>

#include "image/eintrag.h"
#include "doubles/testdateischicht.h"

#include <string>
#include <vector>

namespace varnok {
namespace {

class Dekodierung : public ::testing::Test {
protected:
    void satz(int k, const std::string& kennung, const std::string& beschreibung)
    {
        kodiereSatz(puffer, k, normalisiereKennung(kennung), normalisiereBeschreibung(beschreibung));
    }

    // test::geleert() fills every byte with '#', so any unwritten slot already reads as the end
    // mark.
    Puffer puffer = test::geleert();
};

TEST_F(Dekodierung, GeleertesAbbildHatKeineEintraege)
{
    EXPECT_TRUE(dekodiere(puffer).empty());
}

TEST_F(Dekodierung, GibtDieSaetzeBisZurEndmarkeZurueck)
{
    satz(0, "db0xy", "Nordhafen");
    satz(1, "DB 1", "Tab\there");
    satz(2, "", "");
    // Beyond the end mark: must not show.
    puffer[26 * 4] = 'Z';

    // Slot 3 was never written, so it still holds the end mark and slot 4 is never reached.
    const std::vector<std::string> erwartet = {
        "DB0XY  / Nordhafen           ",
        "DB 1   / Tab here            ",  // bytes below 30 show as spaces
        "       /                     ",
    };
    EXPECT_EQ(dekodiere(puffer), erwartet);
}

TEST_F(Dekodierung, Bytes30Und31BleibenZeichen)
{
    puffer[0] = 29;
    puffer[1] = 30;
    puffer[2] = 31;
    const auto zeilen = dekodiere(puffer);
    ASSERT_FALSE(zeilen.empty());
    EXPECT_EQ(zeilen[0].substr(0, 3), std::string(" \x1E\x1F"));
}

TEST_F(Dekodierung, KennungAusRautenIstNichtVonDerEndmarkeZuUnterscheiden)
{
    satz(0, "DB0XY", "a");
    satz(1, "######", "x");
    satz(2, "DB0AB", "b");
    EXPECT_EQ(dekodiere(puffer).size(), 1u);
}

// Records start at multiples of 26, so the 1261st starts at 32760; its six identifier bytes and
// two description bytes are 0xFF, which puts the device end at 32768 and the rest of that record
// in the '#' slack.
TEST_F(Dekodierung, GeloeschtesGeraetGibt1261EintraegeBisInDenUeberhang)
{
    std::fill(puffer.begin(), puffer.begin() + EepromGroesse, 0xFF);
    const auto zeilen = dekodiere(puffer);
    ASSERT_EQ(zeilen.size(), 1261u);
    EXPECT_EQ(zeilen.front(), std::string(6, '\xFF') + " / " + std::string(20, '\xFF'));
    EXPECT_EQ(zeilen.back(), std::string(6, '\xFF') + " / " + std::string(2, '\xFF') + std::string(18, '#'));
}

TEST_F(Dekodierung, VolleListeEndetAmGeraeteende)
{
    for (int k = 0; k < 1261; ++k)
        satz(k, "K", "B");
    EXPECT_EQ(dekodiere(puffer).size(), 1261u);
}

}  // namespace
}  // namespace varnok
