/*
 * Converts file names between the system's bytes and QString without loss. A byte outside valid
 * UTF-8 becomes the lone surrogate 0xDC00 + byte. On the way back each such character becomes its
 * byte again, and the text between them is encoded by QFile::encodeName.
 */
#include "datei/dateiname.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>

namespace varnok {

namespace {

constexpr char16_t Fremdbyte = 0xDC00;  // + a byte from 0x80 that is no UTF-8

bool istFremdbyte(const QString& name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    // A low surrogate right after a high one is half of a real character beyond U+FFFF, not a kept
    // byte.
    const bool paarHaelfte = i > 0 && name[i - 1].isHighSurrogate();
    return c >= Fremdbyte + 0x80 && c <= Fremdbyte + 0xFF && !paarHaelfte;
}

// Bytes of the UTF-8 sequence starting with `b`; 0 for a byte that starts none.
int sequenzLaenge(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

QString nameAlsText(const QByteArray& bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return QFile::decodeName(bytes);
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype n = sequenzLaenge(static_cast<unsigned char>(bytes[i]));
        const QByteArrayView sequenz = QByteArrayView(bytes).sliced(i, std::min(n, bytes.size() - i));
        // A sequence cut off by the end, or invalid, keeps only its lead byte as a surrogate; the
        // bytes after it are tried again on their own.
        if (n > 0 && sequenz.size() == n && sequenz.isValidUtf8()) {
            text += QString::fromUtf8(sequenz);
            i += n;
        } else {
            text += QChar(static_cast<char16_t>(Fremdbyte + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return text;
}

std::string nameAlsBytes(const QString& name)
{
    std::string bytes;
    qsizetype anfang = 0;  // of the text not yet turned into bytes
    // i runs up to size so that the text after the last kept byte is encoded too.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !istFremdbyte(name, i))
            continue;
        bytes += QFile::encodeName(name.mid(anfang, i - anfang)).toStdString();
        if (i < name.size())
            bytes += static_cast<char>(name[i].unicode() - Fremdbyte);
        anfang = i + 1;
    }
    return bytes;
}

bool istUtf8Name(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (istFremdbyte(name, i))
            return false;
    return true;
}

}  // namespace varnok
