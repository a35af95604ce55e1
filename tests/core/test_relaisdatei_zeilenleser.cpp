#include "image/zeilenleser.h"

#include <gtest/gtest.h>

#include "image_testdateischicht.h"

#include <string>
#include <vector>

namespace varnok {
namespace {

using std::string_literals::operator""s;

// Reads `inhalt` as the loader does: while not eof, read a line.
std::vector<std::string> zeilenVon(const std::string& inhalt, std::size_t block)
{
    test::TestDateischicht dateien;
    dateien.block = block;
    dateien.dateien["f"] = inhalt;
    auto quelle = dateien.oeffneZumLesen("f");
    ZeilenLeser leser(*quelle);
    std::vector<std::string> zeilen;
    while (!leser.eof())
        zeilen.push_back(leser.leseZeile());
    return zeilen;
}

struct Fall {
    std::string inhalt;
    std::vector<std::string> zeilen;
};

class ZeilenLeserTest : public ::testing::TestWithParam<Fall> {};

TEST_P(ZeilenLeserTest, ZerlegtWieDieListeImmerGelesenWurde)
{
    const auto& f = GetParam();
    // Block sizes that put CR and LF into different reads.
    for (std::size_t block : {1u, 2u, 3u, 7u, 65536u})
        EXPECT_EQ(zeilenVon(f.inhalt, block), f.zeilen) << "block " << block;
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZeilenLeserTest,
    ::testing::Values(Fall{"", {}},
                      Fall{"x", {"x"}},
                      Fall{"a\r\n", {"a"}},
                      Fall{"a\r\n\r\n", {"a", ""}},
                      Fall{"\r\n", {""}},
                      Fall{"\r", {""}},
                      Fall{"a\rb\r\nc", {"a", "b", "c"}},
                      Fall{"a\r\r\nb", {"a", "", "b"}},
                      Fall{"a\n\rb", {"a\n", "b"}},              // LF before CR is text
                      Fall{"a;1\nb;2\nc;3\n", {"a;1\nb;2\nc;3\n"}},  // LF alone ends nothing
                      Fall{"a\r\n\nb", {"a", "\nb"}},             // only one LF belongs to the CR
                      Fall{"\x1A", {}},
                      Fall{"a;b\x1A" "c\r\nd", {"a;b"}},         // Ctrl-Z inside a line
                      Fall{"a\r\n\x1A" "b", {"a"}},
                      Fall{"a\r\x1A", {"a"}},
                      Fall{"\0;\0\r\n"s, {"\0;\0"s}},            // NUL is a character
                      Fall{"\xEF\xBB\xBFx;y", {"\xEF\xBB\xBFx;y"}}));

TEST(ZeilenLeser, LiestEineZeileVonMehrerenMegabyteGanz)
{
    const std::string lang = std::string(3'000'000, 'x') + ";y";
    const auto zeilen = zeilenVon(lang + "\r\nz;w", 65536);
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0], lang);
    EXPECT_EQ(zeilen[1], "z;w");
}

TEST(ZeilenLeser, UeberspringenZaehltWieLesen)
{
    test::TestDateischicht dateien;
    dateien.dateien["f"] = "a\r\n\nb\rc\x1A" "d";
    auto quelle = dateien.oeffneZumLesen("f");
    ZeilenLeser leser(*quelle);
    int n = 0;
    while (!leser.eof()) {
        leser.ueberspringeZeile();
        ++n;
    }
    EXPECT_EQ(n, 3);
}

TEST(ZeilenLeser, LesefehlerKommtAlsIoFehler)
{
    test::TestDateischicht dateien;
    dateien.dateien["f"] = "a;b\r\nc;d\r\n";
    dateien.lesefehler = test::TestDateischicht::Lesefehler{1, 6, IoLesefehler};
    auto quelle = dateien.oeffneZumLesen("f");
    ZeilenLeser leser(*quelle);
    EXPECT_EQ(leser.leseZeile(), "a;b");
    try {
        leser.leseZeile();
        FAIL() << "no error";
    } catch (const IoFehler& e) {
        EXPECT_EQ(e.code(), IoLesefehler);
    }
}

}  // namespace
}  // namespace varnok
