// Every write keeps what it replaces; `backups` lists them, `restore` brings
// one back. On the simulated EEPROM, the backups in the test's folder.
#include "cli_umgebung.h"

#include <QDir>
#include <QSet>
#include <pwd.h>
#include <thread>
#include <unistd.h>

#include "sicherungen/ablage.h"

namespace varnok::test {
namespace {

// Alt has three entries and Neu has one, so writing Neu over Alt changes the device and makes a
// backup.
const QByteArray Alt = "DB0ALT;Alte Liste\r\nDB0AB;Zweiter\r\nDB0CD;Dritter\r\n";
const QByteArray Neu = "DB0NEU;Neu\r\n";

class Sicherungen : public CliTest {
protected:
    QString ordnerDerSicherungen() const { return pfad("varnok/sicherungen"); }
    QStringList sicherungen() const
    {
        // This lists only regular files ending in .sicherung, sorted by name. Since the
        // zero-padded counter leads each new name, name order is the order they were made.
        return QDir(ordnerDerSicherungen()).entryList({QStringLiteral("*.sicherung")}, QDir::Files, QDir::Name);
    }
    // The one backup there is, as the file holds it.
    QString einzige() const
    {
        const QStringList namen = sicherungen();
        // It returns an empty string unless there is exactly one backup.
        return namen.size() == 1 ? ordnerDerSicherungen() + "/" + namen[0] : QString();
    }
    // The device holding the list `inhalt`, written the slow way.
    void geraetMit(const QByteArray& inhalt)
    {
        schreibe("liste.csv", inhalt);
        // This writes through the CLI, so any change to the device leaves a backup too. A failing
        // ASSERT here only leaves this helper; the calling test goes on.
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
        // The folder keeps backups across rounds, so each round counts what is already there
        // before its own write.
        const int schonDa = static_cast<int>(sicherungen().size());

        schreibe("neu.csv", Neu);
        const auto schreiben = cli(QStringList{"--device", sim()} + art + QStringList{pfad("neu.csv")});
        ASSERT_EQ(schreiben.code, 0) << schreiben.fehler;
        // Writing Neu over Alt adds exactly one backup, and it holds vorher.
        ASSERT_EQ(sicherungen().size(), schonDa + 1);
        ASSERT_NE(lies(pfad("eeprom.bin")), vorher);

        // Restore without a name takes the newest backup, the one just made. Being a write itself,
        // it keeps a backup of the Neu state, which brings the count to two more than schonDa.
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
    // Backup 1 holds the pattern and backup 2 the Alt state.
    const QStringList namen = sicherungen();  // oldest first: the pattern, then the old list
    ASSERT_EQ(namen.size(), 2);

    // Restore accepts both a bare name, looked up in the backup folder, and a full path. After
    // this restore, its own backup of the Neu state is the newest, so the nameless restore returns
    // to Neu.
    ASSERT_EQ(cli({"--device", sim(), "restore", namen[0]}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), urzustand);
    ASSERT_EQ(cli({"--device", sim(), "restore"}).code, 0) << "the newest is what the restore replaced";
    EXPECT_EQ(lies(pfad("eeprom.bin")), mitNeu);
    ASSERT_EQ(cli({"--device", sim(), "restore", ordnerDerSicherungen() + "/" + namen[1]}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), mitAlt);

    // Restoring backup 2 onto a device that already holds it ends with code 0 and says so.
    const auto nochmal = cli({"--device", sim(), "restore", namen[1]});
    ASSERT_EQ(nochmal.code, 0) << nochmal.fehler;
    EXPECT_EQ(nochmal.aus, "EEPROM hielt diese Sicherung schon.\n");
}

TEST_F(Sicherungen, AWriteThatChangesNothingKeepsNothing)
{
    geraetMit(Alt);
    // The first write made a backup of the erased device. Writing the same list again in any mode
    // changes no byte and adds no backup.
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
        std::string meldung;
    };
    // Each case makes the backup impossible before the write starts: a regular file named varnok
    // stands where the folder must go, or VARNOK_SICHERUNGEN is not a whole number in 1 to
    // 1000000.
    const Fall faelle[] = {
        {"folder blocked by a file", [&] { schreibe("varnok", "kein Ordner"); },
         "Sicherung nicht geschrieben: der Ordner " + pfadBytes("varnok/sicherungen") +
             " lässt sich nicht anlegen (ein Teil des Pfads ist kein Ordner). XDG_DATA_HOME kann auf einen anderen "
             "Ordner zeigen; die Sicherungen liegen dann in $XDG_DATA_HOME/varnok/sicherungen.\n"},
        {"count not a number", [] { qputenv("VARNOK_SICHERUNGEN", "viele"); },
         "Sicherung nicht geschrieben: VARNOK_SICHERUNGEN=\"viele\" ist keine ganze Zahl; erlaubt sind ganze Zahlen "
         "von 1 bis 1000000.\n"},
        {"count too large", [] { qputenv("VARNOK_SICHERUNGEN", "99999999999"); },
         "Sicherung nicht geschrieben: VARNOK_SICHERUNGEN=\"99999999999\" ist zu groß; erlaubt sind ganze Zahlen "
         "von 1 bis 1000000.\n"},
        {"count zero", [] { qputenv("VARNOK_SICHERUNGEN", "0"); },
         "Sicherung nicht geschrieben: VARNOK_SICHERUNGEN=\"0\" ist zu klein; erlaubt sind ganze Zahlen "
         "von 1 bis 1000000.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Both slow and fast writes stop before touching the device: code 1, nothing on stdout,
        // and the pattern left in eeprom.bin.
        fall.vorbereiten();
        schreibe("eeprom.bin", muster(7, 3));
        for (const QStringList& art : {QStringList{"write"}, QStringList{"write", "--fast"}}) {
            const auto lauf = cli(QStringList{"--device", sim()} + art + QStringList{pfad("liste.csv")});
            EXPECT_EQ(lauf.code, 1);
            EXPECT_EQ(lauf.aus, "");
            EXPECT_EQ(lauf.fehler, fall.meldung);
            EXPECT_EQ(lies(pfad("eeprom.bin")), muster(7, 3));
        }
        // The blocking file and the variable are cleared for the next case, whether or not this
        // case set them.
        QFile::remove(pfad("varnok"));
        qunsetenv("VARNOK_SICHERUNGEN");
    }
}

TEST_F(Sicherungen, AFailedReadWritesNothingAndKeepsNothing)
{
    schreibe("liste.csv", Neu);
    for (const QStringList& art : {QStringList{"write"}, QStringList{"write", "--fast"}}) {
        // With device none, no chip answers, so the read that starts each write fails and no
        // backup is made.
        const auto lauf = cli(QStringList{"--device", "none"} + art + QStringList{pfad("liste.csv")});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, "EEPROM antwortet nicht!\n");
    }
    EXPECT_TRUE(sicherungen().isEmpty());
}

TEST_F(Sicherungen, BackupsListsNewestFirstWithTimeDeviceAndEntries)
{
    // Before any write, the listing reports the empty folder by its path.
    EXPECT_EQ(cli({"backups"}).aus, "Keine Sicherungen in " + pfadBytes("varnok/sicherungen") + "\n");
    geraetMit(Alt);  // over the erased device
    geraetMit(Neu);  // over the old list
    const auto lauf = cli({"backups"});
    ASSERT_EQ(lauf.code, 0) << lauf.fehler;
    const std::string geraet = "sim:" + pfadBytes("eeprom.bin");
    // The listing is newest first. Names are a six-digit counter plus the time, one second apart
    // here. Backup 2 holds Alt, shown as 3 entries with the first as call / 20-character name.
    // Backup 1 holds the erased device.
    EXPECT_EQ(lauf.aus, "000002_2026-03-01_12-00-02.sicherung  01.03.2026 12:00:02  " + geraet +
                            "  3 Einträge, erster \"DB0ALT / Alte Liste          \"\n"
                            "000001_2026-03-01_12-00-01.sicherung  01.03.2026 12:00:01  " + geraet +
                            "  EEPROM ist leer (alle Bytes 0xFF)\n");
}

TEST_F(Sicherungen, TheLastFiftyAreKeptOrAsManyAsAsked)
{
    schreibe("a.csv", "A;a\r\n");
    schreibe("b.csv", "B;b\r\n");
    // With a limit of 2, the writes alternate b, a, b, a and each changes the device. Backups 1 to
    // 4 are made, and only 3 and 4 remain.
    qputenv("VARNOK_SICHERUNGEN", "2");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(cli({"--device", sim(), "write", "--fast", pfad(i % 2 ? "a.csv" : "b.csv")}).code, 0);
    EXPECT_EQ(sicherungen(),
              (QStringList{"000003_2026-03-01_12-00-03.sicherung", "000004_2026-03-01_12-00-04.sicherung"}));
}

TEST_F(Sicherungen, TheNewestKeptIsTheOneWrittenLastWhateverTheClockSays)
{
    schreibe("eeprom.bin", muster(7, 3));
    qputenv("VARNOK_SICHERUNGEN", "2");
    for (const char* liste : {"A;a\r\n", "B;b\r\n", "C;c\r\n"})
        geraetMit(liste);
    const QByteArray vorDemVierten = lies(pfad("eeprom.bin"));
    // After the clock goes back, the fourth backup's time reads 04:00:04, eight hours before
    // backup 3. Its counter 4 still makes it the newest: it is kept, listed first and restored,
    // giving vorDemVierten back.
    jetzt = jetzt.addSecs(-8 * 3600);  // another time zone, a clock set back
    geraetMit("D;d\r\n");
    EXPECT_EQ(sicherungen().size(), 2);
    const auto liste = cli({"backups"});
    EXPECT_EQ(liste.aus.substr(0, liste.aus.find("  ")), "000004_2026-03-01_04-00-04.sicherung");

    ASSERT_EQ(cli({"--device", sim(), "restore"}).code, 0);
    EXPECT_EQ(lies(pfad("eeprom.bin")), vorDemVierten);
}

TEST_F(Sicherungen, NamesOfOlderVersionsAreReadAndOlderThanNumberedOnes)
{
    // Names without a counter sort after numbered ones. Among them newer times come first, and
    // within one second the suffix compares as a number: 11, then 2, then none. The new backup
    // still gets counter 1, and the "x" files are listed by name alone.
    QDir().mkpath(ordnerDerSicherungen());
    // Several in one second were told apart by a number after the time; their order holds past nine.
    for (const char* name : {"2026-03-01_12-00-04.sicherung", "2026-03-01_12-00-04_2.sicherung",
                             "2026-03-01_12-00-04_11.sicherung", "2027-01-01_00-00-00.sicherung"})
        schreibe(("varnok/sicherungen/" + std::string(name)).c_str(), "x");
    geraetMit(Neu);
    std::vector<std::string> namen;
    for (const auto& zeile : zeilenVon(cli({"backups"}).aus))
        namen.push_back(zeile.substr(0, zeile.find("  ")));
    EXPECT_EQ(namen, (std::vector<std::string>{"000001_2026-03-01_12-00-01.sicherung", "2027-01-01_00-00-00.sicherung",
                                               "2026-03-01_12-00-04_11.sicherung", "2026-03-01_12-00-04_2.sicherung",
                                               "2026-03-01_12-00-04.sicherung"}));
}

TEST_F(Sicherungen, TwoWritersAtOnceLoseNoBackup)
{
    // Both on the same second, as two commands started together.
    const QDateTime sekunde(QDate(2026, 3, 1), QTime(12, 0));
    // Two stores share one folder and a clock stuck on one second. std::ref is needed because
    // std::thread copies its arguments. Forty files and forty distinct paths show that neither
    // store overwrote a name the other took.
    Sicherungsablage erste(ordnerDerSicherungen(), 100, [&] { return sekunde; });
    Sicherungsablage zweite(ordnerDerSicherungen(), 100, [&] { return sekunde; });
    auto geraet = std::make_unique<Puffer>();
    leere(*geraet);
    QStringList angelegt[2];
    const auto schreiber = [&](Sicherungsablage& ablage, QStringList& pfade) {
        for (int i = 0; i < 20; ++i)
            pfade << ablage.lege(*geraet, "sim:x");
    };
    std::thread eins(schreiber, std::ref(erste), std::ref(angelegt[0]));
    std::thread zwei(schreiber, std::ref(zweite), std::ref(angelegt[1]));
    eins.join();
    zwei.join();
    EXPECT_EQ(sicherungen().size(), 40);
    const QStringList beide = angelegt[0] + angelegt[1];
    EXPECT_EQ(QSet<QString>(beide.begin(), beide.end()).size(), 40);
}

TEST_F(Sicherungen, ALinkUnderTheNextNameIsNeitherFollowedNorReplaced)
{
    // For each naming style, the clock is reset and Alt is written, then a link to the missing
    // ziel takes the name the next backup would get. Writing Neu must not create ziel, must leave
    // the link in place, and must still keep its backup.
    for (const char* name : {"000002_2026-03-01_12-00-02.sicherung", "2026-03-01_12-00-02.sicherung"}) {
        SCOPED_TRACE(name);
        QDir(ordnerDerSicherungen()).removeRecursively();
        schreibe("eeprom.bin", muster(7, 3));
        jetzt = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        geraetMit(Alt);
        const QByteArray mitAlt = lies(pfad("eeprom.bin"));
        QFile::remove(pfad("ziel"));
        const QString link = ordnerDerSicherungen() + "/" + name;
        ASSERT_TRUE(QFile::link(pfad("ziel"), link));
        geraetMit(Neu);
        EXPECT_FALSE(QFile::exists(pfad("ziel"))) << "the backup went where the link points";
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(sicherungen().size(), 2) << "the two backups, beside the link";
        ASSERT_EQ(cli({"--device", sim(), "restore"}).code, 0) << "the newest is the one just written";
        EXPECT_EQ(lies(pfad("eeprom.bin")), mitAlt);
    }
}

TEST_F(Sicherungen, RestoreRefusesWhatIsNoBackupOrNotAsWrittenAndTouchesNothing)
{
    schreibe("eeprom.bin", muster(7, 3));
    EXPECT_EQ(cli({"--device", sim(), "restore"}).fehler, "Keine Sicherungen in " + pfadBytes("varnok/sicherungen") + "\n");
    geraetMit(Alt);
    // A backup is a header followed by the 32768 device bytes, so its last 32768 bytes are the
    // data.
    const QByteArray echt = lies(einzige());
    const QByteArray daten = echt.right(32768);
    const QByteArray kopf = echt.left(echt.size() - 32768);
    QByteArray gekippt = echt;
    // The variants are a data byte flipped 100 from the end, one byte extra, one byte short,
    // 100000 bytes extra, and a header whose data is just the 7 bytes "zu kurz".
    gekippt[gekippt.size() - 100] = static_cast<char>(gekippt[gekippt.size() - 100] ^ 1);
    schreibe("gekippt.sicherung", gekippt);
    schreibe("lang.sicherung", echt + "x");
    schreibe("kurz.sicherung", echt.chopped(1));
    schreibe("riesig.sicherung", echt + QByteArray(100000, 'x'));
    schreibe("kaputt.sicherung", "Varnok-Sicherung 1\nZeit: x\n\nzu kurz");
    const QByteArray geraet = lies(pfad("eeprom.bin"));
    struct Fall {
        QString name;
        std::string meldung;
    };
    const Fall faelle[] = {
        {pfad("kaputt.sicherung"), pfadBytes("kaputt.sicherung") + ": unvollständig (7 statt 32768 Bytes).\n"},
        {pfad("kurz.sicherung"), pfadBytes("kurz.sicherung") + ": unvollständig (32767 statt 32768 Bytes).\n"},
        {pfad("lang.sicherung"), pfadBytes("lang.sicherung") + ": zu lang (32769 statt 32768 Bytes).\n"},
        {pfad("riesig.sicherung"),
         pfadBytes("riesig.sicherung") + ": zu lang für eine Sicherung (mehr als 36864 Bytes).\n"},
        {pfad("gekippt.sicherung"), pfadBytes("gekippt.sicherung") +
                                        ": verändert, die Bytes passen nicht zu ihrer Prüfsumme (SHA-256); sie wird "
                                        "nicht zurückgeschrieben.\n"},
        {pfad("eeprom.bin"), pfadBytes("eeprom.bin") + ": keine Sicherung von Varnok.\n"},
        {pfad("fehlt.sicherung"), pfadBytes("fehlt.sicherung") + ": Datei oder Verzeichnis nicht gefunden.\n"},
        {QStringLiteral(""), "Der Name der Sicherung ist leer; ohne ihn schreibt restore die neueste zurück.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name.toStdString());
        const auto lauf = cli({"--device", sim(), "restore", fall.name});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, fall.meldung);
        // Every refusal leaves the device bytes as they were. The probe files lie outside the
        // backup folder, so the single backup stays the only one.
        EXPECT_EQ(lies(pfad("eeprom.bin")), geraet);
    }
    EXPECT_EQ(sicherungen().size(), 1);
}

TEST_F(Sicherungen, BackupsTellsAlteredAndUncheckedOnesApart)
{
    geraetMit(Alt);  // over the erased device: its backup
    const QString datei = einzige();
    const QByteArray echt = lies(datei);
    const QByteArray mitAlt = lies(pfad("eeprom.bin"));
    const qsizetype summe = echt.indexOf("SHA-256: ");
    ASSERT_GT(summe, 0);
    // ohneSumme drops the line starting "SHA-256: " up to and including its newline.
    const QByteArray ohneSumme = echt.left(summe) + echt.mid(echt.indexOf('\n', summe) + 1);
    QByteArray gekippt = echt;
    // XOR with 0x40 turns the erased device's last byte from 0xFF into 0xBF.
    gekippt[gekippt.size() - 1] = static_cast<char>(gekippt[gekippt.size() - 1] ^ 0x40);
    const std::string name = QFileInfo(datei).fileName().toStdString();
    const std::string geraet = "sim:" + pfadBytes("eeprom.bin");
    struct Fall {
        const char* name;
        QByteArray inhalt;
        std::string zeile;
        int restore;
        std::string hinweis;
    };
    const Fall faelle[] = {
        {"as written", echt, name + "  01.03.2026 12:00:01  " + geraet + "  EEPROM ist leer (alle Bytes 0xFF)", 0, ""},
        {"one byte flipped", gekippt, name + "  verändert: die Bytes passen nicht zu ihrer Prüfsumme; wird nicht zurückgeschrieben",
         1, ""},
        {"older version, no checksum", ohneSumme,
         name + "  01.03.2026 12:00:01  " + geraet + "  EEPROM ist leer (alle Bytes 0xFF)  (ohne Prüfsumme)", 0,
         "Hinweis: diese Sicherung einer älteren Fassung trägt keine Prüfsumme; ob ihre Bytes seither verändert "
         "wurden, lässt sich nicht prüfen.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case starts with only this backup file in the folder and Alt on the device.
        QDir(ordnerDerSicherungen()).removeRecursively();
        QDir().mkpath(ordnerDerSicherungen());
        schreibe(("varnok/sicherungen/" + name).c_str(), fall.inhalt);
        schreibe("eeprom.bin", mitAlt);
        const auto liste = cli({"backups"});
        EXPECT_EQ(liste.aus, fall.zeile + "\n");
        const auto zurueck = cli({"--device", sim(), "restore", QString::fromStdString(name)});
        EXPECT_EQ(zurueck.code, fall.restore) << zurueck.fehler;
        EXPECT_EQ(zurueck.fehler.substr(0, fall.hinweis.size()), fall.hinweis);
        // A successful restore brings back the erased 32768 bytes of 0xFF; a refused one leaves
        // Alt in place.
        EXPECT_EQ(lies(pfad("eeprom.bin")) == QByteArray(32768, '\xff'), fall.restore == 0);
    }
}

TEST_F(Sicherungen, BackupsShowsATamperedDeviceOnATerminalEscaped)
{
    geraetMit(Alt);
    QByteArray inhalt = lies(einzige());
    const QByteArray geraet = "Gerät: sim:" + QFile::encodeName(pfad("eeprom.bin"));
    // The header's device line is replaced with a title-setting OSC sequence and a clear-screen
    // sequence.
    inhalt.replace(geraet, "Gerät: \x1b]0;boese\x07\x1b[2J");
    schreibe(("varnok/sicherungen/" + QFileInfo(einzige()).fileName().toStdString()).c_str(), inhalt);
    // With a terminal, backups must print no raw ESC but the escaped text, between the two-space
    // column gaps.
    const auto lauf = cli({"backups"}, true);
    EXPECT_EQ(lauf.aus.find('\x1b'), std::string::npos) << lauf.aus;
    EXPECT_NE(lauf.aus.find("  \\x1b]0;boese\\x07\\x1b[2J  "), std::string::npos) << lauf.aus;
}

TEST_F(Sicherungen, TheFolderFollowsTheXdgRules)
{
    const QByteArray home = qgetenv("HOME");
    // The user database gives the home folder expected when HOME is unset or not absolute.
    const passwd* eintrag = ::getpwuid(::getuid());
    ASSERT_TRUE(eintrag);
    struct Fall {
        const char* name;
        const char* xdg;   // nullptr: unset
        QByteArray heim;   // empty: unset
        std::string ordner;
    };
    const QByteArray hier = QFile::encodeName(ordner.path());
    // A relative XDG_DATA_HOME is ignored in favour of HOME/.local/share. The last case sets it
    // empty, which counts as unset.
    const Fall faelle[] = {
        {"absolute XDG_DATA_HOME", "/var/tmp/daten", hier, "/var/tmp/daten/varnok/sicherungen"},
        {"relative XDG_DATA_HOME is ignored", "daten", hier, hier.toStdString() + "/.local/share/varnok/sicherungen"},
        {"no HOME: the user database's", nullptr, {}, std::string(eintrag->pw_dir) + "/.local/share/varnok/sicherungen"},
        {"relative HOME: the user database's", "", "heim", std::string(eintrag->pw_dir) + "/.local/share/varnok/sicherungen"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.xdg ? qputenv("XDG_DATA_HOME", fall.xdg) : qunsetenv("XDG_DATA_HOME");
        fall.heim.isEmpty() ? qunsetenv("HOME") : qputenv("HOME", fall.heim);
        // cleanPath normalises the expected folder so that duplicate or trailing slashes do not
        // affect the comparison.
        const std::string ordner = QDir::cleanPath(QString::fromStdString(fall.ordner)).toStdString();
        // standard() is called after each change to the environment, so the folder it reports must
        // follow the variables as set.
        EXPECT_EQ(varnok::Sicherungsablage::standard().ordner().toStdString(), ordner);
    }
    qputenv("HOME", home);
}

}  // namespace
}  // namespace varnok::test
