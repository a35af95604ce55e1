/*
 * Checks how an entry is prepared and stored: the identifier is upper-cased in a-z only and cut or
 * padded to six, the description cut or padded to twenty with its case kept, and kodiereSatz
 * writes slot k at k × 26, storing identifier spaces as 0x00 while description spaces stay 0x20.
 * Slots outside the buffer throw std::out_of_range, and eintragsZeile joins both parts with " / ".
 */
#include "image/eintrag.h"

#include <gtest/gtest.h>

#include "doubles/testdateischicht.h"

#include <stdexcept>
#include <string>

namespace varnok {
namespace {

using std::string_literals::operator""s;

struct KennungFall {
    std::string eingabe;
    std::string kennung;
    std::string bytes;  // the six record bytes
};

class KennungTest : public ::testing::TestWithParam<KennungFall> {};

TEST_P(KennungTest, NormalisiertUndKodiert)
{
    const auto& f = GetParam();
    const std::string kennung = normalisiereKennung(f.eingabe);
    EXPECT_EQ(kennung, f.kennung);

    Puffer puffer = test::geleert();
    kodiereSatz(puffer, 0, kennung, normalisiereBeschreibung(""));
    EXPECT_EQ(std::string(puffer.begin(), puffer.begin() + KennungLaenge), f.bytes);
}

// Literals are split where the next character would extend an escape, "\0" before 1 and "\xE4"
// before b, and the s suffix keeps the embedded zero bytes. Only spaces turn into 0x00; the tab in
// the last case is stored as it is.
INSTANTIATE_TEST_SUITE_P(
    Faelle, KennungTest,
    ::testing::Values(KennungFall{"db0xy", "DB0XY ", "DB0XY\0"s},
                      KennungFall{"DB 1", "DB 1  ", "DB\0" "1\0\0"s},
                      KennungFall{"abcdefgh", "ABCDEF", "ABCDEF"},
                      KennungFall{"\xE4" "b", "\xE4" "B    ", "\xE4" "B\0\0\0\0"s},  // 'ä' stays
                      KennungFall{"", "      ", "\0\0\0\0\0\0"s},
                      KennungFall{"az{`@[", "AZ{`@[", "AZ{`@["},                // only a-z change
                      KennungFall{" x\t", " X\t   ", "\0X\t\0\0\0"s}));

TEST(Beschreibung, WirdAufZwanzigGebrachtOhneGrossschreibung)
{
    EXPECT_EQ(normalisiereBeschreibung("Nordhafen"), "Nordhafen           ");
    EXPECT_EQ(normalisiereBeschreibung(""), std::string(20, ' '));
    EXPECT_EQ(normalisiereBeschreibung("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
    EXPECT_EQ(normalisiereBeschreibung("a;b"), "a;b                 ");
}

TEST(Satz, LiegtBei26kUndLaesstDenRestStehen)
{
    Puffer puffer = test::geleert();
    kodiereSatz(puffer, 2, "DB0XY ", normalisiereBeschreibung("Nord\thafen"));

    // Slot 2 covers bytes 52 to 77, from 2 × 26 up to just below 3 × 26.
    const std::string satz(puffer.begin() + 52, puffer.begin() + 78);
    EXPECT_EQ(satz, "DB0XY\0Nord\thafen          "s);  // spaces of the description stay 0x20
    for (std::size_t i = 0; i < puffer.size(); ++i) {
        if (i < 52 || i >= 78) {
            ASSERT_EQ(puffer[i], '#') << i;
        }
    }
}

TEST(Satz, AusserhalbDesAbbildsWirdAbgewiesen)
{
    Puffer puffer = test::geleert();
    const std::string k = "ABCDEF", b(20, 'x');
    // (PufferGroesse − 26) / 26 is the last slot whose 26 bytes end inside the buffer;
    // PufferGroesse / 26 and −1 lie outside.
    kodiereSatz(puffer, (PufferGroesse - SatzLaenge) / SatzLaenge, k, b);  // last slot that fits
    EXPECT_THROW(kodiereSatz(puffer, PufferGroesse / SatzLaenge, k, b), std::out_of_range);
    EXPECT_THROW(kodiereSatz(puffer, -1, k, b), std::out_of_range);
}

TEST(EintragsZeile, KennungTrennerBeschreibung)
{
    const std::string zeile = eintragsZeile("DB0XY ", normalisiereBeschreibung("Nordhafen"));
    EXPECT_EQ(zeile, "DB0XY  / Nordhafen           ");
    // Six identifier bytes, three separator bytes and twenty description bytes give 29.
    EXPECT_EQ(zeile.size(), static_cast<std::size_t>(ZeilenLaenge));
}

}  // namespace
}  // namespace varnok
