#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace varnok {

// Bytes to screen text as Windows-1252. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 etc., so every one of
// the 256 byte values has its own character and a list shown on screen can be
// saved again byte for byte.
QString ansiZuText(std::string_view bytes);

// The exact inverse on what ansiZuText produces. Any other character (one
// Windows-1252 cannot hold, U+0080, a surrogate pair) becomes '?', one per
// code point.
std::string textZuAnsi(const QString& text);

// The first character of `text` that textZuAnsi would turn into '?', as a
// code point; none when every character has its byte.
std::optional<char32_t> fremdesZeichen(const QString& text);

}  // namespace varnok
