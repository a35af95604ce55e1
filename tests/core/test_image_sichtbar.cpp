/*
 * Checks that sichtbar writes each control character, C1 characters given in UTF-8 included, as a
 * backslash, x and two hex digits, while printable text, multibyte UTF-8 and a literal backslash
 * pass through unchanged.
 */
#include "image/sichtbar.h"

#include <gtest/gtest.h>

namespace varnok {
namespace {

TEST(Sichtbar, SteuerzeichenErscheinenAlsZiffern)
{
    const struct {
        std::string roh;
        std::string gezeigt;
    } faelle[] = {
        {"DB0XY  / Nordhafen", "DB0XY  / Nordhafen"},
        {"DB0XY  / \x1b[2J", "DB0XY  / \\x1b[2J"},
        {std::string("a\0b\tc\x1e\x1f\x7f", 8), "a\\x00b\\x09c\\x1e\\x1f\\x7f"},
        {"\xc2\x81\xc2\x9b" "1m", "\\x81\\x9b1m"},                                 // C1, as U+0081 from byte 0x81
        {"M\xc3\xbcnchen \xe2\x82\xac \xc2\xa0\\x", "M\xc3\xbcnchen \xe2\x82\xac \xc2\xa0\\x"},  // printable stays
    };
    // Printing the raw input on failure names the case that broke.
    for (const auto& f : faelle)
        EXPECT_EQ(sichtbar(f.roh), f.gezeigt) << ::testing::PrintToString(f.roh);
}

}  // namespace
}  // namespace varnok
