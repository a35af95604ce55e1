#pragma once

#include <string_view>

namespace varnok {

// How the text of a list file is stored.
enum class Kodierung {
    Ansi,  // one byte a character, Windows-1252: the list's own format
    Utf8,  // what today's editors save
};

// Utf8 when `inhalt` is valid UTF-8 and holds at least one multi-byte
// sequence (the byte-order mark is one). Anything else is read byte for byte,
// so a file of the list's own format never changes its meaning unless its
// bytes happen to be valid UTF-8 as a whole.
Kodierung erkenneKodierung(std::string_view inhalt);

// `inhalt` without a leading UTF-8 byte-order mark.
std::string_view ohneBom(std::string_view inhalt);

}  // namespace varnok
