// varnok-cli from a script: the same results as the window, on the simulated EEPROM.
#include "cli_umgebung.h"

#include "doubles/fifo_umgebung.h"
#include "datei/dateiname.h"
#include "image/relaisdatei.h"

#include <QDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/sysmacros.h>

namespace varnok::test {
namespace {

// A list as the window saves it: CRLF line ends, single-byte text with 0xFC for ü, a lower-case
// call, a call with a space, a semicolon inside the name and an empty last record.
const QByteArray Liste = "db0xy;Nordhafen\r\nDB 1;S\xFC" "d;x\r\n;\r\n";
// What check and read print for Liste: the call upper-cased and padded to 7 columns, then "/ ",
// then the name padded to 20 and turned into UTF-8. The empty record still prints its padding.
const std::string Zeilen = "DB0XY  / Nordhafen           \n"
                           "DB 1   / S\xC3\xBC" "d;x               \n"
                           "       /                     \n";

// check opens no device. It prints each entry, then the count, and exits 0 with nothing on stderr.
TEST_F(CliTest, CheckPrintsTheEntriesAsUtf8AndTheStatus)
{
    schreibe("liste.csv", Liste);
    const auto lauf = cli({"check", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 0);
    EXPECT_EQ(lauf.aus, Zeilen + "3 Relais eingelesen\n");
    EXPECT_EQ(lauf.fehler, "");
}

TEST_F(CliTest, CheckRefusesWithTheWindowsMessage)
{
    QByteArray voll;
    for (int i = 0; i < 1259; ++i)
        voll += "A;b\r\n";
    const QByteArray zuGross = voll + "A;b\r\n";
    ASSERT_TRUE(QDir(ordner.path()).mkdir(QStringLiteral("ordner")));
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* meldung;  // after the file's name
    };
    // Each message follows the file's path on stderr; ":N" names the 1-based line.
    const Fall faelle[] = {
        {"gross.csv", zuGross, ": Datei ist zu groß!\n"},
        {"kein.csv", "A;b\nohne Semikolon\n", ":2: Datei ist nicht im CSV-Format!\n"},
        {"ende.csv", "A;b\r\n######;x\r\n", ":2: Kennung ###### ist nicht erlaubt!\n"},
        {"fremd.csv", "A;b\r\nC;d\r\nDB0PL;\xc5\x82\xc3\xb3" "d\xc5\xba\r\n",
         ":3: Das Zeichen „ł“ (U+0142) gibt es in Windows-1252 nicht!\n"},
        {"fehlt.csv", {}, ": Datei nicht gefunden.\n"},
        {"ordner", {}, ": Ist ein Ordner, keine Datei.\n"},
        {"bom.csv", "\xef\xbb\xbf" "DB0;x\xfc\r\n",
         ":1: Datei beginnt mit der UTF-8-Kennung (BOM), enthält aber Bytes, die kein UTF-8 sind!\n"},
        // A refused line is named before the size, as in a short file.
        {"voll.csv", voll + "\r\n", ":1260: Datei ist nicht im CSV-Format!\n"},
        {"kurz.csv", "A;b\r\n\r\n", ":2: Datei ist nicht im CSV-Format!\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // fehlt.csv and ordner have no content, so nothing is written for them: fehlt.csv stays
        // absent, and ordner stays the folder made above.
        if (!fall.inhalt.isEmpty())
            schreibe(fall.name, fall.inhalt);
        const auto lauf = cli({"check", pfad(fall.name)});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        // The path is printed as its local 8-bit bytes, not as UTF-8 converted from the QString.
        EXPECT_EQ(lauf.fehler, pfadBytes(fall.name) + fall.meldung);
    }
}

// The same list must load alike from a regular file, from "-" and from a FIFO, whatever its line
// ends and encoding.
TEST_F(CliTest, PipeStandardeingabeUndDateiLadenDasselbe)
{
    // Linux line ends and UTF-8, as an editor saves them.
    const std::string inhalt = "db0xy;Nordhafen\nDB 1;S\xc3\xbc" "d;x\n;\n";
    schreibe("liste.csv", QByteArray::fromStdString(inhalt));
    const auto ausDatei = cli({"check", pfad("liste.csv")});
    EXPECT_EQ(ausDatei.aus, Zeilen + "3 Relais eingelesen\n");

    // cli() hands the command a TextQuelle over eingabe, so "-" reads exactly these bytes.
    eingabe = inhalt;
    EXPECT_EQ(cli({"check", "-"}).aus, ausDatei.aus);

    // Each FifoSchreiber lives only for its block, so a fresh one serves each command that opens
    // the FIFO.
    ASSERT_TRUE(macheFifo(pfadBytes("fifo")));
    {
        FifoSchreiber schreiber(pfadBytes("fifo"), inhalt);
        EXPECT_EQ(cli({"check", pfad("fifo")}).aus, ausDatei.aus);
    }
    {
        // write too reads its list once: the device gets all of it.
        FifoSchreiber schreiber(pfadBytes("fifo"), inhalt);
        ASSERT_EQ(cli({"--device", sim(), "write", pfad("fifo")}).code, 0);
    }
    // The image written from the FIFO is the reference. Writing the regular file afterwards must
    // leave identical bytes.
    const QByteArray ueberPipe = lies(pfad("eeprom.bin"));
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("liste.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), ueberPipe);
}

TEST_F(CliTest, EndloseEingabeEndetMitMeldungUndAendertNichts)
{
    // The pattern makes a rewritten or erased image easy to tell from an untouched one.
    const QByteArray vorher = muster(7, 3);
    schreibe("eeprom.bin", vorher);
    // One byte past MaxDateiBytes. The expected message shows that the size is what stops the
    // read.
    eingabe = std::string(MaxDateiBytes + 1, '\0');
    const auto lauf = cli({"--device", sim(), "write", "-"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lauf.fehler, "Standardeingabe: Datei ist zu groß!\n");
    // The refusal comes before any device write, so the image keeps its pattern.
    EXPECT_EQ(lies(pfad("eeprom.bin")), vorher);
}

TEST_F(CliTest, NameDerKeinUtf8IstWirdGefunden)
{
    // Windows-1252 "München.csv"; Qt's own QString for it names another file.
    const QByteArray name = QFile::encodeName(pfad("M")) + "\xfc" "nchen.csv";
    // stdio takes the bytes as they are; QFile would re-encode the name.
    std::FILE* f = std::fopen(name.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a;b\n", f);
    std::fclose(f);
    const auto lauf = cli({"check", nameAlsText(name)});
    EXPECT_EQ(lauf.code, 0) << lauf.fehler;
    // The lower-case "a" is upper-cased like any call.
    EXPECT_EQ(lauf.aus, "A      / b                   \n1 Relais eingelesen\n");
    ::unlink(name.constData());  // QTemporaryDir can't remove what Qt can't name
}

// A write must lay out the records, the end mark and one '#' more, and leave every later byte
// erased.
TEST_F(CliTest, WriteThenReadGivesTheListBackAndTouchesOnlyItsBytes)
{
    schreibe("liste.csv", Liste);
    const auto schreiben = cli({"--device", sim(), "write", pfad("liste.csv")});
    ASSERT_EQ(schreiben.code, 0) << schreiben.fehler;
    EXPECT_EQ(schreiben.aus, "EEPROM beschrieben!\n");
    EXPECT_EQ(schreiben.fehler, "") << "no progress when stderr is not a terminal";

    const QByteArray geraet = lies(pfad("eeprom.bin"));
    // 32768 bytes, the same size muster() fills.
    ASSERT_EQ(geraet.size(), 32768);
    // Each record takes 26 bytes. The call takes 6 bytes, with its spaces and padding stored as 0
    // bytes. The name takes 20 bytes, space-padded, in the single-byte encoding.
    EXPECT_EQ(geraet.mid(0, 26), QByteArray("DB0XY\0Nordhafen           ", 26));
    EXPECT_EQ(geraet.mid(26, 26), QByteArray("DB\0" "1\0\0S\xFC" "d;x               ", 26));
    EXPECT_EQ(geraet.mid(52, 26), QByteArray(6, '\0') + QByteArray(20, ' '));
    // The end mark fills the 26-byte record at 78..103, and one more '#' sits at 104.
    EXPECT_EQ(geraet.mid(78, 27), QByteArray(27, '#')) << "the end mark and one byte more";
    // Erased bytes read 0xFF; the write changes only bytes 0..104.
    EXPECT_EQ(geraet.mid(105), QByteArray(32768 - 105, '\xFF')) << "the rest stays erased";

    // read without -o prints the entries but no count line.
    const auto lesen = cli({"--device", sim(), "read"});
    EXPECT_EQ(lesen.code, 0) << lesen.fehler;
    EXPECT_EQ(lesen.aus, Zeilen);
}

TEST_F(CliTest, ReadSavesAListThatLoadsToTheSameRecords)
{
    schreibe("liste.csv", Liste);
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("liste.csv")}).code, 0);

    // A path without an extension gets ".csv" appended, and the save message names the final path.
    const auto lesen = cli({"--device", sim(), "read", "-o", pfad("zurueck")});
    ASSERT_EQ(lesen.code, 0) << lesen.fehler;
    EXPECT_EQ(lesen.aus, "Datei gespeichert: " + pfad("zurueck.csv").toStdString() + "\n");
    // The saved file uses CRLF and single-byte text, with each call padded to 6 columns.
    EXPECT_EQ(lies(pfad("zurueck.csv")), QByteArray("DB0XY ;Nordhafen\r\nDB 1  ;S\xFC" "d;x\r\n;\r\n"));

    // Writing the saved list again leaves the device exactly as before.
    const QByteArray vorher = lies(pfad("eeprom.bin"));
    // Loading the saved list gives the same records, so the rewrite leaves the image byte for byte
    // as it was.
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("zurueck.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), vorher);
}

TEST_F(CliTest, ReadSavesUtf8OnRequestAndWritesToStandardOutput)
{
    schreibe("liste.csv", Liste);
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("liste.csv")}).code, 0);
    // The two files differ only in how ü is stored: one byte or two.
    const QByteArray ansi = "DB0XY ;Nordhafen\r\nDB 1  ;S\xFC" "d;x\r\n;\r\n";
    const QByteArray utf8 = "DB0XY ;Nordhafen\r\nDB 1  ;S\xC3\xBC" "d;x\r\n;\r\n";

