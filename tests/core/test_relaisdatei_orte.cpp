// Where saving and loading land: links, folders, owners, standard input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datei/dateiname.h"
#include "datei/echtedateischicht.h"
#include "datei/gleichedatei.h"
#include "datei/iofehler.h"
#include "image/speichern.h"
#include "sim/simspeicher.h"

namespace varnok {
namespace {

// Turns a Qt path into the byte name the file layer and POSIX calls take.
std::string b(const QString& pfad)
{
    return nameAlsBytes(pfad);
}

QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable file reads as empty, which still differs from the 32768 bytes written before.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Orte : public ::testing::Test {
protected:
    QString pfad(const char* name) const { return ordner.filePath(QString::fromUtf8(name)); }
    void schreibe(const char* name, const QByteArray& inhalt)
    {
        QFile f(pfad(name));
        // One assertion covers opening and writing every byte.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size());
    }

    QTemporaryDir ordner;
    EchteDateischicht dateien;
};

// The two writers that replace a file: a saved list and the simulator's memory.
struct Schreiber {
    const char* name;
    std::function<void(EchteDateischicht&, const QString&)> schreibe;
};

// Both writers replace the same target, so both must keep owner and mode in the same way.
const Schreiber Schreiberfaelle[] = {
    {"liste", [](EchteDateischicht& d, const QString& p) { speichereRelaisliste(d, b(p), {"DB0XY  / x"}); }},
    {"speicher", [](EchteDateischicht&, const QString& p) { SimSpeicher(p).speichere({}); }},
};

// Root only: the target belongs to another user and group, and after either writer replaces its
// content owner and group stay while the set-user-ID and set-group-ID bits are dropped, so 04755
// becomes 0755, 02775 becomes 0775, 06640 becomes 0640 and 0644 stays.
TEST_F(Orte, ErsetzteDateiBehaeltBesitzerOhneSetId)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const mode_t modi[] = {04755, 02775, 06640, 0644};
    for (const auto& schreiber : Schreiberfaelle) {
        for (const mode_t modus : modi) {
            SCOPED_TRACE(std::string(schreiber.name) + " mode " + std::to_string(modus));
            const QString p = pfad("ziel.csv");
            // Rewritten before each mode, so every round starts from 32768 bytes of x.
            schreibe("ziel.csv", QByteArray(32768, 'x'));
            ASSERT_EQ(::chown(b(p).c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(b(p).c_str(), modus), 0);
            schreiber.schreibe(dateien, p);
            struct stat st {};
            ASSERT_EQ(::stat(b(p).c_str(), &st), 0);
            EXPECT_NE(lies(p), QByteArray(32768, 'x'));
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
            EXPECT_EQ(st.st_mode & 07777, modus & 0777);
        }
    }
}

TEST_F(Orte, NamenDieKeineDateiNennen)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir(QStringLiteral("ordner")));
    ASSERT_TRUE(QFile::link(QStringLiteral("kreis2"), pfad("kreis1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("kreis1"), pfad("kreis2")));
    struct Fall {
        const char* name;
        std::function<void()> tue;
        const char* grund;  // what the command line says; the window shows "Ungültiger Dateiname."
    };
    // Each name must give IoUngueltigerName with its own reason while the window text stays the
    // same; a trailing slash and ordner/.. both end with a folder.
    const Fall faelle[] = {
        {"Ordner als Liste", [&] { dateien.oeffneZumLesen(b(pfad("ordner"))); }, "Ist ein Ordner, keine Datei."},
        {"Ordner als Ziel", [&] { dateien.schreibeErsetzend(b(pfad("ordner")), "x"); }, "Ist ein Ordner, keine Datei."},
        {"Ordner fehlt", [&] { dateien.schreibeErsetzend(b(pfad("fehlt/x.csv")), "x"); }, "Ordner nicht gefunden."},
        {"Verweise im Kreis", [&] { dateien.schreibeErsetzend(b(pfad("kreis1")), "x"); },
         "Zu viele Ebenen symbolischer Verweise."},
        {"Name endet mit Ordner", [&] { speichereRelaisliste(dateien, b(pfad("ordner")) + "/", {}); },
         "Der Name endet mit einem Ordner, es fehlt der Dateiname."},
        {"Name endet mit ..", [&] { speichereRelaisliste(dateien, b(pfad("ordner/..")), {}); },
         "Der Name endet mit einem Ordner, es fehlt der Dateiname."},
    };
    // The listing here and at the end, . and .. included, shows that no case created anything.
    const QStringList vorher = QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            f.tue();
            ADD_FAILURE() << "no error";
        } catch (const IoFehler& e) {
            EXPECT_EQ(e.code(), IoUngueltigerName);
            EXPECT_EQ(ioFehlerMeldung(e), f.grund);
            EXPECT_EQ(ioFehlerText(e.code()), "Ungültiger Dateiname.");
        }
    }
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), vorher);
    // The folder named in the cases must still be empty.
    EXPECT_TRUE(QDir(pfad("ordner")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // The loop links are left as they were.
    EXPECT_EQ(QFile::symLinkTarget(pfad("kreis1")), pfad("kreis2"));
}

TEST_F(Orte, VerweisInsLeereLegtSeinZielAn)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("ziel.csv"), pfad("verweis.csv")));
    // The link points at a target that does not exist; writing through it creates the target and
    // keeps the link.
    dateien.schreibeErsetzend(b(pfad("verweis.csv")), "DB0XY ;x\r\n");
    EXPECT_EQ(lies(pfad("ziel.csv")), "DB0XY ;x\r\n");
    EXPECT_EQ(QFile::symLinkTarget(pfad("verweis.csv")), pfad("ziel.csv"));
}

