// varnok-cli on the emulated CH341A board under the real libusb, end to end,
// and the list of adapters.
#include <QDir>
#include <cerrno>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "geraet/geraet.h"
#include "cli_umgebung.h"

namespace varnok::test {
namespace {

class CliCh341 : public CliTest {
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

    Ch341Board board{uhr, 1, 7};
    UsbdevfsAnschluss& anschluss = busse.stecke(board);
    std::string Zeilen;  // what reading the list back prints
};

TEST_F(CliCh341, WriteReadAndVerifyGiveTheListBack)
{
    for (const bool schnell : {false, true}) {
        SCOPED_TRACE(schnell ? "fast" : "byte-wise");
        *board.eeprom = Eeprom24c256(Eeprom24c256::Speicher{});
        QStringList write = {"--device", "ch341:1-7", "write", pfad("liste.csv")};
        if (schnell)
            write.insert(3, "--fast");
        const auto geschrieben = cli(write);
        ASSERT_EQ(geschrieben.code, 0) << geschrieben.fehler;
        EXPECT_EQ(geschrieben.aus, schnell ? "EEPROM beschrieben und geprüft!\n" : "EEPROM beschrieben!\n");

        const auto gelesen = cli({"--device", "ch341", "read"});
        EXPECT_EQ(gelesen.code, 0) << gelesen.fehler;
        EXPECT_EQ(gelesen.aus, Zeilen);
        EXPECT_EQ(cli({"--device", "ch341", "verify", pfad("liste.csv")}).code, 0);
        EXPECT_EQ(cli({"--device", "ch341", "diff", pfad("liste.csv")}).code, 0);
        EXPECT_EQ(cli({"--device", "ch341", "--takt", "400k", "dump", "-o", pfad("abbild.bin")}).code, 0);
        EXPECT_EQ(lies(pfad("abbild.bin")), boardSpeicher());
        EXPECT_EQ(board.fehler, std::vector<std::string>{});
    }
    // The same bytes as on the simulator.
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")).left(26 * 41 + 1), boardSpeicher().left(26 * 41 + 1));
}

TEST_F(CliCh341, WithoutDeviceASingleBoardIsTaken)
{
    ASSERT_EQ(cli({"write", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(cli({"read"}).aus, Zeilen);
}

TEST_F(CliCh341, AVerifyThatDiffersSaysWhere)
{
    ASSERT_EQ(cli({"--device", "ch341", "write", pfad("liste.csv")}).code, 0);
    auto inhalt = board.speicher();
    inhalt[300] ^= 0x01;
    *board.eeprom = Eeprom24c256(inhalt);
    const auto lauf = cli({"--device", "ch341", "verify", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.fehler, "EEPROM weicht bei Adresse 300 ab!\n");
    const auto unterschied = cli({"--device", "ch341", "diff", pfad("liste.csv")});
    EXPECT_EQ(unterschied.code, 1) << unterschied.fehler;
    EXPECT_EQ(unterschied.aus.rfind("Eintrag 12: EEPROM ", 0), 0u) << unterschied.aus;
}

struct AbbruchFall {
    const char* name;
    int* (*knopf)(Ch341Board& board, UsbdevfsAnschluss& anschluss);  // from which transfer on
    const char* meldung;
};

class CliCh341Abbruch : public CliCh341, public ::testing::WithParamInterface<AbbruchFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, CliCh341Abbruch,
    ::testing::Values(AbbruchFall{"ChipVerstummt",
                                  [](Ch341Board& b, UsbdevfsAnschluss&) { return &b.eepromStummNach; },
                                  "EEPROM antwortet nicht!\n"},
                      AbbruchFall{"Abgezogen",
                                  [](Ch341Board&, UsbdevfsAnschluss& a) { return &a.abziehenNach; },
                                  "CH341A ch341:1-7 ist nicht mehr da (abgezogen?)"},
                      AbbruchFall{"Zeitueberschreitung",
                                  [](Ch341Board&, UsbdevfsAnschluss& a) { return &a.stummNach; },
                                  "CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CliCh341Abbruch, InTheMiddleOfACommandItFailsAndReportsNothingAsDone)
{
    const auto& f = GetParam();
    kurzeWartezeit();
    const QStringList befehle[] = {
        {"write", pfad("liste.csv")},
        {"write", "--fast", pfad("liste.csv")},
        {"read", "-o", pfad("aus.csv")},
    };
    for (QStringList befehl : befehle) {
        SCOPED_TRACE(befehl.join(' ').toStdString());
        int* knopf = f.knopf(board, anschluss);
        const bool amChip = knopf == &board.eepromStummNach;
        *knopf = (amChip ? board.transfers : anschluss.urbs) + 20;
        board.mitEeprom = true;
        befehl.prepend("ch341");
        befehl.prepend("--device");
        const auto lauf = cli(befehl);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler.rfind(f.meldung, 0), 0u) << lauf.fehler;
        EXPECT_FALSE(anschluss.belegt) << "released after the failure";
        // Unplugged, or hanging until it is: it comes back afresh. A chip
        // that lost contact gets it back as it was.
        if (amChip) {
            board.eepromStummNach = -1;
        } else {
            busse.steckeWieder(board);
            board.neuEingesteckt();
        }
    }
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
}

// An answer broken on the way, through the real libusb: each ends the
// command with its message, and nothing reported done that is not on the device.
struct StoerFall {
    const char* name;
    // Breaks the answer `versatz` transfers on.
    void (*richte)(Ch341Board& board, UsbdevfsAnschluss& anschluss, int versatz);
    const char* meldung;  // how the error output starts
    const char* imSchreiben = nullptr;  // ... in a page write or its polls, where that differs
};

// Where in the command it breaks: in its first reads (a fast write reads
// the device for its backup first), in a page write, or in the polls after one.
struct Stelle {
    const char* name;
    bool (*ab)(const std::uint8_t* paket, std::size_t laenge);  // from the first such packet; none: from the start
    int versatz;
};

bool istAdresse(const std::uint8_t* p, std::size_t n)
{
    return n > 4 && p[0] == 0xAA && p[1] == 0x74 && p[2] == 0x80 && p[3] == 0xA0;
}

const Stelle Stellen[] = {
    {"Lesen", nullptr, 24},  // URBs after opening: in the middle of the command's first requests
    {"Seite", [](const std::uint8_t* p, std::size_t n) { return istAdresse(p, n) && p[4] > 0x83; }, 1},
    {"Abfrage", [](const std::uint8_t* p, std::size_t n) { return n == 6 && istAdresse(p, n) && p[4] == 0x75; }, 1},
};

// An answer of the chip as it should not be.
template <Ch341Board::Stoerung art>
void stoereAntwort(Ch341Board& b, UsbdevfsAnschluss&, int versatz)
{
    b.stoerung = art;
    b.stoerBei = b.transfers + versatz + 1;
}

const StoerFall StoerFaelle[] = {
    {"KeineAntwort", [](Ch341Board&, UsbdevfsAnschluss& a, int v) { a.stummNach = a.urbs + v; },
     "CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung"},
    {"Kurz", stoereAntwort<Ch341Board::Stoerung::Kurz>, "CH341A ch341:1-7 antwortete mit "},
    // A read's answer fills its buffer; a status byte's has room, and the count tells.
    {"Lang", stoereAntwort<Ch341Board::Stoerung::Lang>,
     "CH341A ch341:1-7: USB-Übertragung fehlgeschlagen: das Gerät sandte mehr als erwartet.",
     "CH341A ch341:1-7 antwortete mit 2 statt 1 Bytes."},
    // Left from an earlier run cut off before it read them: the drain at opening takes them.
    {"Alt",
     [](Ch341Board& b, UsbdevfsAnschluss&, int) {
         b.hinterlasse(std::vector<std::uint8_t>(32, 0xEE));
         b.hinterlasse({0x00});
     },
     ""},
    {"Spaet", [](Ch341Board&, UsbdevfsAnschluss& a, int v) { a.spaetBei = a.urbs + v; },
     "CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung"},
    // The chip falls silent at the address itself, or once it has taken the
    // address: then a page's data or a read's bytes go to nobody.
    {"NackAnAdresse", [](Ch341Board& b, UsbdevfsAnschluss&, int) { b.eepromStummNach = b.transfers; },
     "EEPROM antwortet nicht!\n"},
    {"NackInDaten", [](Ch341Board& b, UsbdevfsAnschluss&, int v) { b.eepromStummNach = b.transfers + v; },
     "EEPROM antwortet nicht!\n"},
    {"Abgebrochen",
     [](Ch341Board&, UsbdevfsAnschluss& a, int v) {
         a.stoerBei = a.urbs + v;
         a.stoerStatus = -ENOENT;
     },
     "CH341A ch341:1-7: USB-Übertragung fehlgeschlagen: USB-Fehler."},
    {"Busfehler",
     [](Ch341Board&, UsbdevfsAnschluss& a, int v) {
         a.stoerBei = a.urbs + v;
         a.stoerStatus = -EPROTO;
     },
     "CH341A ch341:1-7: USB-Übertragung fehlgeschlagen"},
    {"Abgezogen", [](Ch341Board&, UsbdevfsAnschluss& a, int v) { a.abziehenNach = a.urbs + v; },
     "CH341A ch341:1-7 ist nicht mehr da (abgezogen?)"},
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

class CliCh341Stoerung : public CliCh341, public ::testing::WithParamInterface<std::tuple<Stelle, StoerFall>> {};

INSTANTIATE_TEST_SUITE_P(Faelle, CliCh341Stoerung, ::testing::ValuesIn(stoerungen()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
});

TEST_P(CliCh341Stoerung, TheCommandFailsWithItsMessageAndClaimsNothingNotOnTheDevice)
{
    const Stelle& stelle = std::get<0>(GetParam());
    const StoerFall& f = std::get<1>(GetParam());
    kurzeWartezeit();
    auto inhalt = board.speicher();
    for (std::size_t a = 0; a < inhalt.size(); ++a)
        inhalt[a] = static_cast<std::uint8_t>(a * 11 + a / 97);
    std::vector<QStringList> befehle = {{"write", "--fast", pfad("liste.csv")}};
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
        const auto lauf = cli(QStringList{"--device", "ch341"} + befehl);
        anschluss.vorAus = nullptr;
        if (lauf.code == 0) {
            // Only where the broken answer could not be told from a good one: then it was checked.
            EXPECT_STREQ(f.meldung, "") << lauf.aus;
            if (befehl[0] == "dump") {
                EXPECT_EQ(lies(pfad("abbild.bin")), QByteArray(reinterpret_cast<const char*>(inhalt.data()),
                                                                static_cast<int>(inhalt.size())));
            }
        } else {
            EXPECT_EQ(lauf.code, 1);
            EXPECT_EQ(lauf.aus, "");
            const char* meldung = stelle.ab && f.imSchreiben ? f.imSchreiben : f.meldung;
            EXPECT_EQ(lauf.fehler.rfind(meldung, 0), 0u) << lauf.fehler;
            EXPECT_FALSE(QFile::exists(pfad("abbild.bin")));
        }
        for (const char* erfolg : {"beschrieben", "geprüft", "ausgelesen"}) {
            if (lauf.code != 0) {
                EXPECT_EQ(lauf.aus.find(erfolg), std::string::npos) << lauf.aus;
            }
        }
        EXPECT_FALSE(anschluss.belegt) << "released after the failure";
        busse.steckeWieder(board);
        board.neuEingesteckt();
        board.stoerBei = board.eepromStummNach = -1;
        board.mitEeprom = true;
        board.fehler.clear();  // packets in flight behind a late answer
        QFile::remove(pfad("abbild.bin"));
    }
}

// The cases once seen going wrong, each as it must end.
TEST_F(CliCh341, ADumpOfRandomBytesIsThoseBytes)
{
    std::mt19937 zufall(341);
    Eeprom24c256::Speicher inhalt;
    for (auto& b : inhalt)
        b = static_cast<std::uint8_t>(zufall());
    *board.eeprom = Eeprom24c256(inhalt);
    const auto lauf = cli({"--device", "ch341", "dump", "-o", pfad("d.bin")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lies(pfad("d.bin")), QByteArray(reinterpret_cast<const char*>(inhalt.data()), 32768));
}

// An answer that came after its command gave up waiting stays on the board,
// with those of the requests behind it: the next command must not take them
// for its own.
TEST_F(CliCh341, AnswersLeftByACommandThatTimedOutAreNotTheNextOnesData)
{
    kurzeWartezeit();
    std::mt19937 zufall(342);
    Eeprom24c256::Speicher inhalt;
    for (auto& b : inhalt)
        b = static_cast<std::uint8_t>(zufall());
    *board.eeprom = Eeprom24c256(inhalt);
    anschluss.spaetBei = anschluss.urbs + 40;
    const auto abgebrochen = cli({"--device", "ch341", "dump", "-o", pfad("d.bin")});
    ASSERT_EQ(abgebrochen.code, 1);
    ASSERT_EQ(abgebrochen.fehler.rfind("CH341A ch341:1-7 antwortet nicht (Zeitüberschreitung", 0), 0u)
        << abgebrochen.fehler;
    board.fehler.clear();  // packets in flight behind the late answer

    const auto lauf = cli({"--device", "ch341", "dump", "-o", pfad("d.bin")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lies(pfad("d.bin")), QByteArray(reinterpret_cast<const char*>(inhalt.data()), 32768));
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

TEST_F(CliCh341, ReadOfThreeHundredEntriesListsThreeHundred)
{
    QByteArray liste;
    for (int i = 0; i < 300; ++i)
        liste += "DB" + QByteArray::number(i) + ";Relais " + QByteArray::number(i) + "\r\n";
    schreibe("lang.csv", liste);
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("lang.csv")}).code, 0);
    const QByteArray bild = lies(pfad("eeprom.bin"));
    Eeprom24c256::Speicher inhalt;
    std::copy(bild.begin(), bild.end(), inhalt.begin());
    *board.eeprom = Eeprom24c256(inhalt);
    const auto lauf = cli({"--device", "ch341", "read"});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lauf.aus, cli({"--device", sim(), "read"}).aus);
    EXPECT_GE(zeilenVon(lauf.aus).size(), 300u);
}

TEST_F(CliCh341, AFastWriteOfAllPagesOfTenEntriesOntoAnErasedChipLeavesTheListsBytes)
{
    QByteArray liste;
    for (int i = 0; i < 10; ++i)
        liste += "DB" + QByteArray::number(i) + ";Relais " + QByteArray::number(i) + "\r\n";
    schreibe("zehn.csv", liste);
    const auto lauf = cli({"--device", "ch341", "write", "--fast", "--all", pfad("zehn.csv")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", "--all", pfad("zehn.csv")}).code, 0);
    EXPECT_EQ(boardSpeicher(), lies(pfad("eeprom.bin")));
}

TEST_F(CliCh341, ABackupTakenThroughTheBoardIsWhatWasOnIt)
{
    std::mt19937 zufall(7);
    Eeprom24c256::Speicher vorher;
    for (auto& b : vorher)
        b = static_cast<std::uint8_t>(zufall());
    *board.eeprom = Eeprom24c256(vorher);
    ASSERT_EQ(cli({"--device", "ch341", "write", "--fast", pfad("liste.csv")}).code, 0);
    const QDir ordner(pfad("varnok/sicherungen"));
    const QStringList namen = ordner.entryList({QStringLiteral("*.sicherung")}, QDir::Files, QDir::Name);
    ASSERT_EQ(namen.size(), 1);
    // Given back to the simulator, it is the device's bytes as they were.
    ASSERT_EQ(cli({"--device", sim(), "restore", ordner.filePath(namen[0])}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), QByteArray(reinterpret_cast<const char*>(vorher.data()), 32768));
}

// Seeded random memories and lists: the board under the real libusb ends
// where the simulator ends for the same commands.
TEST_F(CliCh341, EndsByteForByteWhereTheSimulatorEnds)
{
    std::mt19937 zufall(2024);
    const int faelle = 6;
    for (int fall = 0; fall < faelle; ++fall) {
        SCOPED_TRACE(fall);
        QByteArray vorher(32768, '\0');
        for (auto& b : vorher)
            b = static_cast<char>(zufall());
        QByteArray liste;
        const int eintraege = 1 + static_cast<int>(zufall() % 120);
        for (int i = 0; i < eintraege; ++i)
            liste += "DB" + QByteArray::number(static_cast<int>(zufall() % 9000)) + ";R " +
                     QByteArray::number(static_cast<int>(zufall())) + "\r\n";
        schreibe("zufall.csv", liste);
        schreibe("eeprom.bin", vorher);
        Eeprom24c256::Speicher inhalt;
        std::copy(vorher.begin(), vorher.end(), inhalt.begin());
        *board.eeprom = Eeprom24c256(inhalt);
        const QStringList befehle[] = {
            {"write", "--fast", pfad("zufall.csv")}, {"write", "--fast", "--all", pfad("zufall.csv")},
            {"verify", pfad("zufall.csv")}, {"read"}};
        const QStringList& befehl = befehle[fall % 4];
        const auto amBoard = cli(QStringList{"--device", "ch341"} + befehl);
        const auto amSim = cli(QStringList{"--device", sim()} + befehl);
        EXPECT_EQ(amBoard.code, amSim.code) << amBoard.fehler;
        EXPECT_EQ(amBoard.aus, amSim.aus);
        EXPECT_EQ(boardSpeicher(), lies(pfad("eeprom.bin")));
        ASSERT_EQ(cli({"--device", "ch341", "dump", "-o", pfad("a.bin")}).code, 0);
        ASSERT_EQ(cli({"--device", sim(), "dump", "-o", pfad("b.bin")}).code, 0);
        EXPECT_EQ(lies(pfad("a.bin")), lies(pfad("b.bin")));
    }
    EXPECT_EQ(board.fehler, std::vector<std::string>{});
}

TEST_F(CliCh341, AnEmptySocketFailsEveryBusCommand)
{
    board.mitEeprom = false;
    for (const QStringList& befehl : {QStringList{"write", pfad("liste.csv")}, QStringList{"write", "--fast", pfad("liste.csv")},
                                      QStringList{"dump", "-o", pfad("aus.bin")}}) {
        const auto lauf = cli(QStringList{"--device", "ch341"} + befehl);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    EXPECT_FALSE(QFile::exists(pfad("aus.bin")));
}

TEST_F(CliCh341, PermissionDeniedNamesTheUdevRuleAndTheGroup)
{
    busse.verweigereZugriff(board);
    const auto lauf = cli({"--device", "ch341", "read"});
    EXPECT_EQ(lauf.code, 1);
    for (const char* teil : {"Zugriff verweigert", "60-varnok-ch341.rules", "plugdev"})
        EXPECT_NE(lauf.fehler.find(teil), std::string::npos) << lauf.fehler;
}

TEST_F(CliCh341, ASecondProgramOnTheSameBoardIsRefusedUntilTheFirstEnds)
{
    auto erstes = Geraet::oeffne(Geraeteangabe::lies("ch341"), {}, std::make_unique<UhrVerweis>(uhr), zugang);
    const auto lauf = cli({"--device", "ch341", "write", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("belegt"), std::string::npos) << lauf.fehler;
    erstes.reset();
    EXPECT_EQ(cli({"--device", "ch341", "write", pfad("liste.csv")}).code, 0);
}

TEST_F(CliTest, AdapterSaysWhenThereAreNone)
{
    const auto lauf = cli({"adapter"});
    EXPECT_EQ(lauf.code, 0);
    const std::string simDatei = QFile::encodeName(pfad("varnok-eeprom.bin")).toStdString();
    EXPECT_EQ(lauf.aus, "Keine Adapter-Hardware gefunden.\nsim:" + simDatei + "  simuliertes EEPROM\n");
    EXPECT_EQ(lauf.fehler, "");
}

TEST_F(CliCh341, AdapterListsOneALineWithTheDeviceTextAndTheFix)
{
    system.knoten = {{"/dev/parport0", -EACCES}, {"/dev/bus/usb/001/007", 0}};
    const auto lauf = cli({"adapter"});
    EXPECT_EQ(lauf.code, 0);
    const auto zeilen = zeilenVon(lauf.aus);
    ASSERT_EQ(zeilen.size(), 3u) << lauf.aus;
    // The descriptions start in one column.
    const auto spalte = zeilen[2].find("  simuliertes") + 2;
    EXPECT_EQ(zeilen[0].substr(0, 22), "parport:/dev/parport0 ");
    EXPECT_EQ(zeilen[0].substr(spalte), "Parallelport /dev/parport0 – nicht nutzbar: /dev/parport0: Zugriff "
                                        "verweigert. Abhilfe: den Benutzer in die Gruppe lp aufnehmen (sudo usermod "
                                        "-aG lp $USER, danach neu anmelden)");
    EXPECT_EQ(zeilen[1].substr(0, 10), "ch341:1-7 ");
    EXPECT_EQ(zeilen[1].substr(spalte), "CH341A-Programmer an USB, Bus 1, Gerät 7");
    EXPECT_EQ(zeilen[2].rfind("sim:", 0), 0u);
    EXPECT_EQ(cli({"adapter", "x"}).fehler, "Aufruf: varnok-cli adapter (siehe --help)\n");
}

}  // namespace
}  // namespace varnok::test
