/*
 * Checks conversion between single-byte Windows-1252 text and QString: each of the 256 bytes maps
 * to its own character and back, the undefined code-page bytes stand for the same-numbered code
 * point, characters outside the page turn into '?', and fremdesZeichen reports the first such
 * character as a whole code point, or nothing.
 */
#include "image/ansi.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace varnok {
namespace {

TEST(Ansi, JedesDerZweihundertsechsundfuenfzigBytesKommtZurueck)
{
    std::set<char16_t> gesehen;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString text = ansiZuText(byte);
        ASSERT_EQ(text.size(), 1) << b;
        // set::insert returns false in second when the character is already present, so two bytes
        // mapping to one character fail here.
        EXPECT_TRUE(gesehen.insert(text[0].unicode()).second) << "two bytes share " << b;
        EXPECT_EQ(textZuAnsi(text), byte) << b;
    }
}

TEST(Ansi, ZeichenNachWindows1252)
{
    struct Fall {
        unsigned char byte;
        char16_t zeichen;
    };
    const Fall faelle[] = {
        {0x00, 0x0000}, {'A', 'A'},     {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
    };
    for (const auto& f : faelle) {
        const QString text = ansiZuText(std::string(1, static_cast<char>(f.byte)));
        EXPECT_EQ(text[0].unicode(), f.zeichen) << int(f.byte);
    }
}

TEST(Ansi, EineZeileMitUmlautenBleibtGleich)
{
    // The literal is split after \xDF because e is a hex digit and would otherwise join the
    // escape.
    const std::string zeile = "K\xF6ln  / Stra\xDF" "e \x80 5";
    EXPECT_EQ(ansiZuText(zeile), QString::fromUtf8("Köln  / Straße € 5"));
    EXPECT_EQ(textZuAnsi(ansiZuText(zeile)), zeile);
}

TEST(Ansi, UnbekannteZeichenWerdenFragezeichen)
{
    // U+0080 has no byte (0x80 is the euro sign); U+0100 and Cyrillic are not
    // in the code page; an emoji is one '?' though two UTF-16 units.
    EXPECT_EQ(textZuAnsi(QString(QChar(0x0080))), "?");
    EXPECT_EQ(textZuAnsi(QString::fromUtf8("aĀЖb")), "a??b");
    EXPECT_EQ(textZuAnsi(QString::fromUtf8("x😀y")), "x?y");
    EXPECT_EQ(textZuAnsi(QString(QChar(0xD800))), "?");  // lone surrogate
}

TEST(Ansi, ErstesFremdesZeichenAlsCodepunkt)
{
    struct Fall {
        const char* utf8;
        std::optional<char32_t> fremd;
    };
    const Fall faelle[] = {
        {"München €5 ‰ Ÿ", std::nullopt},
        {"", std::nullopt},
        {"Łódź", U'Ł'},
        {"ab😀ł", U'😀'},  // a surrogate pair is one code point
    };
    for (const auto& f : faelle)
        EXPECT_EQ(fremdesZeichen(QString::fromUtf8(f.utf8)), f.fremd) << f.utf8;
    EXPECT_EQ(fremdesZeichen(QString(QChar(0x0080))), U'\u0080');
    // 0x81 is undefined in the code page, so U+0081 keeps its own byte and is not foreign, while
    // U+0080 has no byte.
    EXPECT_EQ(fremdesZeichen(QString(QChar(0x0081))), std::nullopt) << "undefined bytes stand for themselves";
}

}  // namespace
}  // namespace varnok
