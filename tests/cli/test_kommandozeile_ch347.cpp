// varnok-cli on the emulated CH347 board under the real libusb, end to end.
#include <QDir>
#include <cerrno>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cli_umgebung.h"
#include "doubles/ch347emulator.h"

namespace varnok::test {
namespace {

class CliCh347 : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Long enough to cross several pages of the device.
        QByteArray liste;
        for (int i = 0; i < 40; ++i)
            liste += "DB" + QByteArray::number(i) + ";Relais " + QByteArray::number(i) + "\r\n";
        schreibe("liste.csv", liste);
        const auto geprueft = cli({"check", pfad("liste.csv")});
        Zeilen = geprueft.aus.substr(0, geprueft.aus.find("40 Relais eingelesen"));
    }

    QByteArray boardSpeicher()
    {
        const auto& s = board.speicher();
        return QByteArray(reinterpret_cast<const char*>(s.data()), static_cast<int>(s.size()));
    }

    // libusb's time-outs run on the real clock: a test that waits for one makes it short.
    void kurzeWartezeit()
    {
        usb = Usb::neu(40);
        zugang.setze(*usb);
    }

    Ch347Board board{uhr, 1, 7};
    UsbdevfsAnschluss& anschluss = busse.stecke(board);
    std::string Zeilen;  // what reading the list back prints
};

TEST_F(CliCh347, WriteReadVerifyDiffAndDumpGiveTheListBack)
{
    for (const bool schnell : {false, true}) {
        SCOPED_TRACE(schnell ? "fast" : "byte-wise");
        *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});
        QStringList write = {"--device", "ch347:1-7", "write", pfad("liste.csv")};
        if (schnell)
            write.insert(3, "--fast");
        const auto geschrieben = cli(write);
        ASSERT_EQ(geschrieben.code, 0) << geschrieben.fehler;
        EXPECT_EQ(geschrieben.aus, schnell ? "EEPROM beschrieben und geprüft!\n" : "EEPROM beschrieben!\n");
        board.meldeErfolg();

        const auto gelesen = cli({"--device", "ch347", "read"});
        EXPECT_EQ(gelesen.code, 0) << gelesen.fehler;
        EXPECT_EQ(gelesen.aus, Zeilen);
        EXPECT_EQ(cli({"--device", "ch347", "verify", pfad("liste.csv")}).code, 0);
        EXPECT_EQ(cli({"--device", "ch347", "diff", pfad("liste.csv")}).code, 0);
        EXPECT_EQ(cli({"--device", "ch347", "--takt", "750k", "dump", "-o", pfad("abbild.bin")}).code, 0);
        EXPECT_EQ(lies(pfad("abbild.bin")), boardSpeicher());
        board.meldeErfolg();
        EXPECT_EQ(board.fehler, std::vector<std::string>{});
    }
    // The same bytes as on the simulator.
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")).left(26 * 41 + 1), boardSpeicher().left(26 * 41 + 1));
}

