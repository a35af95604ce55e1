// varnok-cli on the emulated FT232H under the real libftdi1 and libusb, end
// to end through the table's row, and the list of adapters.
#include <QDir>
#include <cerrno>
#include <functional>
#include <tuple>

#include "cli_umgebung.h"
#include "doubles/ft232husb.h"
#include "doubles/usbdevfsbusse.h"

namespace varnok::test {
namespace {

// This fixture plugs one emulated FT232H at bus 1, device 7 into the emulated USB buses and gives
// libusb a context that sees it. aufFt232h addresses that board as ft232h:1-7.
class CliFt232h : public CliTest {
protected:
    void SetUp() override
    {
        // The order matters: the board is plugged in before libusb starts, because the context
        // sees only boards present by then.
        CliTest::SetUp();
        busse.stecke(board);
        starteLibusb();
        // Long enough to cross several pages of the device.
        QByteArray liste;
        for (int i = 0; i < 40; ++i)
            liste += "DB" + QByteArray::number(i) + ";Relais " + QByteArray::number(i) + "\r\n";
        schreibe("liste.csv", liste);
        // Check prints each record in the form read uses, then a count line. Cutting at that count
        // line leaves the exact text a read of this list must print.
        const auto geprueft = cli({"check", pfad("liste.csv")});
        Zeilen = geprueft.aus.substr(0, geprueft.aus.find("40 Relais eingelesen"));
    }

    void TearDown() override
    {
        // This runs after every test. The board must have logged no command it could not parse,
        // and no handle to it may be left open.
        EXPECT_EQ(board.fehler, std::vector<std::string>{}) << "the chip would not have understood this";
        EXPECT_EQ(busse.offen(board), 0) << "every run closes the chip";
    }

    // A libusb context of its own, seeing the boards plugged in so far.
    void starteLibusb()
    {
        // Each call makes a fresh context, so boards plugged in since the last call become
        // visible. Assigning to the unique_ptr releases the previous FtdiZugang.
        ftdi = FtdiZugang::neu();
        zugang.setze(*ftdi);
    }

    QByteArray boardSpeicher()
    {
        // This copies the emulated chip's whole memory so it can be compared byte for byte with
        // files read from disk.
        const auto& s = board.speicher();
        return QByteArray(reinterpret_cast<const char*>(s.data()), static_cast<int>(s.size()));
    }

    Lauf aufFt232h(const QStringList& befehl) { return cli(QStringList{"--device", "ft232h:1-7"} + befehl); }

    // Bus 1, device 7 must match the address ft232h:1-7 used by aufFt232h and by the expected
    // messages.
    Ft232hUsbBoard board{uhr, 1, 7};
    std::unique_ptr<FtdiZugang> ftdi;
    std::string Zeilen;  // what reading the list back prints
};

TEST_F(CliFt232h, WriteReadVerifyDiffAndDumpAtEveryClock)
{
    const std::pair<QStringList, const char*> schreibarten[] = {
        {{"write"}, "EEPROM beschrieben!\n"},
        {{"write", "--fast"}, "EEPROM beschrieben und geprüft!\n"},
    };
    // The three accepted clocks are run with both write modes, six rounds in all. Before each
    // round the chip is reset to a fresh Eeprom24c256, so one round's write cannot make the next
    // round pass.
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
            // The dump file must equal the chip's memory byte for byte.
            EXPECT_EQ(lies(pfad("abbild.bin")), boardSpeicher());
        }
    }
    // The same bytes as on the simulator.
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    // 26 * 41 + 1 = 1067 bytes are compared. The 40 records of 26 bytes take 1040 of them, so the
    // comparison runs 27 bytes past them.
    EXPECT_EQ(lies(pfad("eeprom.bin")).left(26 * 41 + 1), boardSpeicher().left(26 * 41 + 1));
}

TEST_F(CliFt232h, AVerifyThatDiffersSaysWhere)
{
    ASSERT_EQ(aufFt232h({"write", pfad("liste.csv")}).code, 0);
    auto inhalt = board.speicher();
    // Bit 0 of byte 300 is flipped. Verify names that address. Diff places it in entry 12: with
    // 26-byte entries from address 0, byte 300 falls in 286 to 311, the twelfth entry.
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
    // This write replaces the first list, so it keeps a backup holding vorher. Backups lists it
    // under the device address, and restore without a name writes the newest back.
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
    // The board vanishes partway through the read, at the point given by Ft232hUsbBoard::nach(20).
    board.stoere(Ft232hUsbBoard::Stoerung::Abgezogen, Ft232hUsbBoard::nach(20));
    const auto lauf = aufFt232h({"read", "-o", pfad("aus.csv")});
    EXPECT_EQ(lauf.code, 1);
    // A broken read prints nothing on stdout, leaves the chip unclaimed on its bus, and leaves no
    // partial aus.csv.
    EXPECT_EQ(lauf.aus, "");
    EXPECT_EQ(lauf.fehler.rfind("FT232H ft232h:1-7 ist nicht mehr da (abgezogen?)", 0), 0u) << lauf.fehler;
    EXPECT_FALSE(busse.belegt(board));
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
}

