// The bus trace of whole commands, read by sigrok's I2C protocol decoder.
#include <cstdio>
#include <cstdlib>

#include "cli_umgebung.h"

namespace varnok::test {
namespace {

// A CliTest that can also decode the VCD trace a command wrote; SetUp skips every test here,
// rather than failing it, where sigrok-cli is missing.
class SpurDekodiert : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // command -v exits nonzero when sigrok-cli is not on the PATH, and its output is discarded
        // so only the exit status counts; GTEST_SKIP in SetUp keeps the test body from running.
        if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "sigrok-cli is not installed";
    }

    // The decoder's annotations, one a line, without the R/W bit lines.
    std::vector<std::string> dekodiere(const QString& spur)
    {
        // The -A list keeps only start, repeated start, stop, ACK/NACK, address and data
        // annotations, so no bit-level lines appear; stderr is merged in, so any decoder message
        // becomes an extra line and the comparison fails.
        const std::string befehl =
            "sigrok-cli -I vcd -i '" + spur.toStdString() +
            "' -P i2c:scl=SCL:sda=SDA -A i2c=start:repeat-start:stop:ack:nack:address-read:address-write:"
            "data-read:data-write 2>&1";
        FILE* rohr = popen(befehl.c_str(), "r");
        std::vector<std::string> zeilen;
        if (!rohr)
            return zeilen;
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, rohr)) {
            std::string zeile(puffer);
            if (!zeile.empty() && zeile.back() == '\n')
                zeile.pop_back();
            // rfind at position 0 only tests the prefix; stripping "i2c-1: " lets expectations
            // read "ACK" or "Data write: 00".
            if (zeile.rfind("i2c-1: ", 0) == 0)
                zeile.erase(0, 7);
            if (zeile != "Write" && zeile != "Read")
                zeilen.push_back(zeile);
        }
        EXPECT_EQ(pclose(rohr), 0);
        return zeilen;
    }

    // Two uppercase hex digits as the decoder prints them, e.g. 10 gives "0A"; the buffer fits two
    // digits and the terminator.
    static std::string hex(int wert)
    {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", wert);
        return text;
    }

    // One sequential read of the whole device holding `inhalt`.
    static std::vector<std::string> ganzesGeraetGelesen(const QByteArray& inhalt)
    {
        // A write transaction to 7-bit address 50 sets the address pointer to 0x0000, then a
        // repeated start turns it into a read.
        std::vector<std::string> folge{"Start", "Address write: 50", "ACK", "Data write: 00", "ACK", "Data write: 00",
                                       "ACK", "Start repeat", "Address read: 50", "ACK"};
        // inhalt must hold at least 32768 bytes; with the 10 opening entries and the Stop the
        // sequence has 10 + 2 × 32768 + 1 = 65547 entries.
        for (int n = 0; n < 32768; ++n) {
            folge.push_back("Data read: " + hex(static_cast<unsigned char>(inhalt[n])));
            // The last byte gets no acknowledge of its own: the clock the
            // decoder sees there is the one inside the stop condition.
            folge.push_back("ACK");
        }
        folge.push_back("Stop");
        return folge;
    }
};

TEST_F(SpurDekodiert, TransferIsOneAcknowledgedWriteTransactionPerByte)
{
    schreibe("liste.csv", "A;b\r\n");
    const auto lauf = cli({"--device", sim(), "--trace", pfad("schreiben.vcd"), "write", pfad("liste.csv")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;

    // First the read that keeps what the write replaces (an erased device),
    // then the transfer exactly as before.
    std::vector<std::string> soll = ganzesGeraetGelesen(QByteArray(32768, '\xff'));
    const QByteArray bild = lies(pfad("eeprom.bin"));
    // One transaction per byte for addresses 0 through 52, high address byte first: a = 52 sends
    // "Data write: 00" then "Data write: 34".
    for (int a = 0; a <= 52; ++a) {
        for (const std::string& teil :
             {std::string("Start"), std::string("Address write: 50"), std::string("ACK"), "Data write: " + hex(a >> 8),
              std::string("ACK"), "Data write: " + hex(a & 0xFF), std::string("ACK"),
              "Data write: " + hex(static_cast<unsigned char>(bild[a])), std::string("ACK"), std::string("Stop")})
            soll.push_back(teil);
    }
    const auto ist = dekodiere(pfad("schreiben.vcd"));
    // The whole expectation has 65547 + 53 × 10 = 66077 entries; comparing sizes first and then
    // using EXPECT_TRUE keeps a failure message short.
    ASSERT_EQ(ist.size(), soll.size());
    EXPECT_TRUE(ist == soll);
}

TEST_F(SpurDekodiert, EveryClockPutsTheSameBytesOnTheWire)
{
    schreibe("liste.csv", "A;b\r\n");
    std::vector<std::string> standard;
    // Removing the memory file before each run makes every clock rate start from the same state,
    // so the decoded transactions compare exactly; the first run is the reference.
    for (const char* takt : {"100k", "400k", "1m"}) {
        SCOPED_TRACE(takt);
        const QString spur = pfad("schreiben.vcd");
        QFile::remove(pfad("eeprom.bin"));
        const auto lauf = cli({"--device", sim(), "--takt", takt, "--trace", spur, "write", pfad("liste.csv")});
        ASSERT_EQ(lauf.code, 0) << lauf.fehler;
        const auto ist = dekodiere(spur);
        ASSERT_FALSE(ist.empty());
        if (standard.empty())
            standard = ist;
        EXPECT_EQ(ist, standard);
    }
}

TEST_F(SpurDekodiert, ReadBackIsOneSequentialReadOfTheWholeDevice)
{
    const QByteArray muster = CliTest::muster(7, 3);
    schreibe("eeprom.bin", muster);
    const auto lauf = cli({"--device", sim(), "--trace", pfad("lesen.vcd"), "dump", "-o", pfad("abbild.bin")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;

    const auto soll = ganzesGeraetGelesen(muster);
    const auto ist = dekodiere(pfad("lesen.vcd"));
    ASSERT_EQ(ist.size(), soll.size());
    EXPECT_TRUE(ist == soll);
}

}  // namespace
}  // namespace varnok::test
