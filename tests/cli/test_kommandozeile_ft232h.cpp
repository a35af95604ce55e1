// varnok-cli on the emulated FT232H, end to end through the table's row,
// and the list of adapters.
#include <QDir>
#include <cerrno>

#include "cli_umgebung.h"
#include "doubles/ft232hemulator.h"

namespace varnok::test {
namespace {

class CliFt232h : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ftdi.boards = {&board};
        zugang.setze(ftdi);
        // Long enough to cross several pages of the device.
        QByteArray liste;
        for (int i = 0; i < 40; ++i)
            liste += "DB" + QByteArray::number(i) + ";Relais " + QByteArray::number(i) + "\r\n";
        schreibe("liste.csv", liste);
        const auto geprueft = cli({"check", pfad("liste.csv")});
        Zeilen = geprueft.aus.substr(0, geprueft.aus.find("40 Relais eingelesen"));
    }

    void TearDown() override
    {
        EXPECT_EQ(board.fehler, std::vector<std::string>{}) << "the chip would not have understood this";
        EXPECT_EQ(ftdi.offen, 0) << "every run closes the chip";
    }

    QByteArray boardSpeicher()
    {
        const auto& s = board.speicher();
        return QByteArray(reinterpret_cast<const char*>(s.data()), static_cast<int>(s.size()));
    }

    Lauf aufFt232h(const QStringList& befehl) { return cli(QStringList{"--device", "ft232h:1-7"} + befehl); }

    EmulierterFtdiZugang ftdi;
    Ft232hBoard board{uhr, 1, 7};
    std::string Zeilen;  // what reading the list back prints
};

TEST_F(CliFt232h, WriteReadVerifyDiffAndDumpAtEveryClock)
{
    const std::pair<QStringList, const char*> schreibarten[] = {
        {{"write"}, "EEPROM beschrieben!\n"},
        {{"write", "--fast"}, "EEPROM beschrieben und geprüft!\n"},
    };
    for (const char* takt : {"100k", "400k", "1m"}) {
        for (const auto& [schreiben, meldung] : schreibarten) {
            SCOPED_TRACE(std::string(takt) + " " + schreiben.join(' ').toStdString());
            *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});
            const QStringList mitTakt = {"--takt", takt};
            const auto geschrieben = aufFt232h(mitTakt + schreiben + QStringList{pfad("liste.csv")});
            ASSERT_EQ(geschrieben.code, 0) << geschrieben.fehler;
            EXPECT_EQ(geschrieben.aus, meldung);

            const auto gelesen = aufFt232h(mitTakt + QStringList{"read"});
            EXPECT_EQ(gelesen.code, 0) << gelesen.fehler;
            EXPECT_EQ(gelesen.aus, Zeilen);
            EXPECT_EQ(aufFt232h(mitTakt + QStringList{"verify", pfad("liste.csv")}).code, 0);
            EXPECT_EQ(aufFt232h(mitTakt + QStringList{"diff", pfad("liste.csv")}).code, 0);
            EXPECT_EQ(aufFt232h(mitTakt + QStringList{"dump", "-o", pfad("abbild.bin")}).code, 0);
            EXPECT_EQ(lies(pfad("abbild.bin")), boardSpeicher());
        }
    }
    // The same bytes as on the simulator.
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")).left(26 * 41 + 1), boardSpeicher().left(26 * 41 + 1));
}

