// Every write keeps what it replaces; `backups` lists them, `restore` brings
// one back. On the simulated EEPROM, the backups in the test's folder.
#include "cli_umgebung.h"

#include <QDir>

namespace varnok::test {
namespace {

const QByteArray Alt = "DB0ALT;Alte Liste\r\nDB0AB;Zweiter\r\nDB0CD;Dritter\r\n";
const QByteArray Neu = "DB0NEU;Neu\r\n";

class Sicherungen : public CliTest {
protected:
    QString ordnerDerSicherungen() const { return pfad("varnok/sicherungen"); }
    QStringList sicherungen() const
    {
        return QDir(ordnerDerSicherungen()).entryList({QStringLiteral("*.sicherung")}, QDir::Files, QDir::Name);
    }
    // The device holding the list `inhalt`, written the slow way.
    void geraetMit(const QByteArray& inhalt)
    {
        schreibe("liste.csv", inhalt);
        ASSERT_EQ(cli({"--device", sim(), "write", pfad("liste.csv")}).code, 0);
    }
};

TEST_F(Sicherungen, AWriteOverAListAndARestoreGiveTheOldBytesBack)
{
    const QStringList arten[] = {{"write"}, {"write", "--fast"}, {"write", "--fast", "--all"}};
    for (const QStringList& art : arten) {
        SCOPED_TRACE(art.join(' ').toStdString());
        schreibe("eeprom.bin", muster(7, 3));
        geraetMit(Alt);
        const QByteArray vorher = lies(pfad("eeprom.bin"));
        const int schonDa = static_cast<int>(sicherungen().size());

        schreibe("neu.csv", Neu);
        const auto schreiben = cli(QStringList{"--device", sim()} + art + QStringList{pfad("neu.csv")});
        ASSERT_EQ(schreiben.code, 0) << schreiben.fehler;
        ASSERT_EQ(sicherungen().size(), schonDa + 1);
        ASSERT_NE(lies(pfad("eeprom.bin")), vorher);

        const auto zurueck = cli({"--device", sim(), "restore"});
        ASSERT_EQ(zurueck.code, 0) << zurueck.fehler;
        EXPECT_EQ(zurueck.aus, "EEPROM geprüft, 1 Seite geändert\n");
        EXPECT_EQ(lies(pfad("eeprom.bin")), vorher);
        EXPECT_EQ(sicherungen().size(), schonDa + 2) << "the restore keeps what it replaced too";
    }
}

TEST_F(Sicherungen, ARestoreCanBeUndoneAndANamedOneComesBack)
{
    schreibe("eeprom.bin", muster(7, 3));
    const QByteArray urzustand = muster(7, 3);
    geraetMit(Alt);
    const QByteArray mitAlt = lies(pfad("eeprom.bin"));
    geraetMit(Neu);
    const QByteArray mitNeu = lies(pfad("eeprom.bin"));
    const QStringList namen = sicherungen();  // oldest first: the pattern, then the old list
    ASSERT_EQ(namen.size(), 2);

    ASSERT_EQ(cli({"--device", sim(), "restore", namen[0]}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), urzustand);
    ASSERT_EQ(cli({"--device", sim(), "restore"}).code, 0) << "the newest is what the restore replaced";
    EXPECT_EQ(lies(pfad("eeprom.bin")), mitNeu);
    ASSERT_EQ(cli({"--device", sim(), "restore", ordnerDerSicherungen() + "/" + namen[1]}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), mitAlt);

    const auto nochmal = cli({"--device", sim(), "restore", namen[1]});
    ASSERT_EQ(nochmal.code, 0) << nochmal.fehler;
    EXPECT_EQ(nochmal.aus, "EEPROM hielt diese Sicherung schon.\n");
}

TEST_F(Sicherungen, AWriteThatChangesNothingKeepsNothing)
{
    geraetMit(Alt);
    ASSERT_EQ(sicherungen().size(), 1) << "the erased device";
    for (const QStringList& art : {QStringList{"write"}, QStringList{"write", "--fast"},
                                   QStringList{"write", "--fast", "--all"}}) {
        SCOPED_TRACE(art.join(' ').toStdString());
        ASSERT_EQ(cli(QStringList{"--device", sim()} + art + QStringList{pfad("liste.csv")}).code, 0);
        EXPECT_EQ(sicherungen().size(), 1);
    }
}

TEST_F(Sicherungen, ABackupThatCantBeWrittenStopsTheWriteBeforeTheDevice)
{
    schreibe("liste.csv", Neu);
    struct Fall {
        const char* name;
        std::function<void()> vorbereiten;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"folder blocked by a file", [&] { schreibe("varnok", "kein Ordner"); },
         "Sicherung nicht geschrieben: der Ordner "},
        {"count not a number", [] { qputenv("VARNOK_SICHERUNGEN", "viele"); },
         "Sicherung nicht geschrieben: VARNOK_SICHERUNGEN=\"viele\" ist keine Anzahl; erlaubt sind ganze Zahlen ab 1.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.vorbereiten();
        schreibe("eeprom.bin", muster(7, 3));
        for (const QStringList& art : {QStringList{"write"}, QStringList{"write", "--fast"}}) {
            const auto lauf = cli(QStringList{"--device", sim()} + art + QStringList{pfad("liste.csv")});
            EXPECT_EQ(lauf.code, 1);
            EXPECT_EQ(lauf.aus, "");
            EXPECT_EQ(lauf.fehler.rfind(fall.meldung, 0), 0u) << lauf.fehler;
            EXPECT_EQ(lies(pfad("eeprom.bin")), muster(7, 3));
        }
        QFile::remove(pfad("varnok"));
        qunsetenv("VARNOK_SICHERUNGEN");
    }
}

TEST_F(Sicherungen, AFailedReadWritesNothingAndKeepsNothing)
{
    schreibe("liste.csv", Neu);
    for (const QStringList& art : {QStringList{"write"}, QStringList{"write", "--fast"}}) {
        const auto lauf = cli(QStringList{"--device", "none"} + art + QStringList{pfad("liste.csv")});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    EXPECT_TRUE(sicherungen().isEmpty());
}

TEST_F(Sicherungen, BackupsListsNewestFirstWithTimeDeviceAndEntries)
{
    EXPECT_EQ(cli({"backups"}).aus, "Keine Sicherungen in " + pfadBytes("varnok/sicherungen") + "\n");
    geraetMit(Alt);  // over the erased device
    geraetMit(Neu);  // over the old list
    const auto lauf = cli({"backups"});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    const std::string geraet = "sim:" + pfadBytes("eeprom.bin");
    EXPECT_EQ(lauf.aus, "2026-03-01_12-00-02.sicherung  01.03.2026 12:00:02  " + geraet +
                            "  3 Einträge, erster \"DB0ALT / Alte Liste          \"\n"
                            "2026-03-01_12-00-01.sicherung  01.03.2026 12:00:01  " + geraet +
                            "  EEPROM ist leer (alle Bytes 0xFF)\n");
}

TEST_F(Sicherungen, TheLastFiftyAreKeptOrAsManyAsAsked)
{
    schreibe("a.csv", "A;a\r\n");
    schreibe("b.csv", "B;b\r\n");
    qputenv("VARNOK_SICHERUNGEN", "2");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad(i % 2 ? "a.csv" : "b.csv")}).code, 0);
    EXPECT_EQ(sicherungen(), (QStringList{"2026-03-01_12-00-03.sicherung", "2026-03-01_12-00-04.sicherung"}));

