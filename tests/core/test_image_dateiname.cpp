#include "datei/dateiname.h"

#include <gtest/gtest.h>

#include <QFile>

namespace varnok {
namespace {

TEST(Dateiname, JederNameKommtByteFuerByteZurueck)
{
    const QByteArray namen[] = {
        "liste.csv",
        "/tmp/M\xC3\xBCnchen.csv",            // UTF-8
        "/tmp/M\xFCnchen.csv",                // Windows-1252
        "\xFF\xFE",
        "a\xC3",                              // cut sequence at the end
        "\xED\xA0\x80",                       // an encoded surrogate is no UTF-8
        "\xF0\x90\x82\x80\xFF",               // U+10080 (its low half is U+DC80), then a stray byte
        "\xC3\xBC\xBC",
    };
    for (const QByteArray& bytes : namen) {
        const QString text = nameAlsText(bytes);
        EXPECT_EQ(nameAlsBytes(text), bytes.toStdString()) << bytes.toHex().constData();
    }
}

TEST(Dateiname, Utf8WieQt)
{
    const QByteArray bytes = "/tmp/M\xC3\xBCnchen \xF0\x9F\x98\x80.csv";
    EXPECT_EQ(nameAlsText(bytes), QFile::decodeName(bytes));
    EXPECT_EQ(nameAlsBytes(QFile::decodeName(bytes)), bytes.toStdString());
    EXPECT_EQ(nameAlsText("a\xFF" "b"), QString::fromUtf16(u"a\xDCFF" u"b"));
}

}  // namespace
}  // namespace varnok
