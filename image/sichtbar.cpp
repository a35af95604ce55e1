/*
 * Decodes the UTF-8 text with Qt, walks its code points and writes each one back as UTF-8, except
 * control characters, which become escapes.
 */
#include "image/sichtbar.h"

#include <QList>
#include <QString>

#include <cstdio>

namespace varnok {

std::string sichtbar(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string ergebnis;
    ergebnis.reserve(utf8.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            // Every code point that reaches this branch is at most 0x9F, so two hex digits and the
            // terminator fit: ESC (0x1B) becomes "\x1b".
            char zeichen[5];
            std::snprintf(zeichen, sizeof zeichen, "\\x%02x", static_cast<unsigned>(c));
            ergebnis += zeichen;
        } else {
            ergebnis += QString::fromUcs4(&c, 1).toStdString();
        }
    }
    return ergebnis;
}

}  // namespace varnok