TEST_F(CliCh347, WithoutDeviceASingleBoardIsTaken)
{
    ASSERT_EQ(cli({"write", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(cli({"read"}).aus, Zeilen);
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

TEST_F(CliCh347, AVerifyThatDiffersSaysWhere)
{
    ASSERT_EQ(cli({"--device", "ch347", "write", pfad("liste.csv")}).code, 0);
    auto inhalt = board.speicher();
    inhalt[300] ^= 0x01;
    *board.eeprom = Eeprom24c256(inhalt);
    const auto lauf = cli({"--device", "ch347", "verify", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.fehler, "EEPROM weicht bei Adresse 300 ab!\n");
    const auto unterschied = cli({"--device", "ch347", "diff", pfad("liste.csv")});
    EXPECT_EQ(unterschied.code, 1) << unterschied.fehler;
    EXPECT_EQ(unterschied.aus.rfind("Eintrag 12: EEPROM ", 0), 0u) << unterschied.aus;
}

TEST_F(CliCh347, ABackupTakenThroughTheBoardGoesBackThroughIt)
{
    std::mt19937 zufall(7);
    Eeprom24c256::Speicher vorher;
    for (auto& b : vorher)
        b = static_cast<std::uint8_t>(zufall());
    *board.eeprom = Eeprom24c256(vorher);
    ASSERT_EQ(cli({"--device", "ch347", "write", "--fast", pfad("liste.csv")}).code, 0);
    const QDir ordner(pfad("varnok/sicherungen"));
    const QStringList namen = ordner.entryList({QStringLiteral("*.sicherung")}, QDir::Files, QDir::Name);
    ASSERT_EQ(namen.size(), 1);
    const auto zurueck = cli({"--device", "ch347", "restore", ordner.filePath(namen[0])});
    ASSERT_EQ(zurueck.code, 0) << zurueck.fehler;
    board.meldeErfolg();
    EXPECT_EQ(board.speicher(), vorher);
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

// A broken answer or a board that goes away, at one place of a command: the
// command with its message, and nothing reported done that is not on the device.
struct StoerFall {
    const char* name;
    // Breaks the answer `versatz` transfers on.
    void (*richte)(Ch347Board& board, UsbdevfsAnschluss& anschluss, int versatz);
    const char* meldung;  // how the error output starts; "" where the run may also succeed
};

// Where in the command it breaks: in its first reads (a fast write reads
// the device for its backup first), in a page write, or in the polls after one.
struct Stelle {
    const char* name;
    bool (*ab)(const std::uint8_t* paket, std::size_t laenge);  // from the first such packet; none: from the start
    int versatz;
    bool byteweise;  // the byte-wise write gets there too: it waits out each write cycle without polls
};

bool istSchreiben(const std::uint8_t* p, std::size_t n)
{
    return n > 5 && p[0] == 0xAA && p[1] == 0x74 && p[3] == 0xA0;
}

const Stelle Stellen[] = {
    {"Lesen", nullptr, 24, true},  // URBs after opening: in the middle of the command's first requests
    {"Seite", [](const std::uint8_t* p, std::size_t n) { return istSchreiben(p, n) && p[2] > 0x83; }, 0, true},
    {"Abfrage", [](const std::uint8_t* p, std::size_t n) { return n == 6 && istSchreiben(p, n + 1) && p[2] == 0x81; },
     0, false},
};

template <Ch347Board::Stoerung art>
void stoereAntwort(Ch347Board& b, UsbdevfsAnschluss&, int versatz)
{
    b.stoerung = art;
    b.stoerBei = b.transfers + versatz + 1;
}

const StoerFall StoerFaelle[] = {
    {"KeineAntwort", [](Ch347Board&, UsbdevfsAnschluss& a, int v) { a.stummNach = a.urbs + v + 1; },
     "CH347 ch347:1-7 antwortet nicht (Zeitüberschreitung"},
    {"Kurz", stoereAntwort<Ch347Board::Stoerung::Kurz>, "CH347 ch347:1-7 antwortete mit "},
    {"Lang", stoereAntwort<Ch347Board::Stoerung::Lang>, "CH347 ch347:1-7 antwortete mit "},
    // Left from an earlier run cut off before it read them: the drain at opening takes them.
    {"Alt",
     [](Ch347Board& b, UsbdevfsAnschluss&, int) {
         b.hinterlasse(std::vector<std::uint8_t>(510, 0x01));
         b.hinterlasse({0x01});
     },
     ""},
    {"Spaet", [](Ch347Board&, UsbdevfsAnschluss& a, int v) { a.spaetBei = a.urbs + v + 1; },
     "CH347 ch347:1-7 antwortet nicht (Zeitüberschreitung"},
    {"NackAmChip", [](Ch347Board& b, UsbdevfsAnschluss&, int v) { b.eepromStummNach = b.transfers + v; },
     "EEPROM antwortet nicht!\n"},
    {"NackMittenImPaket", [](Ch347Board& b, UsbdevfsAnschluss&, int) { b.eepromStummNachBytes = 10; },
     "EEPROM antwortet nicht!\n"},
    {"Abgezogen", [](Ch347Board&, UsbdevfsAnschluss& a, int v) { a.abziehenNach = a.urbs + v + 1; },
     "CH347 ch347:1-7 ist nicht mehr da (abgezogen?)"},
};

// Every break at every place; answers left from an earlier run only at the opening.
std::vector<std::tuple<Stelle, StoerFall>> stoerungen()
{
    std::vector<std::tuple<Stelle, StoerFall>> alle;
    for (const auto& stelle : Stellen)
        for (const auto& fall : StoerFaelle)
            if (stelle.ab == nullptr || std::string(fall.name) != "Alt")
                alle.emplace_back(stelle, fall);
    return alle;
}

void PrintTo(const std::tuple<Stelle, StoerFall>& fall, std::ostream* aus)
{
    *aus << std::get<0>(fall).name << std::get<1>(fall).name;
}

class CliCh347Stoerung : public CliCh347, public ::testing::WithParamInterface<std::tuple<Stelle, StoerFall>> {};

INSTANTIATE_TEST_SUITE_P(Faelle, CliCh347Stoerung, ::testing::ValuesIn(stoerungen()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
});

TEST_P(CliCh347Stoerung, TheCommandFailsWithItsMessageAndClaimsNothingNotOnTheDevice)
{
    const Stelle& stelle = std::get<0>(GetParam());
    const StoerFall& f = std::get<1>(GetParam());
    kurzeWartezeit();
    auto inhalt = board.speicher();
    for (std::size_t a = 0; a < inhalt.size(); ++a)
        inhalt[a] = static_cast<std::uint8_t>(a * 11 + a / 97);
    std::vector<QStringList> befehle = {{"write", "--fast", pfad("liste.csv")}};
    if (stelle.byteweise)
        befehle.push_back({"write", pfad("liste.csv")});
    if (!stelle.ab)
        befehle.push_back({"dump", "-o", pfad("abbild.bin")});
    for (const QStringList& befehl : befehle) {
        SCOPED_TRACE(befehl.join(' ').toStdString());
        *board.eeprom = Eeprom24c256(inhalt);
        if (stelle.ab) {
            anschluss.vorAus = [&, da = false](const std::uint8_t* p, std::size_t n) mutable {
                if (!da && stelle.ab(p, n)) {
                    da = true;
                    f.richte(board, anschluss, stelle.versatz);
                }
            };
        } else {
            f.richte(board, anschluss, stelle.versatz);
        }
        const auto lauf = cli(QStringList{"--device", "ch347"} + befehl);
        anschluss.vorAus = nullptr;
        if (lauf.code == 0) {
            // Only where the broken answer could not be told from a good one: then it was checked.
            EXPECT_STREQ(f.meldung, "") << lauf.aus;
            board.meldeErfolg();
            if (befehl[0] == "dump") {
                EXPECT_EQ(lies(pfad("abbild.bin")), QByteArray(reinterpret_cast<const char*>(inhalt.data()),
                                                                static_cast<int>(inhalt.size())));
            }
        } else {
            EXPECT_EQ(lauf.code, 1);
            EXPECT_EQ(lauf.aus, "");
            EXPECT_EQ(lauf.fehler.rfind(f.meldung, 0), 0u) << lauf.fehler;
            EXPECT_FALSE(QFile::exists(pfad("abbild.bin")));
            for (const char* erfolg : {"beschrieben", "geprüft", "ausgelesen"})
                EXPECT_EQ(lauf.aus.find(erfolg), std::string::npos) << lauf.aus;
        }
        EXPECT_FALSE(anschluss.belegt) << "released after the failure";
        busse.steckeWieder(board);
        board.neuEingesteckt();
        board.stoerBei = board.eepromStummNach = board.eepromStummNachBytes = -1;
        board.mitEeprom = true;
        // What the board noted of packets in flight behind a late or wrong answer.
        for (const auto& notiz : board.fehler)
            EXPECT_EQ(notiz.rfind("new OUT while answers of the last one are unread", 0), 0u) << notiz;
        board.fehler.clear();
        QFile::remove(pfad("abbild.bin"));
    }
}

TEST_F(CliCh347, AnEmptySocketFailsEveryBusCommand)
{
    board.mitEeprom = false;
    for (const QStringList& befehl : {QStringList{"write", pfad("liste.csv")}, QStringList{"read"},
                                      QStringList{"write", "--fast", pfad("liste.csv")}}) {
        const auto lauf = cli(QStringList{"--device", "ch347"} + befehl);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

}  // namespace
}  // namespace varnok::test