TEST_F(CliFt232h, ARefusedNodeNamesTheUdevRule)
{
    // Opening the device node fails for lack of permission. The message must point to the udev
    // rule and to the plugdev group.
    busse.verweigereZugriff(board);
    const auto verweigert = aufFt232h({"read"});
    EXPECT_EQ(verweigert.code, 1);
    for (const char* teil : {"Zugriff verweigert", "60-varnok-ft232h.rules", "plugdev"})
        EXPECT_NE(verweigert.fehler.find(teil), std::string::npos) << verweigert.fehler;
}

TEST_F(CliFt232h, OpeningRefusalsNameTheFix)
{
    // An address without the device number is refused with a suggestion of the full bus-device
    // form.
    const auto falsch = cli({"--device", "ft232h:1", "read"});
    EXPECT_EQ(falsch.code, 1);
    EXPECT_NE(falsch.fehler.find("etwa ft232h:1-7"), std::string::npos) << falsch.fehler;
    // 750k is not an accepted clock, and the message lists the clocks that are.
    const auto takt = cli({"--device", "ft232h", "--takt", "750k", "read"});
    EXPECT_EQ(takt.code, 1);
    EXPECT_NE(takt.fehler.find("100k, 400k, 1m"), std::string::npos) << takt.fehler;
}

TEST_F(CliFt232h, WithoutDeviceItIsNotTakenByItself)
{
    // It may be someone's serial adapter or debugger: the default stays.
    const auto lauf = cli({"read"});
    // Without --device, the command keeps its default instead of taking the plugged FT232H, and
    // fails naming parport. The board saw no transfer at all.
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("parport"), std::string::npos) << lauf.fehler;
    EXPECT_FALSE(busse.belegt(board));
    EXPECT_EQ(board.transfers, 0) << "not even opened";
}

TEST_F(CliFt232h, AdapterListsEachChipWithTheFixWhereItCantBeOpened)
{
    // A second board is plugged in at bus 3, device 12, and libusb is restarted so its context
    // sees it.
    Ft232hUsbBoard zweites{uhr, 3, 12, 0x6010};
    busse.stecke(zweites);
    starteLibusb();
    // Opening the first node succeeds and the second fails with EACCES, so only the second line
    // carries the fix.
    system.knoten = {{"/dev/bus/usb/001/007", 0}, {"/dev/bus/usb/003/012", -EACCES}};
    const auto lauf = cli({"adapter"});
    EXPECT_EQ(lauf.code, 0);
    const auto zeilen = zeilenVon(lauf.aus);
    ASSERT_EQ(zeilen.size(), 3u) << lauf.aus;
    // The chips in the order libusb lists them, the simulator last.
    const bool umgekehrt = zeilen[0].rfind("ft232h:3-12 ", 0) == 0;
    const std::string& erster = zeilen[umgekehrt ? 1 : 0];
    const std::string& zweiter = zeilen[umgekehrt ? 0 : 1];
    // The description column is located on the simulator's line, which comes last. The other two
    // lines are expected to align to that same column.
    const auto spalte = zeilen[2].find("  simuliertes") + 2;
    EXPECT_EQ(erster.substr(0, 11), "ft232h:1-7 ");
    EXPECT_EQ(erster.substr(spalte), "FT232H/FT2232H/FT4232H an USB (I2C über MPSSE), Bus 1, Gerät 7");
    EXPECT_EQ(zweiter.substr(0, 12), "ft232h:3-12 ");
    EXPECT_EQ(zweiter.substr(spalte),
              "FT232H/FT2232H/FT4232H an USB (I2C über MPSSE), Bus 3, Gerät 12 – nicht nutzbar: "
              "/dev/bus/usb/003/012: Zugriff verweigert. Abhilfe: die udev-Regel 60-varnok-ft232h.rules installieren "
              "(sie liegt bei Varnok; nach /etc/udev/rules.d kopieren, dann sudo udevadm control --reload) und den "
              "Adapter neu einstecken: sie gibt ihn dem angemeldeten Benutzer. Wer nicht an diesem Rechner selbst "
              "angemeldet ist (ssh): zudem den Benutzer in die Gruppe plugdev aufnehmen (sudo usermod -aG plugdev "
              "$USER, danach neu anmelden).");
    EXPECT_EQ(zeilen[2].rfind("sim:", 0), 0u);
}

using Stoerung = Ft232hUsbBoard::Stoerung;

