// varnok-cli where names, links and bytes could cost data or drive the terminal.
#include "cli_umgebung.h"

#include <QDir>
#include <sys/stat.h>

namespace varnok::test {
namespace {

// A device image holding `saetze` (26 bytes each), then the end mark.
QByteArray geraetMit(const QByteArray& saetze)
{
    QByteArray bild(32768, '#');
    bild.replace(0, saetze.size(), saetze);
    return bild;
}

TEST_F(CliTest, ControlCharactersAreShownNeverSent)
{
    // On a terminal the printed form escapes them; a pipe and the saved file
    // keep the bytes.
    const bool terminal = true;
    // On a terminal the ESC byte prints as the four characters \x1b. Through a pipe the same byte
    // reaches stdout unchanged. The CRLF ends the row and is not part of the name.
    schreibe("esc.csv", "DB0XY;\x1b[2J\r\n");
    EXPECT_EQ(cli({"check", pfad("esc.csv")}, terminal).aus, "DB0XY  / \\x1b[2J                \n1 Relais eingelesen\n");
    EXPECT_EQ(cli({"check", pfad("esc.csv")}).aus, "DB0XY  / \x1b[2J                \n1 Relais eingelesen\n");

    // This is one 26-byte record: a 6-byte call field of "DB0" plus DEL and two C0 controls, then
    // a 20-byte name holding 0x81 and 0x9D, bytes Windows-1252 leaves unassigned. The literal is
    // split so that \x9d does not take the n as a further hex digit.
    const QByteArray satz("DB0\x7f\x1e\x1fGr\x81\x9d" "n               ", 26);
    schreibe("eeprom.bin", geraetMit(satz));
    EXPECT_EQ(cli({"--device", sim(), "read"}, terminal).aus, "DB0\\x7f\\x1e\\x1f / Gr\\x81\\x9dn               \n");
    ASSERT_EQ(cli({"--device", sim(), "read", "-o", pfad("aus.csv")}).code, 0);
    // The saved CSV keeps every byte as it came from the device, with ';' between call and name
    // and CRLF after the record.
    EXPECT_EQ(lies(pfad("aus.csv")), QByteArray("DB0\x7f\x1e\x1f;Gr\x81\x9dn\r\n"));

    // \xc2\x9b is the UTF-8 form of U+009B. Windows-1252 has no byte for it, so check rejects the
    // first row on stderr instead of passing the control on.
    schreibe("c1.csv", "A;\xc2\x9b" "2J\r\n");
    EXPECT_EQ(cli({"check", pfad("c1.csv")}).fehler,
              pfadBytes("c1.csv") + ":1: Das Zeichen U+009B (ein Steuerzeichen) gibt es in Windows-1252 nicht!\n");
}

TEST_F(CliTest, OutputNamesThatNameNoFile)
{
    // Because the folder sub exists, "sub/" and "sub/.." each name a folder rather than a missing
    // one.
    ASSERT_TRUE(QDir(ordner.path()).mkdir(QStringLiteral("sub")));
    const struct {
        const char* ausgabe;
        std::string meldung;
    } faelle[] = {
        {"sub/", ": Der Name endet mit einem Ordner, es fehlt der Dateiname.\n"},
        {"sub/..", ": Der Name endet mit einem Ordner, es fehlt der Dateiname.\n"},
        {"fehlt/out.csv", ": Ordner nicht gefunden.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ausgabe);
        const auto lauf = cli({"--device", sim(), "read", "-o", pfad(f.ausgabe)});
        EXPECT_EQ(lauf.code, 1);
        EXPECT_EQ(lauf.fehler, pfadBytes(f.ausgabe) + f.meldung);
    }
    // After the three refused runs, sub must hold no entry at all, hidden ones included, so no run
    // left any file behind.
    EXPECT_TRUE(QDir(pfad("sub")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST_F(CliTest, ListReadBackLoadsAsTheSameList)
{
    // "GrÃ¼n" on the device: its Windows-1252 bytes C3 BC are UTF-8 "ü".
    schreibe("eeprom.bin", geraetMit(QByteArray("DB0XY\0Gr\xc3\xbcn               ", 26)));
    // Check decodes each byte as Windows-1252 and prints UTF-8: C3 becomes Ã (C3 83) and BC
    // becomes ¼ (C2 BC), giving the expected text. Verify returning 0 shows that the file read
    // back loads as the device's list.
    ASSERT_EQ(cli({"--device", sim(), "read", "-o", pfad("zurueck.csv")}).code, 0);
    EXPECT_EQ(cli({"--device", sim(), "verify", pfad("zurueck.csv")}).code, 0);
    EXPECT_EQ(cli({"check", pfad("zurueck.csv")}).aus, "DB0XY  / Gr\xc3\x83\xc2\xbcn               \n"
                                                       "1 Relais eingelesen\n");
}

TEST_F(CliTest, TraceAndLockNeverLandOnAnotherFile)
{
    schreibe("liste.csv", "DB0XY;Nordhafen\r\n");
    schreibe("opfer.txt", "wichtig\n");
    struct Fall {
        const char* name;
        const char* verweis;  // made as a symbolic link
        const char* ziel;
        QStringList spur;
        std::string meldung;  // the start of it
    };
    const Fall faelle[] = {
        {"Spur ins Leere auf den Speicher", "s.vcd", "eeprom.bin", {"--trace", pfad("s.vcd")},
         "Die Bus-Aufzeichnung (--trace) " + pfadBytes("s.vcd") + " ist dieselbe Datei wie "},
        {"Spur ins Leere auf die Sperre", "t.vcd", "eeprom.bin.lock", {"--trace", pfad("t.vcd")},
         "Die Bus-Aufzeichnung (--trace) " + pfadBytes("t.vcd") + " ist dieselbe Datei wie "},
        {"Sperre auf eine fremde Datei", "eeprom.bin.lock", "opfer.txt", {},
         "Simulator-Datei " + pfadBytes("eeprom.bin") + ": die Sperrdatei " + pfadBytes("eeprom.bin.lock") +
             " ist ein symbolischer Verweis"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // QFile::link takes the target first. The relative target is resolved against the link's
        // own folder, so each link points at a name in the test folder.
        ASSERT_TRUE(QFile::link(QString::fromLatin1(f.ziel), pfad(f.verweis)));
        const auto lauf = cli(f.spur + QStringList{"--device", sim(), "write", "--fast", pfad("liste.csv")});
        EXPECT_EQ(lauf.code, 1);
        // Only the start of stderr is compared, because the message goes on to name the other
        // file.
        EXPECT_EQ(lauf.fehler.substr(0, f.meldung.size()), f.meldung) << lauf.fehler;
        // The refused write must not have created the device file through a link, changed the
        // other file, or altered the link.
        EXPECT_FALSE(QFile::exists(pfad("eeprom.bin")));
        EXPECT_EQ(lies(pfad("opfer.txt")), "wichtig\n");
        EXPECT_EQ(QFile::symLinkTarget(pfad(f.verweis)), pfad(f.ziel));
        // The link is removed so the next case starts without it.
        QFile::remove(pfad(f.verweis));
    }
}

}  // namespace
}  // namespace varnok::test
