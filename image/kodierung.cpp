/*
 * Decides whether a list file's bytes are UTF-8 or single-byte text, and strips a leading UTF-8
 * byte-order mark.
 */
#include "image/kodierung.h"

#include <QByteArrayView>

#include <algorithm>

namespace varnok {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

}  // namespace

Kodierung erkenneKodierung(std::string_view inhalt)
{
    // A file of only ASCII bytes counts as Ansi although it is valid UTF-8; both readings give the
    // same characters.
    const bool mehrbyte =
        std::any_of(inhalt.begin(), inhalt.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return mehrbyte && QByteArrayView(inhalt.data(), static_cast<qsizetype>(inhalt.size())).isValidUtf8()
               ? Kodierung::Utf8
               : Kodierung::Ansi;
}

std::string_view ohneBom(std::string_view inhalt)
{
    // An input shorter than the mark cannot equal it and is returned unchanged.
    return inhalt.substr(0, Bom.size()) == Bom ? inhalt.substr(Bom.size()) : inhalt;
}

}  // namespace varnok
