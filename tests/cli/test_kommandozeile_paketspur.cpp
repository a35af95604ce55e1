// `--trace FILE` on a USB programmer: the packet log of a fast write through
// each emulated board under the real libraries, line by line as a user's
// board would write it.
#include <regex>

#include "cli_umgebung.h"
#include "doubles/ch347emulator.h"
#include "doubles/ft232husb.h"

namespace varnok::test {
namespace {

// One line of the log: when, which way, the bytes, how it ended.
struct Logzeile {
    double sekunden = 0;
    std::string richtung;
    int endpunkt = 0;
    std::string bytes;  // hex, one space between
    std::string ergebnis;
};

bool zerlege(const std::string& text, Logzeile& zeile)
{
    static const std::regex form(R"(^(\d+\.\d{6}) (aus|ein|steuer) ([0-9a-f]{2})((?: [0-9a-f]{2})*) -> (\S.*)$)");
    std::smatch teile;
    if (!std::regex_match(text, teile, form))
        return false;
    zeile = {std::stod(teile[1]), teile[2], std::stoi(teile[3], nullptr, 16),
             teile[4].str().empty() ? "" : teile[4].str().substr(1), teile[5]};
    return true;
}

std::string verbunden(const std::vector<std::string>& teile)
{
    std::string alles;
    for (const auto& t : teile)
        alles += (alles.empty() || t.empty() ? "" : " ") + t;
    return alles;
}

// A programmer on the emulated bus: its --device, and what its board received.
struct Spurfall {
    const char* name;
    const char* device;
    std::vector<std::string> (*empfangen)(CliTest& test);  // the OUT bytes, in order
    const char* gelungen;  // how a transfer that went through ends in the log (a part of it)
};

class CliPaketspur : public CliTest, public ::testing::WithParamInterface<Spurfall> {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        if (std::string(GetParam().name) == "Ch341") {
            busse.stecke(ch341);
        } else if (std::string(GetParam().name) == "Ch347") {
            busse.stecke(ch347);
        } else {
            busse.stecke(ft232h);
            ftdi = FtdiZugang::neu();
            zugang.setze(*ftdi);
        }
        QByteArray liste;
        for (int i = 0; i < 20; ++i)
            liste += "DB" + QByteArray::number(i * 7) + ";Relais " + QByteArray::number(i) + "\r\n";
        schreibe("liste.csv", liste);
    }

public:
    Ch341Board ch341{uhr, 1, 7};
    Ch347Board ch347{uhr, 1, 7};
    Ft232hUsbBoard ft232h{uhr, 1, 7};
    std::unique_ptr<FtdiZugang> ftdi;
};

INSTANTIATE_TEST_SUITE_P(
    Boards, CliPaketspur,
    ::testing::Values(
        Spurfall{"Ch341", "ch341:1-7",
                 [](CliTest& t) { return static_cast<CliPaketspur&>(t).ch341.pakete; }, "LIBUSB_TRANSFER_COMPLETED"},
        Spurfall{"Ch347", "ch347:1-7",
                 [](CliTest& t) { return static_cast<CliPaketspur&>(t).ch347.pakete; }, "LIBUSB_TRANSFER_COMPLETED"},
        Spurfall{"Ft232h", "ft232h:1-7",
                 [](CliTest& t) { return static_cast<CliPaketspur&>(t).ft232h.anfragen; }, "ok"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CliPaketspur, AFastWriteLogsEveryTransferOneALineAsTheBoardGotThem)
{
    const auto& fall = GetParam();
    const auto lauf =
        cli({"--device", fall.device, "--trace", pfad("spur.txt"), "write", "--fast", "--all", pfad("liste.csv")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lauf.aus, "EEPROM beschrieben und geprüft!\n");

    const auto zeilen = zeilenVon(lies(pfad("spur.txt")).toStdString());
    ASSERT_GT(zeilen.size(), 100u);
    EXPECT_EQ(zeilen[0].rfind("# Varnok: USB-Transfers.", 0), 0u) << zeilen[0];
    std::vector<std::string> aus;
    double vorher = 0;
    int ein = 0;
    for (std::size_t i = 1; i < zeilen.size(); ++i) {
        Logzeile z;
        ASSERT_TRUE(zerlege(zeilen[i], z)) << "line " << i + 1 << ": " << zeilen[i];
        EXPECT_GE(z.sekunden, vorher) << "line " << i + 1;
        vorher = z.sekunden;
        if (z.richtung == "steuer")
            continue;
        EXPECT_EQ((z.endpunkt & 0x80) != 0, z.richtung == "ein") << "line " << i + 1 << ": " << zeilen[i];
        // An answer looked for where none waits (the drain at opening) may end in a time-out.
        if (!(z.richtung == "ein" && z.bytes.empty())) {
            EXPECT_NE(z.ergebnis.find(fall.gelungen), std::string::npos) << "line " << i + 1 << ": " << zeilen[i];
        }
        if (z.richtung == "aus")
            aus.push_back(z.bytes);
        else
            ein += !z.bytes.empty();
    }
    EXPECT_GT(ein, 0) << "the answers are in the log too";
    EXPECT_GT(vorher, 0.0) << "on the board's clock";
    // The board may take one write in several transfers: the bytes and their order count.
    EXPECT_EQ(verbunden(aus), verbunden(fall.empfangen(*this)));
}

}  // namespace
}  // namespace varnok::test
