#include "image/kodierung.h"

#include <gtest/gtest.h>

#include <string>

namespace varnok {
namespace {

TEST(Kodierung, Utf8NurWennGueltigUndMitMehrbyteFolge)
{
    struct Fall {
        std::string inhalt;
        Kodierung kodierung;
    };
    const Fall faelle[] = {
        {"", Kodierung::Ansi},
        {"DB0XY;Nordhafen\r\n", Kodierung::Ansi},          // ASCII: the same either way
        {"DM0ABC;S\xC3\xBC" "dberg\n", Kodierung::Utf8},
        {"\xEF\xBB\xBF" "a;b", Kodierung::Utf8},           // byte-order mark
        {"\xEF\xBB\xBF", Kodierung::Utf8},
        {"DM0ABC;S\xFC" "dberg\r\n", Kodierung::Ansi},    // Windows-1252 umlaut
        {"\xEF\xBB\xBF" "a;\xFC", Kodierung::Ansi},        // a mark does not make bad bytes UTF-8
        {"a;\xC3\xBC\xFC", Kodierung::Ansi},               // one bad byte anywhere
        {"a;\xC3", Kodierung::Ansi},                       // cut sequence
        {"a;\xC0\xAF", Kodierung::Ansi},                   // overlong
        {"a;\xED\xA0\x80", Kodierung::Ansi},               // surrogate
        {"a;\xC3\x84\xC3\x96", Kodierung::Utf8},           // "ÄÖ", which is also "Ã„Ã–" in Windows-1252
    };
    for (const auto& f : faelle)
        EXPECT_EQ(erkenneKodierung(f.inhalt), f.kodierung) << ::testing::PrintToString(f.inhalt);
}

TEST(Kodierung, OhneBom)
{
    EXPECT_EQ(ohneBom("\xEF\xBB\xBF" "a;b"), "a;b");
    EXPECT_EQ(ohneBom("\xEF\xBB\xBF"), "");
    EXPECT_EQ(ohneBom("a;\xEF\xBB\xBF"), "a;\xEF\xBB\xBF");
    EXPECT_EQ(ohneBom("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace varnok