TEST_F(CliFt232h, AVerifyThatDiffersSaysWhere)
{
    ASSERT_EQ(aufFt232h({"write", pfad("liste.csv")}).code, 0);
    auto inhalt = board.speicher();
    inhalt[300] ^= 0x01;
    *board.eeprom = Eeprom24c256(inhalt);
    const auto lauf = aufFt232h({"verify", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.fehler, "EEPROM weicht bei Adresse 300 ab!\n");
    const auto unterschied = aufFt232h({"diff", pfad("liste.csv")});
    EXPECT_EQ(unterschied.code, 1) << unterschied.fehler;
    EXPECT_EQ(unterschied.aus.rfind("Eintrag 12: EEPROM ", 0), 0u) << unterschied.aus;
}

TEST_F(CliFt232h, AWriteKeepsWhatItReplacedAndARestoreBringsItBack)
{
    ASSERT_EQ(aufFt232h({"write", "--fast", pfad("liste.csv")}).code, 0);
    const QByteArray vorher = boardSpeicher();
    schreibe("neu.csv", "DB0NEU;Neu\r\n");
    ASSERT_EQ(aufFt232h({"write", "--fast", pfad("neu.csv")}).code, 0);
    ASSERT_NE(boardSpeicher(), vorher);
    const auto liste = cli({"backups"});
    EXPECT_NE(liste.aus.find("ft232h:1-7"), std::string::npos) << liste.aus;

    const auto zurueck = aufFt232h({"restore"});
    ASSERT_EQ(zurueck.code, 0) << zurueck.fehler;
    EXPECT_EQ(boardSpeicher(), vorher);
}

TEST_F(CliFt232h, AFailureInTheMiddleReportsNothingAsDoneAndReleasesTheChip)
{
    board.abziehenNach = board.transfers + 40;
    const auto lauf = aufFt232h({"read", "-o", pfad("aus.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.aus, "");
    EXPECT_EQ(lauf.fehler.rfind("FT232H ft232h:1-7 ist nicht mehr da (abgezogen?)", 0), 0u) << lauf.fehler;
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
}

TEST_F(CliFt232h, OpeningRefusalsNameTheFix)
{
    board.zugriff = false;
    const auto verweigert = aufFt232h({"read"});
    EXPECT_EQ(verweigert.code, 1);
    for (const char* teil : {"Zugriff verweigert", "60-varnok-ft232h.rules", "plugdev"})
        EXPECT_NE(verweigert.fehler.find(teil), std::string::npos) << verweigert.fehler;

    const auto falsch = cli({"--device", "ft232h:1", "read"});
    EXPECT_EQ(falsch.code, 1);
    EXPECT_NE(falsch.fehler.find("etwa ft232h:1-7"), std::string::npos) << falsch.fehler;
    const auto takt = cli({"--device", "ft232h", "--takt", "750k", "read"});
    EXPECT_EQ(takt.code, 1);
    EXPECT_NE(takt.fehler.find("100k, 400k, 1m"), std::string::npos) << takt.fehler;
}

TEST_F(CliFt232h, WithoutDeviceItIsNotTakenByItself)
{
    // It may be someone's serial adapter or debugger: the default stays.
    const auto lauf = cli({"read"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("parport"), std::string::npos) << lauf.fehler;
    EXPECT_EQ(board.belegtVon, nullptr);
    EXPECT_EQ(board.transfers, 0) << "not even opened";
}

TEST_F(CliFt232h, AdapterListsEachChipWithTheFixWhereItCantBeOpened)
{
    Ft232hBoard zweites{uhr, 3, 12, 0x6010};
    ftdi.boards = {&board, &zweites};
    system.knoten = {{"/dev/bus/usb/001/007", 0}, {"/dev/bus/usb/003/012", -EACCES}};
    const auto lauf = cli({"adapter"});
    EXPECT_EQ(lauf.code, 0);
    const auto zeilen = zeilenVon(lauf.aus);
    ASSERT_EQ(zeilen.size(), 3u) << lauf.aus;
    const auto spalte = zeilen[2].find("  simuliertes") + 2;
    EXPECT_EQ(zeilen[0].substr(0, 11), "ft232h:1-7 ");
    EXPECT_EQ(zeilen[0].substr(spalte), "FT232H/FT2232H/FT4232H an USB (I2C über MPSSE), Bus 1, Gerät 7");
    EXPECT_EQ(zeilen[1].substr(0, 12), "ft232h:3-12 ");
    EXPECT_EQ(zeilen[1].substr(spalte),
              "FT232H/FT2232H/FT4232H an USB (I2C über MPSSE), Bus 3, Gerät 12 – nicht nutzbar: "
              "/dev/bus/usb/003/012: Zugriff verweigert. Abhilfe: die udev-Regel 60-varnok-ft232h.rules installieren "
              "(sie liegt bei Varnok; nach /etc/udev/rules.d kopieren, dann sudo udevadm control --reload) und den "
              "Adapter neu einstecken: sie gibt ihn dem angemeldeten Benutzer. Wer nicht an diesem Rechner selbst "
              "angemeldet ist (ssh), tritt zudem der Gruppe plugdev bei (sudo usermod -aG plugdev $USER, danach neu "
              "anmelden).");
    EXPECT_EQ(zeilen[2].rfind("sim:", 0), 0u);

    ftdi.aufzaehlen = UsbFehler::Sonstiger;
    const auto ohneUsb = cli({"adapter"});
    EXPECT_NE(ohneUsb.aus.find("\nHinweis: Gerät ft232h: die USB-Geräte lassen sich nicht aufzählen"),
              std::string::npos)
        << ohneUsb.aus;
}

}  // namespace
}  // namespace varnok::test
