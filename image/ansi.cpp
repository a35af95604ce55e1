/*
 * Converts between bytes and Qt text at one character per byte. zeichen looks up bytes 0x80..0x9F
 * in Bereich80 and passes every other byte through as the same code point. byteFuer inverts that
 * mapping, so ansiZuText, textZuAnsi and fremdesZeichen share one table and agree on which
 * characters have a byte.
 */
#include "image/ansi.h"

#include <QList>

#include <array>

namespace varnok {

namespace {

// 0x80 to 0x9F; the undefined bytes stand for themselves.
constexpr std::array<char16_t, 32> Bereich80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t zeichen(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? Bereich80[b - 0x80] : static_cast<char16_t>(b);
}

std::optional<char> byteFuer(char32_t c)
{
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte; others go to the table
    // search, so a code point the table lacks, such as U+0080, gets no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Linear search over the 32 entries; the index gives the byte, e.g. a match at index 1 yields
    // 0x81.
    for (std::size_t i = 0; i < Bereich80.size(); ++i) {
        if (Bereich80[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

QString ansiZuText(std::string_view bytes)
{
    QString text;
    // Each byte yields exactly one UTF-16 unit, so the byte count is the final length.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes)
        text += QChar(zeichen(static_cast<unsigned char>(b)));
    return text;
}

std::string textZuAnsi(const QString& text)
{
    // toUcs4 makes a surrogate pair one code point and a lone surrogate U+FFFD.
    std::string bytes;
    // A lower bound only: output is one byte per code point, so a surrogate pair's two units
    // become one byte.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4())
        bytes += byteFuer(c).value_or('?');
    return bytes;
}

std::optional<char32_t> fremdesZeichen(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!byteFuer(c))
            return c;
    }
    return std::nullopt;
}

}  // namespace varnok
