// varnok-cli from a script: the same results as the window, on the simulated EEPROM.
#include "cli_umgebung.h"

namespace varnok::test {
namespace {

const QByteArray Liste = "db0xy;Nordhafen\r\nDB 1;S\xFC" "d;x\r\n;\r\n";
const std::string Zeilen = "DB0XY  / Nordhafen           \n"
                           "DB 1   / S\xC3\xBC" "d;x               \n"
                           "       /                     \n";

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
    QByteArray zuGross;
    for (int i = 0; i < 1260; ++i)
        zuGross += "A;b\r\n";
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"gross.csv", zuGross, "Datei ist zu groß!\n"},
        {"kein.csv", "A;b\r\nohne Semikolon\r\n", "Datei ist nicht im CSV-Format!\n"},
        {"ende.csv", "A;b\r\n######;x\r\n", "Kennung ###### ist nicht erlaubt!\n"},
        {"fehlt.csv", {}, "Datei nicht gefunden.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (!fall.inhalt.isEmpty())
            schreibe(fall.name, fall.inhalt);
        const auto lauf = cli({"check", pfad(fall.name)});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler, fall.meldung);
    }
}

TEST_F(CliTest, WriteThenReadGivesTheListBackAndTouchesOnlyItsBytes)
{
    schreibe("liste.csv", Liste);
    const auto schreiben = cli({"--device", sim(), "write", pfad("liste.csv")});
    ASSERT_EQ(schreiben.code, 0) << schreiben.fehler;
    EXPECT_EQ(schreiben.aus, "EEPROM beschrieben!\n");
    EXPECT_EQ(schreiben.fehler, "") << "no progress when stderr is not a terminal";

    const QByteArray geraet = lies(pfad("eeprom.bin"));
    ASSERT_EQ(geraet.size(), 32768);
    EXPECT_EQ(geraet.mid(0, 26), QByteArray("DB0XY\0Nordhafen           ", 26));
    EXPECT_EQ(geraet.mid(26, 26), QByteArray("DB\0" "1\0\0S\xFC" "d;x               ", 26));
    EXPECT_EQ(geraet.mid(52, 26), QByteArray(6, '\0') + QByteArray(20, ' '));
    EXPECT_EQ(geraet.mid(78, 27), QByteArray(27, '#')) << "the end mark and one byte more";
    EXPECT_EQ(geraet.mid(105), QByteArray(32768 - 105, '\xFF')) << "the rest stays erased";

    const auto lesen = cli({"--device", sim(), "read"});
    EXPECT_EQ(lesen.code, 0) << lesen.fehler;
    EXPECT_EQ(lesen.aus, Zeilen);
}

TEST_F(CliTest, ReadSavesAListThatLoadsToTheSameRecords)
{
    schreibe("liste.csv", Liste);
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("liste.csv")}).code, 0);

    const auto lesen = cli({"--device", sim(), "read", "-o", pfad("zurueck")});
    ASSERT_EQ(lesen.code, 0) << lesen.fehler;
    EXPECT_EQ(lesen.aus, "Datei gespeichert: " + pfad("zurueck.csv").toStdString() + "\n");
    EXPECT_EQ(lies(pfad("zurueck.csv")), QByteArray("DB0XY ;Nordhafen\r\nDB 1  ;S\xFC" "d;x\r\n;\r\n"));

    // Writing the saved list again leaves the device exactly as before.
    const QByteArray vorher = lies(pfad("eeprom.bin"));
    ASSERT_EQ(cli({"--device", sim(), "write", pfad("zurueck.csv")}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), vorher);
}

TEST_F(CliTest, DumpWritesTheRawDeviceBytes)
{
    const QByteArray muster = CliTest::muster(13, 1);
    schreibe("eeprom.bin", muster);
    const auto lauf = cli({"--device", sim(), "dump", "-o", pfad("abbild.bin")});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    EXPECT_EQ(lies(pfad("abbild.bin")), muster);
    EXPECT_EQ(lies(pfad("eeprom.bin")), muster) << "reading changes nothing";
}

