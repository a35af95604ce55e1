// The USB programmers' packet log: one line per transfer, on the program's clock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>

#include "doubles/kunstuhr.h"
#include "sim_umgebung.h"
#include "spur/paketspur.h"
#include "spur/spurfehler.h"

namespace varnok::test {
namespace {

TEST(PaketSpur, OneLinePerTransferWithTimeDirectionBytesAndResult)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("usb.log"));
    KunstUhr uhr;
    // The clock moves on before the log exists, and the first transfer still prints 0.000000, so
    // times count from the log's creation.
    uhr.vorstellen(std::chrono::seconds(5));
    PaketSpur spur(pfad, uhr);
    const std::uint8_t aus[] = {0xAA, 0x74, 0x80, 0xA0, 0x00};
    // Direction, endpoint 0x02, five bytes and the transfer's result text.
    spur.transfer("aus", 0x02, aus, sizeof aus, "LIBUSB_TRANSFER_COMPLETED");
    uhr.vorstellen(std::chrono::microseconds(1500));
    spur.transfer("ein", 0x82, nullptr, 0, "LIBUSB_TRANSFER_TIMED_OUT");
    spur.schliesse();
    // Splitting on newlines gives the header, the two transfers and whatever follows the last
    // newline, hence at least three parts.
    const QList<QByteArray> zeilen = liesDatei(pfad).split('\n');
    ASSERT_GE(zeilen.size(), 3);
    EXPECT_TRUE(zeilen[0].startsWith('#'));
    // Seconds with six decimals, the direction, the endpoint as two hex digits, each byte in
    // lowercase hex, then the result after an arrow.
    EXPECT_EQ(zeilen[1], QByteArrayLiteral("0.000000 aus 02 aa 74 80 a0 00 -> LIBUSB_TRANSFER_COMPLETED"));
    // 1500 microseconds later; with no bytes nothing stands between the endpoint and the arrow.
    EXPECT_EQ(zeilen[2], QByteArrayLiteral("0.001500 ein 82 -> LIBUSB_TRANSFER_TIMED_OUT"));
}

TEST(PaketSpur, AFailedCommandLeavesWhatWasLogged)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("usb.log"));
    KunstUhr uhr;
    {
        // The log leaves scope without schliesse, as when a command fails, and the line must
        // already be in the file.
        PaketSpur spur(pfad, uhr);
        spur.transfer("aus", 0x02, nullptr, 0, "LIBUSB_ERROR_NO_DEVICE");
    }
    EXPECT_TRUE(liesDatei(pfad).contains("LIBUSB_ERROR_NO_DEVICE"));
}

TEST(PaketSpur, AFileThatCantBeMadeIsNamedWithItsReason)
{
    KunstUhr uhr;
    try {
        // The folder does not exist, so the constructor itself must throw; reaching FAIL means it
        // did not.
        PaketSpur spur(QStringLiteral("/nicht/da/usb.log"), uhr);
        FAIL();
    } catch (const SpurFehler& e) {
        EXPECT_NE(std::string(e.what()).find("Paketspur-Datei /nicht/da/usb.log"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace varnok::test