TEST_F(Orte, GleicheDateiAuchVorIhremAnlegen)
{
    schreibe("da.bin", "x");
    ASSERT_TRUE(QFile::link(QStringLiteral("neu.bin"), pfad("insleere.vcd")));
    ASSERT_TRUE(QFile::link(QStringLiteral("insleere.vcd"), pfad("kette.vcd")));
    ASSERT_TRUE(QFile::link(QStringLiteral("neu.bin.lock"), pfad("sperre.vcd")));
    ASSERT_TRUE(QFile::link(QStringLiteral("kreis2"), pfad("kreis1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("kreis1"), pfad("kreis2")));
    ASSERT_TRUE(QFile::link(ordner.path(), pfad("verknuepft")));
    ::link(b(pfad("da.bin")).c_str(), b(pfad("hart.bin")).c_str());
    // Paths match when they reach the same file, even one not yet made: dangling links, a chain of
    // them, a linked folder and a hard link all match; the lock file name of a link path matches
    // that of its target; a loop link matches only itself, not its partner.
    const struct {
        const char* a;
        QString b;
        bool gleich;
    } faelle[] = {
        {"insleere.vcd", pfad("neu.bin"), true},
        {"kette.vcd", pfad("neu.bin"), true},
        {"sperre.vcd", SimSpeicher::sperrdatei(pfad("neu.bin")), true},
        {"sperre.vcd", SimSpeicher::sperrdatei(pfad("kette.vcd")), true},
        {"verknuepft/neu.bin", pfad("neu.bin"), true},
        {"hart.bin", pfad("da.bin"), true},
        {"insleere.vcd", pfad("anders.bin"), false},
        {"kreis1", pfad("kreis2"), false},
        {"kreis1", pfad("kreis1"), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.a) + " / " + f.b.toStdString());
        EXPECT_EQ(gleicheDatei(pfad(f.a), f.b), f.gleich);
    }
}

TEST(Standardeingabe, GeschlossenHeisstGeschlossen)
{
    // Runs in a child, since closing descriptor 0 would affect the whole test process, and the
    // child leaves with _exit so no exit handlers of the test process run there.
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // As `varnok-cli check - <&-`: the next descriptor opened (Qt's event
        // descriptor) would take 0 and be read in its place.
        ::close(STDIN_FILENO);
        sichereStandardeingabe();
        const int ereignis = ::eventfd(0, EFD_NONBLOCK);
        // 2 means the new descriptor took 0; 3 holds until the expected message is seen.
        int code = ereignis == STDIN_FILENO ? 2 : 3;
        try {
            char c;
            standardeingabe()->lies(&c, 1);
        } catch (const IoFehler& e) {
            if (ioFehlerMeldung(e) == "Ist geschlossen, das Programm wurde ohne sie gestartet.")
                code = ereignis == STDIN_FILENO ? 2 : 0;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status));
    // The parent only requires a normal exit with status 0.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: descriptor 0 was taken, 3: no or another message";
}

}  // namespace
}  // namespace varnok