    ASSERT_EQ(cli({"--device", sim(), "read", "-o", pfad("utf8.csv"), "--utf8"}).code, 0);
    EXPECT_EQ(lies(pfad("utf8.csv")), utf8);
    // "-o -" sends the list to stdout and prints no save message.
    EXPECT_EQ(cli({"--device", sim(), "read", "-o", "-"}).aus, ansi.toStdString()) << "no \"Datei gespeichert\"";
    EXPECT_EQ(cli({"--device", sim(), "read", "-o", "-", "--utf8"}).aus, utf8.toStdString());

    // What was saved as UTF-8 loads to the same device bytes.
    const QByteArray vorher = lies(pfad("eeprom.bin"));
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("utf8.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), vorher);
}

TEST_F(CliTest, DumpOnStandardOutput)
{
    // muster(13, 1) stores (i * 13 + 1) mod 256 at i, so i = 0 gives 1 and i = 1 gives 14. A
    // shifted or cut copy shows up.
    const QByteArray muster = CliTest::muster(13, 1);
    schreibe("eeprom.bin", muster);
    const auto lauf = cli({"--device", sim(), "dump", "-o", "-"});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lauf.aus, muster.toStdString());
}

TEST_F(CliTest, OutputIntoAFifoAsCpDoes)
{
    const QByteArray muster = CliTest::muster(13, 1);
    schreibe("eeprom.bin", muster);
    // The list read to stdout is the reference for what the FIFO must carry.
    const std::string liste = cli({"--device", sim(), "read", "-o", "-"}).aus;
    ASSERT_TRUE(macheFifo(pfadBytes("fifo")));
    {
        // The reader is set up before the command, and its gelesen() is compared once the command
        // has returned.
        FifoLeser leser(pfadBytes("fifo"));
        ASSERT_EQ(cli({"--device", sim(), "dump", "-o", pfad("fifo")}).code, 0);
        EXPECT_EQ(leser.gelesen(), muster.toStdString());
    }
    {
        FifoLeser leser(pfadBytes("fifo"));
        const auto lauf = cli({"--device", sim(), "read", "-o", pfad("fifo")});
        ASSERT_EQ(lauf.code, 0) << lauf.fehler;
        // A FIFO keeps its given name: unlike a regular path, it gets no ".csv".
        EXPECT_EQ(lauf.aus, "Datei gespeichert: " + pfadBytes("fifo") + "\n") << "no .csv added";
        EXPECT_EQ(leser.gelesen(), liste);
    }
    // After both commands the node is still a FIFO, so the output went through it rather than
    // replacing it with a regular file.
    struct stat st {};
    ASSERT_EQ(::stat(pfadBytes("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(QFile::exists(pfad("fifo.csv")));
}

TEST_F(CliTest, DumpIntoADeviceNodeLeavesTheNode)
{
    // A null device of our own in the test's folder, never one in /dev.
    if (::geteuid() != 0 || ::mknod(pfadBytes("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(cli({"--device", sim(), "dump", "-o", pfad("null")}).code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(pfadBytes("null").c_str(), &st), 0);
    // The node is still a character device after the dump: the output went into it and did not
    // replace it.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(CliTest, OutputErrorsNameTheirFile)
{
    // Both outputs lie in a folder that does not exist. read's message already names the ".csv"
    // path it would have saved to.
    const struct {
        QStringList argumente;
        std::string meldung;
    } faelle[] = {
        {{"dump", "-o", pfad("fehlt/abbild.bin")}, pfadBytes("fehlt/abbild.bin") + ": Ordner nicht gefunden.\n"},
        {{"read", "-o", pfad("fehlt/liste")}, pfadBytes("fehlt/liste.csv") + ": Ordner nicht gefunden.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(QStringList{"--device", sim()} + fall.argumente);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, fall.meldung);
    }
}

TEST_F(CliTest, DumpWritesTheRawDeviceBytes)
{
    const QByteArray muster = CliTest::muster(13, 1);
    schreibe("eeprom.bin", muster);
    const auto lauf = cli({"--device", sim(), "dump", "-o", pfad("abbild.bin")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lies(pfad("abbild.bin")), muster);
    // The dump only reads, so the device image keeps its pattern.
    EXPECT_EQ(lies(pfad("eeprom.bin")), muster) << "reading changes nothing";
}

TEST_F(CliTest, FastWriteAndVerify)
{
    schreibe("liste.csv", Liste);
    const auto schnell = cli({"--device", sim(), "write", "--fast", pfad("liste.csv")});
    ASSERT_EQ(schnell.code, 0) << schnell.fehler;
    // --fast reports "geprüft", so its write ends with a check.
    EXPECT_EQ(schnell.aus, "EEPROM beschrieben und geprüft!\n");
    EXPECT_EQ(cli({"--device", sim(), "verify", pfad("liste.csv")}).code, 0);

    QByteArray geraet = lies(pfad("eeprom.bin"));
    // Address 40 lies in the second record (26..51), so verify names the first differing byte, 40.
    geraet[40] = 'x';
    schreibe("eeprom.bin", geraet);
    const auto pruefung = cli({"--device", sim(), "verify", pfad("liste.csv")});
    EXPECT_EQ(pruefung.code, 1);
    EXPECT_EQ(pruefung.fehler, "EEPROM weicht bei Adresse 40 ab!\n");
}

TEST_F(CliTest, FastWriteWritesOnlyChangedPagesUnlessAllIsGiven)
{
    // On a terminal the progress tells which pages were written.
    schreibe("liste.csv", Liste);
    struct Fall {
        QStringList optionen;
        bool sichert;  // reads on past the list for the backup
        bool schreibt;
    };
    const Fall faelle[] = {
        {{"--fast"}, true, true},           // onto the erased device
        {{"--fast"}, false, false},         // the same list again
        {{"--fast", "--all"}, false, true},  // every page all the same
    };
    // The cases run in order on the same image. The first writes onto the erased device, the
    // second finds every page unchanged, and the third forces all pages with --all.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.optionen.join(' ').toStdString());
        // terminal = true sends progress to stderr, which the checks below search.
        const auto lauf = cli(QStringList{"--device", sim(), "write"} + fall.optionen + QStringList{pfad("liste.csv")},
                              true);
        ASSERT_EQ(lauf.code, 0) << lauf.fehler;
        EXPECT_EQ(lauf.aus, "EEPROM beschrieben und geprüft!\n");
        // One read: the list's part, then the rest for the backup where it is kept.
        EXPECT_NE(lauf.fehler.find("Lese Daten aus EEPROM 0"), std::string::npos);
        // The backup's progress appears only on the first run, which reads on past the list.
        EXPECT_EQ(lauf.fehler.find("Sichere EEPROM-Inhalt 32700") != std::string::npos, fall.sichert);
        // The last page's progress line appears only when pages are really written.
        EXPECT_EQ(lauf.fehler.find("Schreibe Seite 2 von 2 in das EEPROM") != std::string::npos, fall.schreibt)
            << lauf.fehler;
    }
    // --all alone is refused with exit 1.
    const auto ohneFast = cli({"--device", sim(), "write", "--all", pfad("liste.csv")});
    EXPECT_EQ(ohneFast.code, 1);
    EXPECT_EQ(ohneFast.fehler, "--all gilt nur zusammen mit --fast.\n");
}

TEST_F(CliTest, DiffShowsTheEntriesThatDifferThenTheirCount)
{
    schreibe("liste.csv", Liste);
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    struct Fall {
        const char* name;
        QByteArray liste;
        int code;
        std::string aus;
    };
    // diff exits 0 on a match and 1 on differences. Entries are numbered from 1 and shown in
    // check's format, and a count closes the output.
    const Fall faelle[] = {
        {"same", Liste, 0, "EEPROM und Liste stimmen überein\n"},
        {"different", "db0xy;Nordhafen\r\nDB 1;Sued\r\n;\r\n", 1,
         "Eintrag 2: EEPROM \"DB 1   / S\xC3\xBC" "d;x               \", Liste \"DB 1   / Sued                \"\n"
         "1 Eintrag verschieden\n"},
        {"longer", Liste + "DB0AB;Neu\r\n", 1,
         "Eintrag 4: nur in der Liste \"DB0AB  / Neu                 \"\n1 Eintrag verschieden\n"},
        {"shorter", "db0xy;Nordhafen\r\n", 1,
         "Eintrag 2: nur im EEPROM \"DB 1   / S\xC3\xBC" "d;x               \"\n"
         "Eintrag 3: nur im EEPROM \"       /                     \"\n2 Einträge verschieden\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        schreibe("andere.csv", fall.liste);
        const auto lauf = cli({"--device", sim(), "diff", pfad("andere.csv")});
        EXPECT_EQ(lauf.code, fall.code) << lauf.fehler;
        EXPECT_EQ(lauf.aus, fall.aus);
        EXPECT_EQ(lauf.fehler, "");
    }

    // Behind the entries: the end mark's record and the '#' after it, which
    // a write puts there and verify checks.
    for (const int adresse : {3 * 26 + 10, 4 * 26}) {
        // 3 * 26 + 10 = 88 lies inside the end mark's record at 78..103, and 4 * 26 = 104 is the
        // '#' after it. Each is reported as the end mark differing while the entries match.
        SCOPED_TRACE(adresse);
        QByteArray geraet = lies(pfad("eeprom.bin"));
        const char vorher = geraet[adresse];
        geraet[adresse] = 'A';
        schreibe("eeprom.bin", geraet);
        const auto lauf = cli({"--device", sim(), "diff", pfad("liste.csv")});
        EXPECT_EQ(lauf.code, 1) << lauf.fehler;
        EXPECT_EQ(lauf.aus, "Endmarke: EEPROM weicht bei Adresse " + std::to_string(adresse) +
                                " ab\nEinträge stimmen überein, die Endmarke nicht\n");
        // verify checks the same bytes and fails too.
        EXPECT_EQ(cli({"--device", sim(), "verify", pfad("liste.csv")}).code, 1);
        // The byte is restored before the next address, so each run differs in exactly one byte.
        geraet[adresse] = vorher;
        schreibe("eeprom.bin", geraet);
    }
}

TEST_F(CliTest, DiffAgainstAnErasedDeviceShowsWhatTheErasedBytesRead)
{
    schreibe("liste.csv", Liste);
    const auto lauf = cli({"--device", sim(), "diff", pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1) << lauf.fehler;
    const std::string ff6 = "\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF";  // 0xFF shows as ÿ
    // Erased bytes show as six ÿ for the call and twenty for the name, in the same columns as a
    // real entry.
    EXPECT_EQ(lauf.aus.substr(0, lauf.aus.find('\n')),
              "Eintrag 1: EEPROM \"" + ff6 + " / " + ff6 + ff6 + ff6 + "\xC3\xBF\xC3\xBF\", Liste \"DB0XY  / Nordhafen           \"");
    // The erased device holds no end mark, so records past the list's third appear as only in the
    // EEPROM.
    EXPECT_NE(lauf.aus.find("\nEintrag 4: nur im EEPROM \"" + ff6 + " / "), std::string::npos);
    // The last line, found by searching back from just before the final newline, is the count.
    EXPECT_EQ(lauf.aus.substr(lauf.aus.rfind('\n', lauf.aus.size() - 2) + 1), "1261 Einträge verschieden\n");
}

// diff keeps exit 1 for "differs", so any failure to compare exits 2.
TEST_F(CliTest, DiffExitsWithTwoOnAnyTrouble)
{
    schreibe("liste.csv", Liste);
    struct Fall {
        QStringList argumente;
        const char* meldung;
    };
    const Fall faelle[] = {
        {{"--device", "none", "diff", pfad("liste.csv")}, "EEPROM antwortet nicht!\n"},
        {{"--device", sim(), "diff", pfad("fehlt.csv")}, "Datei nicht gefunden.\n"},
        {{"--device", sim(), "diff"}, "Aufruf: varnok-cli diff LISTE (siehe --help)\n"},
        {{"--device", sim(), "diff", "--bogus", pfad("liste.csv")}, "bogus"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(fall.argumente);
        EXPECT_EQ(lauf.code, 2);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_NE(lauf.fehler.find(fall.meldung), std::string::npos) << lauf.fehler;
    }
}

TEST_F(CliTest, OutputThatDoesNotTakeIsAnError)
{
    schreibe("liste.csv", Liste);
    ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad("liste.csv")}).code, 0);
    schreibe("andere.csv", "DB0AB;Neu\r\n");
    // With ausgabeVoll set, cli() gives the command a stream whose buffer refuses every write and
    // every sync.
    ausgabeVoll = true;
    struct Fall {
        QStringList argumente;
        int code;  // diff's trouble is 2
    };
    const QStringList geraet{"--device", sim()};
    // diff with a match and diff with a difference both exit 2 here, and so does nothing else;
    // --version fails with 1.
    const Fall faelle[] = {
        {{"check", pfad("liste.csv")}, 1},
        {geraet + QStringList{"read"}, 1},
        {geraet + QStringList{"read", "-o", "-"}, 1},
        {geraet + QStringList{"dump", "-o", "-"}, 1},
        {geraet + QStringList{"diff", pfad("liste.csv")}, 2},
        {geraet + QStringList{"diff", pfad("andere.csv")}, 2},
        {geraet + QStringList{"--version"}, 1},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(fall.argumente);
        EXPECT_EQ(lauf.code, fall.code);
        // The whole of stderr is this one line.
        EXPECT_EQ(lauf.fehler, "Standardausgabe: lässt sich nicht schreiben.\n");
    }
}

TEST_F(CliTest, EveryBusClockWritesVerifiesAndReadsBack)
{
    schreibe("liste.csv", Liste);
    for (const char* takt : {"100k", "400k", "1m"}) {
        SCOPED_TRACE(takt);
        // Each clock starts with no image file, so a pass can't rest on the previous clock's
        // write.
        QFile::remove(pfad("eeprom.bin"));
        const auto schnell = cli({"--device", sim(), "--takt", takt, "write", "--fast", pfad("liste.csv")});
        ASSERT_EQ(schnell.code, 0) << schnell.fehler;
        EXPECT_EQ(schnell.aus, "EEPROM beschrieben und geprüft!\n");
        const auto lesen = cli({"--device", sim(), "--takt", takt, "read"});
        EXPECT_EQ(lesen.code, 0) << lesen.fehler;
        EXPECT_EQ(lesen.aus, Zeilen);
    }
}

TEST_F(CliTest, EveryBusCommandFailsOnAnEmptyBus)
{
    schreibe("liste.csv", Liste);
    const QStringList befehle[] = {
        {"write", pfad("liste.csv")},
        {"write", "--fast", pfad("liste.csv")},
        {"read"},
        {"read", "-o", pfad("aus.csv")},
        {"dump", "-o", pfad("aus.bin")},
        {"verify", pfad("liste.csv")},
    };
    for (QStringList befehl : befehle) {
        SCOPED_TRACE(befehl.join(' ').toStdString());
        // Prepended in reverse, so the call begins with "--device none".
        befehl.prepend("none");
        befehl.prepend("--device");
        const auto lauf = cli(befehl);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    // Failed reads and dumps leave no output file behind.
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
    EXPECT_FALSE(QFile::exists(pfad("aus.bin")));
}

TEST_F(CliTest, BadCallsAndDevicesSayWhatIsWrong)
{
    struct Fall {
        QStringList argumente;
        const char* meldungsteil;
    };
    // An empty clock is refused whether given as a separate "" or as "--takt=". A kernel I2C
    // adapter refuses any --takt, even an empty one.
    const Fall faelle[] = {
        {{"--device", "com1", "read"}, "Gerät „com1“ nicht verstanden"},
        {{"--device", "sim:", "read"}, "der Pfad fehlt"},
        {{"--device", "ioport:0xZZ", "read"}, "keine Portadresse"},
        {{"frobnicate"}, "Unbekannter Befehl \"frobnicate\""},
        {{}, "Aufruf: varnok-cli BEFEHL"},
        {{"check"}, "Aufruf: varnok-cli check LISTE"},
        {{"dump"}, "Aufruf: varnok-cli dump -o ABBILD"},
        {{"--bogus"}, "bogus"},
        {{"--device", sim(), "--takt", "2m", "read"}, "--takt 2m nicht verstanden. Möglich sind: 100k, 400k, 1m."},
        {{"--device", sim(), "--takt", "", "read"}, "--takt \"\" nicht verstanden. Möglich sind: 100k, 400k, 1m."},
        {{"--device", "none", "--takt=", "read"}, "--takt \"\" nicht verstanden."},
        {{"--device", "i2c:/dev/i2c-1", "--takt", "", "read"}, "--takt geht hier nicht"},
        {{"--device", "sim:/proc/self/mem", "read"}, "wo der Kernel seine Daten als Dateien zeigt"},
        {{"--device", "i2c:/dev/i2c-1", "--takt", "400k", "read"}, "den Takt eines I2C-Adapters des Kernels legt das System fest"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(fall.argumente);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_NE(lauf.fehler.find(fall.meldungsteil), std::string::npos) << lauf.fehler;
    }
}

// Each command takes the options its row names; any other, or one given
// twice, is refused before anything is opened or written.
TEST_F(CliTest, OptionsThatDoNotFitTheCommandAreRefused)
{
    schreibe("liste.csv", Liste);
    const QString liste = pfad("liste.csv");
    const QString aus = pfad("aus.csv");
    struct Fall {
        QStringList argumente;
        std::string meldung;
        int code;
    };
    // diff's refusal exits 2, like its other troubles; every other command exits 1.
    const Fall faelle[] = {
        {{"read", "--fast"}, "--fast gilt nicht für read (siehe --help).", 1},
        {{"diff", "--all", liste}, "--all gilt nicht für diff (siehe --help).", 2},
        {{"check", "-o", aus, liste}, "-o gilt nicht für check (siehe --help).", 1},
        {{"check", "--output", aus, liste}, "--output gilt nicht für check (siehe --help).", 1},
        {{"check", "--device", sim(), liste}, "--device gilt nicht für check (siehe --help).", 1},
        {{"check", "--trace", pfad("bus.vcd"), liste}, "--trace gilt nicht für check (siehe --help).", 1},
        {{"adapter", "--device", sim()}, "--device gilt nicht für adapter (siehe --help).", 1},
        {{"adapter", "--trace", pfad("bus.vcd")}, "--trace gilt nicht für adapter (siehe --help).", 1},
        {{"backups", "--takt", "400k"}, "--takt gilt nicht für backups (siehe --help).", 1},
        {{"dump", "-o", aus, "--utf8"}, "--utf8 gilt nicht für dump (siehe --help).", 1},
        {{"--device", sim(), "read", "--utf8"}, "--utf8 gilt nur zusammen mit -o.", 1},
        {{"--device", sim(), "--device", "sim:b.bin", "read"},
         "--device ist zweimal angegeben: „" + sim().toStdString() + "“ und „sim:b.bin“. Bitte nur einmal nennen.", 1},
        {{"--device", sim(), "read", "-o", aus, "--output", pfad("b.csv")},
         "-o ist zweimal angegeben: „" + aus.toStdString() + "“ und „" + pfad("b.csv").toStdString() + "“. Bitte nur einmal nennen.", 1},
        {{"--device", sim(), "--takt", "100k", "--takt", "400k", "diff", liste},
         "--takt ist zweimal angegeben: „100k“ und „400k“. Bitte nur einmal nennen.", 2},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(fall.argumente);
        EXPECT_EQ(lauf.code, fall.code);
        EXPECT_EQ(lauf.fehler, fall.meldung + "\n");
        EXPECT_EQ(lauf.aus, "");
        // No simulator file, output or trace exists after any refusal, so nothing was created.
        EXPECT_FALSE(QFile::exists(pfad("eeprom.bin")));
        EXPECT_FALSE(QFile::exists(aus));
        EXPECT_FALSE(QFile::exists(pfad("bus.vcd")));
    }
}

TEST_F(CliTest, ASimulatorFileOfTheWrongSizeIsRefusedAndKept)
{
    schreibe("eeprom.bin", QByteArray(100, 'x'));
    const auto lauf = cli({"--device", sim(), "read"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("eeprom.bin"), std::string::npos) << lauf.fehler;
    // The wrong-sized file is named and left exactly as it was.
    EXPECT_EQ(lies(pfad("eeprom.bin")), QByteArray(100, 'x'));
}

TEST_F(CliTest, ATraceThatCouldNotBeWrittenFailsTheCommand)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Every write to /dev/full fails, so the trace can't be saved.
    const auto lauf = cli({"--device", sim(), "--trace", "/dev/full", "read"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("Busspur-Datei /dev/full"), std::string::npos) << lauf.fehler;
}

TEST_F(CliTest, ProgressGoesToATerminalOnly)
{
    schreibe("liste.csv", Liste);
    // terminal = true: progress goes to stderr, while the result line alone goes to stdout.
    const auto lauf = cli({"--device", sim(), "write", pfad("liste.csv")}, true);
    ASSERT_EQ(lauf.code, 0);
    EXPECT_NE(lauf.fehler.find("Schreibe Daten in das EEPROM 100"), std::string::npos);
    EXPECT_EQ(lauf.aus, "EEPROM beschrieben!\n");
}

TEST_F(CliTest, HelpListsCommandsAndOptions)
{
    const auto lauf = cli({"--help"});
    EXPECT_EQ(lauf.code, 0);
    for (const char* teil :
         {"--device", "--trace", "--takt", "100k, 400k, 1m", "check", "write", "read", "dump", "verify", "diff",
          "--fast", "--all", "--utf8"})
        EXPECT_NE(lauf.aus.find(teil), std::string::npos) << teil;
    // German next to German: the value names too.
    for (const char* teil : {"<GERÄT>", "<DATEI.vcd>", "<DATEI>", "BEFEHL"})
        EXPECT_NE(lauf.aus.find(teil), std::string::npos) << teil;
    // What is offered works; Qt's --help-all would promise options this program lacks.
    EXPECT_EQ(lauf.aus.find("--help-all"), std::string::npos);
    // -h prints the same text as --help.
    EXPECT_EQ(cli({"-h"}).aus, lauf.aus);
    // --help-all is refused with exit 1.
    EXPECT_EQ(cli({"--help-all"}).code, 1);
}

}  // namespace
}  // namespace varnok::test

namespace varnok::test {
namespace {

// A trace named like another file of the command would destroy it: refused
// before anything is written, whatever the spelling.
TEST_F(CliTest, TraceOntoAnotherFileOfTheCommandIsRefused)
{
    // The pattern shows whether a trace landed on the simulator's file.
    schreibe("eeprom.bin", muster(7, 3));
    schreibe("liste.csv", QByteArrayLiteral("DB0AB;Nord\r\n"));
    schreibe("alt.csv", QByteArrayLiteral("bleibt\r\n"));
    struct Fall {
        QStringList argumente;
        QString trace;
        QString bleibt;
    };
    const QString ordnerPfad = ordner.path();
    // The second case reaches the same file through "/./", so the refusal compares resolved paths,
    // not the strings as given.
    const Fall faelle[] = {
        {{QStringLiteral("read")}, pfad("eeprom.bin"), pfad("eeprom.bin")},
        {{QStringLiteral("read")}, ordnerPfad + QStringLiteral("/./eeprom.bin"), pfad("eeprom.bin")},
        {{QStringLiteral("write"), pfad("liste.csv")}, pfad("liste.csv"), pfad("liste.csv")},
        {{QStringLiteral("read"), QStringLiteral("-o"), pfad("alt.csv")}, pfad("alt.csv"), pfad("alt.csv")},
        // read -o saves "alt" as "alt.csv".
        {{QStringLiteral("read"), QStringLiteral("-o"), pfad("alt")}, pfad("alt.csv"), pfad("alt.csv")},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.trace.toStdString());
        // Both files are read before the run and compared after it, so any write to them shows.
        const QByteArray vorher = lies(fall.bleibt);
        const QByteArray speicherVorher = lies(pfad("eeprom.bin"));
        const auto lauf = cli(QStringList{QStringLiteral("--device"), sim(), QStringLiteral("--trace"), fall.trace} +
                              fall.argumente);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_NE(lauf.fehler.find("--trace"), std::string::npos) << lauf.fehler;
        EXPECT_EQ(lies(fall.bleibt), vorher);
        EXPECT_EQ(lies(pfad("eeprom.bin")), speicherVorher);
    }
}

// `varnok-cli --trace liste.csv write - < liste.csv`: the shell hands the
// list over as standard input.
TEST_F(CliTest, TraceOntoTheFileStandardInputComesFromIsRefused)
{
    schreibe("liste.csv", QByteArrayLiteral("DB0AB;Nord\r\n"));
    // The test process's own fd 0 is pointed at liste.csv and saved for restoring. The expected
    // message names /dev/stdin.
    const int gerettet = ::dup(STDIN_FILENO);
    const int liste = ::open(QFile::encodeName(pfad("liste.csv")).constData(), O_RDONLY);
    ASSERT_GE(liste, 0);
    ::dup2(liste, STDIN_FILENO);
    ::close(liste);
    const auto lauf = cli({QStringLiteral("--device"), sim(), QStringLiteral("--trace"), pfad("liste.csv"),
                           QStringLiteral("write"), QStringLiteral("-")});
    ::dup2(gerettet, STDIN_FILENO);
    ::close(gerettet);
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("/dev/stdin"), std::string::npos) << lauf.fehler;
    EXPECT_EQ(lies(pfad("liste.csv")), QByteArrayLiteral("DB0AB;Nord\r\n"));
}

// Qt opens the simulator's file and writes the trace; a name that is not
// UTF-8 would land under another name.
TEST_F(CliTest, SimulatorFileAndTraceNamesThatAreNotUtf8AreRefused)
{
    // The folder's path plus a raw 0xFC byte, which is not UTF-8.
    const QString fremd = nameAlsText(QFile::encodeName(ordner.path()) + "/sp\xfc" "r");
    const QStringList faelle[] = {
        {QStringLiteral("--device"), QStringLiteral("sim:") + fremd},
        {QStringLiteral("--device"), sim(), QStringLiteral("--trace"), fremd},
    };
    for (const auto& optionen : faelle) {
        const auto lauf = cli(optionen + QStringList{QStringLiteral("read")});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_NE(lauf.fehler.find("kein UTF-8"), std::string::npos) << lauf.fehler;
    }
    // No file of any name exists in the folder afterwards: neither the simulator's file nor the
    // trace was created.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(CliTest, FailedCommandKeepsTheOlderTrace)
{
    schreibe("bus.vcd", QByteArrayLiteral("alte Spur\n"));
    schreibe("liste.csv", QByteArrayLiteral("DB0AB;Nord\r\n"));
    // Device "none" fails the write before it is done, so the older trace at bus.vcd must survive
    // unchanged.
    const auto lauf = cli({QStringLiteral("--device"), QStringLiteral("none"), QStringLiteral("--trace"), pfad("bus.vcd"),
                           QStringLiteral("write"), pfad("liste.csv")});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_EQ(lies(pfad("bus.vcd")), QByteArrayLiteral("alte Spur\n"));
}

}  // namespace
}  // namespace varnok::test
