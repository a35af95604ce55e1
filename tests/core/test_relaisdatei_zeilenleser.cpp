/*
 * Tests two stages of reading a list file. liesEingabe pulls bytes from a Lesequelle, stops at the
 * first Ctrl-Z or at the end of the source, and sets zuGross when either a byte limit or a line
 * limit is passed. zerlegeInZeilen then splits the text at CR LF, CR or LF, up to a maximum count.
 * The fake layer's block size forces small reads, so that Ctrl-Z and CR LF can fall across read
 * boundaries. Two hand-written sources model a stream that never ends and one that drips a line
 * per call.
 */
#include "image/zeilenleser.h"

#include <gtest/gtest.h>

#include "doubles/testdateischicht.h"

#include <string>
#include <vector>

namespace varnok {
namespace {

using std::string_literals::operator""s;

struct Fall {
    std::string inhalt;
    std::vector<std::string> zeilen;
};

class Zerlegen : public ::testing::TestWithParam<Fall> {};

// The limit of 100 is above every case, so only the line-end rules matter. A final line end adds
// no empty line: "a\r\n" gives {"a"}, while "a\r\n\r\n" gives {"a", ""}.
TEST_P(Zerlegen, ZeileEndetBeiCrLfCrOderLf)
{
    const auto& f = GetParam();
    EXPECT_EQ(zerlegeInZeilen(f.inhalt, 100), f.zeilen);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Zerlegen,
    ::testing::Values(Fall{"", {}},
                      Fall{"x", {"x"}},
                      Fall{"a\r\n", {"a"}},
                      Fall{"a\r\n\r\n", {"a", ""}},
                      Fall{"\r\n", {""}},
                      Fall{"\r", {""}},
                      Fall{"\n", {""}},
                      Fall{"a\rb\r\nc", {"a", "b", "c"}},
                      Fall{"a;1\nb;2\nc;3\n", {"a;1", "b;2", "c;3"}},  // as Linux editors save
                      Fall{"a\nb\r\nc\rd", {"a", "b", "c", "d"}},     // mixed
                      Fall{"a\r\r\nb", {"a", "", "b"}},
                      Fall{"a\n\rb", {"a", "", "b"}},                 // LF CR is two ends
                      Fall{"a\r\n\nb", {"a", "", "b"}},               // only one LF belongs to the CR
                      Fall{"\0;\0\r\n"s, {"\0;\0"s}}));               // NUL is a character

// Splitting stops once the maximum is reached. Of a million LFs with a maximum of 3, only three
// empty lines come back.
TEST(Zerlegen, HoertNachDerHoechstzahlAuf)
{
    EXPECT_EQ(zerlegeInZeilen("a\nb\nc\nd", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(zerlegeInZeilen(std::string(1'000'000, '\n'), 3).size(), 3u);
}

// Reads `inhalt` through the fake file layer in blocks of `block` bytes.
Eingabe lies(const std::string& inhalt, std::size_t grenze, std::size_t block = 7)
{
    test::TestDateischicht dateien;
    // Caps the bytes each read call hands out. The default of 7 makes even short inputs take
    // several reads.
    dateien.block = block;
    dateien.dateien["f"] = inhalt;
    auto quelle = dateien.oeffneZumLesen("f");
    return liesEingabe(*quelle, grenze);
}

// Block sizes of 1, 3 and 65536 must all give the same result. The Ctrl-Z itself is dropped, and
// everything after it is ignored, including a second Ctrl-Z.
TEST(LiesEingabe, BisCtrlZOderZumEnde)
{
    const struct {
        std::string inhalt;
        std::string gelesen;
    } faelle[] = {
        {"", ""},
        {"a;b\r\nc;d", "a;b\r\nc;d"},
        {"a;b\x1A" "c\r\nd", "a;b"},
        {"\x1A", ""},
        {"a\r\n\x1A" "b\x1A", "a\r\n"},
    };
    for (const auto& f : faelle) {
        for (std::size_t block : {1u, 3u, 65536u}) {
            const Eingabe e = lies(f.inhalt, 100, block);
            EXPECT_FALSE(e.zuGross);
            EXPECT_EQ(e.inhalt, f.gelesen) << ::testing::PrintToString(f.inhalt) << " block " << block;
        }
    }
}

// With a limit of 10, exactly 10 bytes pass. Bytes after a Ctrl-Z are not counted, so 10 bytes, a
// Ctrl-Z and 50 more still pass. Eleven bytes set zuGross, and the content then comes back empty.
TEST(LiesEingabe, GrenzeZaehltNurBytesVorCtrlZ)
{
    EXPECT_EQ(lies(std::string(10, 'x'), 10).inhalt, std::string(10, 'x'));
    EXPECT_EQ(lies(std::string(10, 'x') + "\x1A" + std::string(50, 'y'), 10).inhalt, std::string(10, 'x'));
    const Eingabe zuviel = lies(std::string(11, 'x'), 10);
    EXPECT_TRUE(zuviel.zuGross);
    EXPECT_EQ(zuviel.inhalt, "");
}

// Never ends, like /dev/zero.
class Endlos final : public Lesequelle {
public:
    // Fills every request with NULs and counts what it hands out, so the test can bound how far
    // reading went.
    std::size_t lies(char* ziel, std::size_t max) override
    {
        std::fill(ziel, ziel + max, '\0');
        gelesen += max;
        return max;
    }
    std::size_t gelesen = 0;
};

// A source that never ends must still stop the read. The reader may overrun the limit by at most
// one 64 KiB read before it sets zuGross.
TEST(LiesEingabe, EndloseQuelleEndetKurzNachDerGrenze)
{
    Endlos quelle;
    EXPECT_TRUE(liesEingabe(quelle, 1'000'000).zuGross);
    EXPECT_LE(quelle.gelesen, 1'000'000u + 64 * 1024);
}

// A line at a time and never an end, like a program that keeps writing into a pipe.
class Tropfend final : public Lesequelle {
public:
    // Returns at most one "AB;cd\n" per call and never 0, so the source never signals an end.
    std::size_t lies(char* ziel, std::size_t max) override
    {
        const std::string zeile = "AB;cd\n";
        const std::size_t n = std::min(max, zeile.size());
        std::copy(zeile.begin(), zeile.begin() + static_cast<std::ptrdiff_t>(n), ziel);
        ++aufrufe;
        return n;
    }
    std::size_t aufrufe = 0;
};

// The third argument is the line limit. Each call yields one line, so the sixth line exceeds 5 and
// reading stops after exactly 6 calls. Only the byte limit would have needed over 160,000 calls.
TEST(LiesEingabe, ZuVieleZeilenEndenSofortAuchWennDieQuelleTropft)
{
    Tropfend quelle;
    EXPECT_TRUE(liesEingabe(quelle, 1'000'000, 5).zuGross);
    EXPECT_EQ(quelle.aufrufe, 6u);
}

// A line limit of 3 accepts three line ends, whichever way they are written. With block 1, a CR
// and its LF arrive in separate reads and must still count as one end. A limit of 2 sets zuGross
// but keeps the text through the third line. LFs after the Ctrl-Z do not count.
TEST(LiesEingabe, ZeilenendenZaehlenWieBeimZerlegen)
{
    // Three line ends in each spelling, CR LF also split across two reads (block 1).
    const char* dreiZeilen[] = {"a\r\nb\r\nc\r\n", "a\nb\nc\n", "a\rb\rc\r", "a\r\nb\nc\r", "\r\n\r\n\r\n\x1A\n\n"};
    for (const char* inhalt : dreiZeilen) {
        for (std::size_t block : {1u, 2u, 65536u}) {
            SCOPED_TRACE(::testing::PrintToString(std::string(inhalt)) + " block " + std::to_string(block));
            test::TestDateischicht dateien;
            dateien.block = block;
            dateien.dateien["f"] = inhalt;
            // Each read opens the file again, because a read consumes its source.
            EXPECT_FALSE(liesEingabe(*dateien.oeffneZumLesen("f"), 100, 3).zuGross);
            const Eingabe zuviele = liesEingabe(*dateien.oeffneZumLesen("f"), 100, 2);
            EXPECT_TRUE(zuviele.zuGross);
            // The lines up to the one too many stay, to be checked as a short file's would.
            EXPECT_EQ(zerlegeInZeilen(zuviele.inhalt, 100).size(), 3u);
        }
    }
}

// The fake layer is set to fail a read with IoLesefehler. liesEingabe must throw that code as
// IoFehler instead of returning what it has read so far.
TEST(LiesEingabe, LesefehlerKommtAlsIoFehler)
{
    test::TestDateischicht dateien;
    dateien.dateien["f"] = "a;b\r\nc;d\r\n";
    dateien.lesefehler = test::TestDateischicht::Lesefehler{1, 6, IoLesefehler};
    auto quelle = dateien.oeffneZumLesen("f");
    try {
        liesEingabe(*quelle, 100);
        FAIL() << "no error";
    } catch (const IoFehler& e) {
        EXPECT_EQ(e.code(), IoLesefehler);
    }
}

}  // namespace
}  // namespace varnok