TEST_F(CliTest, FastWriteAndVerify)
{
    schreibe("liste.csv", Liste);
    const auto schnell = cli({"--device", sim(), "write", "--fast", pfad("liste.csv")});
    ASSERT_EQ(schnell.code, 0) << schnell.fehler;
    EXPECT_EQ(schnell.aus, "EEPROM beschrieben und geprüft!\n");
    EXPECT_EQ(cli({"--device", sim(), "verify", pfad("liste.csv")}).code, 0);

    QByteArray geraet = lies(pfad("eeprom.bin"));
    geraet[40] = 'x';
    schreibe("eeprom.bin", geraet);
    const auto pruefung = cli({"--device", sim(), "verify", pfad("liste.csv")});
    EXPECT_EQ(pruefung.code, 1);
    EXPECT_EQ(pruefung.fehler, "EEPROM weicht bei Adresse 40 ab!\n");
}

TEST_F(CliTest, EveryBusClockWritesVerifiesAndReadsBack)
{
    schreibe("liste.csv", Liste);
    for (const char* takt : {"100k", "400k", "1m"}) {
        SCOPED_TRACE(takt);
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
        befehl.prepend("none");
        befehl.prepend("--device");
        const auto lauf = cli(befehl);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    EXPECT_FALSE(QFile::exists(pfad("aus.csv")));
    EXPECT_FALSE(QFile::exists(pfad("aus.bin")));
}

TEST_F(CliTest, BadCallsAndDevicesSayWhatIsWrong)
{
    struct Fall {
        QStringList argumente;
        const char* meldungsteil;
    };
    const Fall faelle[] = {
        {{"--device", "com1", "read"}, "Gerät \"com1\" nicht verstanden"},
        {{"--device", "sim:", "read"}, "der Pfad fehlt"},
        {{"--device", "ioport:0xZZ", "read"}, "keine Portadresse"},
        {{"frobnicate"}, "Unbekannter Befehl \"frobnicate\""},
        {{}, "Aufruf: varnok-cli BEFEHL"},
        {{"check"}, "Aufruf: varnok-cli check LISTE"},
        {{"dump"}, "Aufruf: varnok-cli dump -o ABBILD"},
        {{"--bogus"}, "bogus"},
        {{"--device", sim(), "--takt", "2m", "read"}, "--takt 2m nicht verstanden. Möglich sind: 100k, 400k, 1m."},
        {{"--device", "i2c:/dev/i2c-1", "--takt", "400k", "read"}, "den Takt eines I2C-Adapters des Kernels legt das System fest"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.join(' ').toStdString());
        const auto lauf = cli(fall.argumente);
        EXPECT_EQ(lauf.code, 1);
        EXPECT_NE(lauf.fehler.find(fall.meldungsteil), std::string::npos) << lauf.fehler;
    }
}

TEST_F(CliTest, ASimulatorFileOfTheWrongSizeIsRefusedAndKept)
{
    schreibe("eeprom.bin", QByteArray(100, 'x'));
    const auto lauf = cli({"--device", sim(), "read"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("eeprom.bin"), std::string::npos) << lauf.fehler;
    EXPECT_EQ(lies(pfad("eeprom.bin")), QByteArray(100, 'x'));
}

TEST_F(CliTest, ATraceThatCouldNotBeWrittenFailsTheCommand)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const auto lauf = cli({"--device", sim(), "--trace", "/dev/full", "read"});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find("Busspur-Datei /dev/full"), std::string::npos) << lauf.fehler;
}

TEST_F(CliTest, ProgressGoesToATerminalOnly)
{
    schreibe("liste.csv", Liste);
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
         {"--device", "--trace", "--takt", "100k, 400k, 1m", "check", "write", "read", "dump", "verify", "--fast"})
        EXPECT_NE(lauf.aus.find(teil), std::string::npos) << teil;
}

}  // namespace
}  // namespace varnok::test