    // Several in one second are told apart, and their order holds past nine.
    qunsetenv("VARNOK_SICHERUNGEN");
    QDir().mkpath(ordnerDerSicherungen());
    for (int n = 2; n <= 11; ++n)
        schreibe(("varnok/sicherungen/2026-03-01_12-00-04_" + std::to_string(n) + ".sicherung").c_str(), "x");
    const auto lauf = cli({"backups"});
    EXPECT_EQ(lauf.aus.substr(0, lauf.aus.find("  ")), "2026-03-01_12-00-04_11.sicherung");
    EXPECT_NE(lauf.aus.find("nicht lesbar: "), std::string::npos);
}

TEST_F(Sicherungen, RestoreRefusesWhatIsNoBackupAndTouchesNothing)
{
    schreibe("eeprom.bin", muster(7, 3));
    EXPECT_EQ(cli({"--device", sim(), "restore"}).fehler, "Keine Sicherungen in " + pfadBytes("varnok/sicherungen") + "\n");
    schreibe("kaputt.sicherung", "Varnok-Sicherung 1\nZeit: x\n\nzu kurz");
    struct Fall {
        QString name;
        std::string meldung;
    };
    const Fall faelle[] = {
        {pfad("kaputt.sicherung"), pfadBytes("kaputt.sicherung") + ": unvollständig (7 statt 32768 Bytes).\n"},
        {pfad("eeprom.bin"), pfadBytes("eeprom.bin") + ": keine Sicherung von Varnok.\n"},
        {pfad("fehlt.sicherung"), pfadBytes("fehlt.sicherung") + ": "},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name.toStdString());
        const auto lauf = cli({"--device", sim(), "restore", fall.name});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler.rfind(fall.meldung, 0), 0u) << lauf.fehler;
        EXPECT_EQ(lies(pfad("eeprom.bin")), muster(7, 3));
    }
    EXPECT_TRUE(sicherungen().isEmpty());
}

}  // namespace
}  // namespace varnok::test