// Which request of a command a failure hits, by its commands: every byte
// goes out as "11 00 00 xx".
std::size_t bytesIn(const std::string& befehle)
{
    std::size_t n = 0;
    // The search resumes one past each hit, so each occurrence of a one-byte write in the command
    // text is counted once.
    for (auto p = befehle.find("11 00 00 "); p != std::string::npos; p = befehle.find("11 00 00 ", p + 1))
        ++n;
    return n;
}
bool seiteSchreiben(const std::string& b)
{
    // A page write addresses the chip with a0 (write) and never with a1 (read). It carries more
    // than three bytes: the chip address, two memory-address bytes and at least one data byte.
    // That count is what distinguishes it from merely setting the address before a read.
    return b.find("11 00 00 a0") != std::string::npos && b.find("11 00 00 a1") == std::string::npos && bytesIn(b) > 3;
}
bool lesen(const std::string& b) { return b.find("11 00 00 a1") != std::string::npos; }
// A request holding only the write address byte is the acknowledge poll that waits out a page
// write.
bool abfragen(const std::string& b) { return b.find("11 00 00 a0") != std::string::npos && bytesIn(b) == 1; }

// A command and the request of it that breaks.
struct Schritt {
    const char* name;
    bool schreiben;  // write --fast the list, or read it into a file
    // bei picks the request the board breaks on, judged from that request's command text.
    bool (*bei)(const std::string& befehle);
};
// How it breaks, and what the command says then.
struct Bruch {
    const char* name;
    Stoerung art;
    const char* meldung;
};

const char* const Zeit = "FT232H ft232h:1-7 antwortet nicht (Zeitüberschreitung nach 1000 ms). Abhilfe: den "
                         "Adapter abziehen und wieder einstecken.";
const char* const Weg = "FT232H ft232h:1-7 ist nicht mehr da (abgezogen?). Der Befehl ist abgebrochen; das EEPROM "
                        "ist nicht vollständig beschrieben oder gelesen.";
// Gestoert is followed by the USB library's reason, so only its prefix is fixed.
const char* const Gestoert = "FT232H ft232h:1-7: USB-Übertragung fehlgeschlagen: ";

const Schritt Schritte[] = {{"Seite", true, seiteSchreiben}, {"Lesen", false, lesen}, {"Abfrage", true, abfragen}};
const char* const Stumm = "EEPROM antwortet nicht!";

// There are seven breaks. Timeouts and the two NACKs each share one message, and only Blockiert
// reports a failed USB transfer.
const Bruch Brueche[] = {{"OhneAntwort", Stoerung::Stumm, Zeit},   {"Kurz", Stoerung::Kurz, Zeit},
                         {"Spaet", Stoerung::Spaet, Zeit},         {"Abgezogen", Stoerung::Abgezogen, Weg},
                         {"Blockiert", Stoerung::Blockiert, Gestoert},
                         {"NackAnAdresse", Stoerung::NackAnAdresse, Stumm},
                         {"NackInDaten", Stoerung::NackInDaten, Stumm}};

using Fall = std::tuple<Schritt, Bruch>;

// Every break at every step; only a page write has data bytes the chip acknowledges.
std::vector<Fall> faelle()
{
    std::vector<Fall> alle;
    for (const auto& schritt : Schritte)
        for (const auto& bruch : Brueche)
            if (schritt.bei == seiteSchreiben || bruch.art != Stoerung::NackInDaten)
                alle.emplace_back(schritt, bruch);
    return alle;
}

// googletest calls this to print a case in failure messages as its two names, for example
// SeiteKurz.
void PrintTo(const Fall& f, std::ostream* aus)
{
    *aus << std::get<0>(f).name << std::get<1>(f).name;
}

class CliFt232hBruch : public CliFt232h, public ::testing::WithParamInterface<Fall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, CliFt232hBruch, ::testing::ValuesIn(faelle()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A page written, a read, an acknowledge poll, each broken as USB breaks:
// the command ends with the reason and status 1, and says nothing of a list
// written, checked or read.
TEST_P(CliFt232hBruch, EndsWithTheReasonAndClaimsNothing)
{
    // The board breaks at a request that the step's predicate matches.
    const auto& [schritt, bruch] = GetParam();
    board.stoere(bruch.art, schritt.bei);
    // The write steps run write --fast, where page writes and acknowledge polls happen. The read
    // step reads into aus.csv.
    const QStringList befehl = schritt.schreiben ? QStringList{"write", "--fast", pfad("liste.csv")}
                                                 : QStringList{"read", "-o", pfad("aus.csv")};
    const auto lauf = aufFt232h(befehl);
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.fehler.rfind(bruch.meldung, 0), 0u) << lauf.fehler;
    // None of the words a success message carries may appear on stdout.
    for (const char* erfolg : {"beschrieben", "geprüft", "ausgelesen", "Relais"})
        EXPECT_EQ(lauf.aus.find(erfolg), std::string::npos) << lauf.aus;
    // A write never names aus.csv, so this check bites only in the read cases.
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
    EXPECT_FALSE(busse.belegt(board));
}

}  // namespace
}  // namespace varnok::test
