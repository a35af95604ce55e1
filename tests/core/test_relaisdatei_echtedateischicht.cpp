/*
 * Runs loading and saving of relay lists through the real file layer in a fresh temporary folder
 * per test, checking the IoFehler codes, what stays on disk after a failure, and how permissions,
 * symbolic links, fifos, device nodes and names that are not UTF-8 are handled. The fixture writes
 * and reads raw bytes, turns a thrown IoFehler into its code, reads mode bits and lists every
 * folder entry, so a test can see that no temporary file was left behind. Tests whose outcome
 * depends on root rights skip or branch on the effective user.
 */
#include "datei/echtedateischicht.h"

#include <gtest/gtest.h>

#include "datei/iofehler.h"
#include "image/laden.h"
#include "image/speichern.h"
#include "doubles/fifo_umgebung.h"
#include "doubles/testdateischicht.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace varnok {
namespace {

// Each test gets its own folder, file layer, image and collector; the image starts as
// test::geleert(), so a failed load can be compared against it.
class EchteDateien : public ::testing::Test {
protected:
    // Paths are byte strings, which lets a test pass names that are not valid UTF-8.
    std::string pfad(const std::string& name) const { return ordner.path().toStdString() + "/" + name; }

    void schreibe(const std::string& name, const std::string& inhalt) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the test goes on.
        std::ofstream(pfad(name), std::ios::binary) << inhalt;
    }

    std::string inhalt(const std::string& name) const
    {
        std::ifstream f(pfad(name), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // The code of the IoFehler `f` throws, or 0.
    template <typename F>
    static int fehlercode(F f)
    {
        // Only IoFehler is caught; any other exception escapes and fails the test, and a normal
        // return yields 0, so 0 means success.
        try {
            f();
        } catch (const IoFehler& e) {
            return e.code();
        }
        return 0;
    }

    int ladeCode(const std::string& name)
    {
        // The load result is dropped; only the thrown code matters here.
        return fehlercode([&] { ladeRelaisliste(dateien, name, puffer, liste); });
    }

    int speicherCode(const std::string& name, const std::vector<std::string>& zeilen)
    {
        return fehlercode([&] { speichereRelaisliste(dateien, name, zeilen); });
    }

    // Root passes permission checks, so tests that need a refusal skip or expect the other
    // outcome.
    static bool alsRoot() { return ::geteuid() == 0; }

    mode_t rechte(const std::string& name) const
    {
        struct stat st {};
        // Keeps the permission, set-id and sticky bits; a failed stat gives 0.
        return ::stat(pfad(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // Every entry of the folder, hidden ones included: no temporary file stays.
    QStringList eintraege() const
    {
        // NoDotAndDotDot keeps . and .. out, so a clean folder lists only the files a test made.
        return QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir ordner;
    EchteDateischicht dateien;
    Puffer puffer = test::geleert();
    ListenSammler liste;
    // One entry in display form; saved, it becomes the identifier padded to six characters, a
    // semicolon, the description without trailing spaces and CRLF, that is NEU   ;neu\r\n.
    const std::vector<std::string> neu = {"NEU    / neu                 "};
};

// The 3,000,000-byte description is read whole and cut to 20 characters in the entry, the lone
// semicolon gives an empty entry, and the Ctrl-Z byte ends the file so kaputt is never read.
TEST_F(EchteDateien, LaedtInBloeckenAuchRiesigeZeilen)
{
    const std::string lang(3'000'000, 'b');
    schreibe("liste.csv", "db0xy;Nordhafen\r\nx;" + lang + "\r\n;\x1A" "kaputt");
    const auto ergebnis = ladeRelaisliste(dateien, pfad("liste.csv"), puffer, liste);
    ASSERT_TRUE(ergebnis.ok());
    EXPECT_EQ(liste.zeilen, (std::vector<std::string>{"DB0XY  / Nordhafen           ",
                                                     "X      / bbbbbbbbbbbbbbbbbbbb",
                                                     "       /                     "}));
}

// A missing file, a folder, a path under a regular file and a 300-byte name each map to their
// code, and none of these failures touches list or image.
TEST_F(EchteDateien, LesenScheitertMitCode)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner.csv"));
    schreibe("datei", "x;y");
    EXPECT_EQ(ladeCode(pfad("fehlt.csv")), IoNichtGefunden);
    EXPECT_EQ(ladeCode(pfad("ordner.csv")), IoUngueltigerName);
    EXPECT_EQ(ladeCode(pfad("datei/unter.csv")), IoUngueltigerName);
    EXPECT_EQ(ladeCode(pfad(std::string(300, 'n'))), IoUngueltigerName);
    EXPECT_EQ(liste.zeilen.size(), 0u);
    EXPECT_EQ(puffer, test::geleert());
}

// The error names the path exactly as given, a trailing slash included; the lambda returns a
// sentinel text when nothing is thrown, so a missing error shows up as a mismatch.
TEST_F(EchteDateien, EinEaFehlerNenntDieDatei)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner.csv"));
    const auto datei = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const IoFehler& e) {
            return e.ort().datei;
        }
        return std::string("nichts geworfen");
    };
    for (const std::string name : {"fehlt.csv", "ordner.csv"})
        EXPECT_EQ(datei([&] { ladeRelaisliste(dateien, pfad(name), puffer, liste); }), pfad(name));
    for (const std::string name : {"ordner.csv", "ordner.csv/"})
        EXPECT_EQ(datei([&] { speichereRelaisliste(dateien, pfad(name), neu); }), pfad(name));
}

TEST_F(EchteDateien, OhneLeserechtZugriffVerweigert)
{
    if (alsRoot())
        GTEST_SKIP() << "root reads everything; the fake file layer covers this";
    schreibe("geheim.csv", "x;y");
    // Mode 0 removes every right, so only a non-root reader is refused.
    ASSERT_EQ(::chmod(pfad("geheim.csv").c_str(), 0), 0);
    EXPECT_EQ(ladeCode(pfad("geheim.csv")), IoZugriffVerweigert);
}

TEST_F(EchteDateien, SpeichernErsetztDieDateiOhneReste)
{
    schreibe("liste.csv", "alt;alt\r\nalt2;x\r\n");
    // Saving to a name without extension writes liste.csv and replaces all of the old content; the
    // listing proves no temporary file remains.
    EXPECT_EQ(speicherCode(pfad("liste"), neu), 0);
    EXPECT_EQ(inhalt("liste.csv"), "NEU   ;neu\r\n");
    EXPECT_EQ(eintraege(), QStringList{"liste.csv"});
}

TEST_F(EchteDateien, SpeichernBehaeltDieRechteDerAltenDatei)
{
    schreibe("liste.csv", "alt;alt\r\n");
    ASSERT_EQ(::chmod(pfad("liste.csv").c_str(), 0640), 0);
    // Replacing keeps the old file's mode 0640.
    ASSERT_EQ(speicherCode(pfad("liste.csv"), neu), 0);
    EXPECT_EQ(rechte("liste.csv"), 0640u);

    // The mask is set to 0022 so the expected 0644 does not depend on the caller's mask, and it is
    // restored right after.
    const mode_t maske = ::umask(0022);
    EXPECT_EQ(speicherCode(pfad("neu.csv"), neu), 0);
    ::umask(maske);
    EXPECT_EQ(rechte("neu.csv"), 0644u) << "a new file as any program makes it";
}

TEST_F(EchteDateien, SpeichernDurchEinenVerweisErsetztDessenZiel)
{
    schreibe("ziel.csv", "alt;alt\r\n");
    ASSERT_EQ(::symlink("ziel.csv", pfad("verweis.csv").c_str()), 0);
    // The link itself must still be a link afterwards, and only its target receives the new
    // content.
    ASSERT_EQ(speicherCode(pfad("verweis.csv"), neu), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(pfad("verweis.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(inhalt("ziel.csv"), "NEU   ;neu\r\n");
}

TEST_F(EchteDateien, SchreibgeschuetzteDateiWieBeiCp)
{
    schreibe("liste.csv", "alt;alt\r\n");
    // With mode 0444 the file's own write bit decides although the folder is writable: a non-root
    // save is refused and keeps the old content, and in either case no second entry may remain.
    ASSERT_EQ(::chmod(pfad("liste.csv").c_str(), 0444), 0);
    if (alsRoot()) {
        // cp as root overwrites it too; the bits stay.
        EXPECT_EQ(speicherCode(pfad("liste.csv"), neu), 0);
        EXPECT_EQ(inhalt("liste.csv"), "NEU   ;neu\r\n");
        EXPECT_EQ(rechte("liste.csv"), 0444u);
    } else {
        EXPECT_EQ(speicherCode(pfad("liste.csv"), neu), IoZugriffVerweigert);
        EXPECT_EQ(inhalt("liste.csv"), "alt;alt\r\n");
    }
    EXPECT_EQ(eintraege(), QStringList{"liste.csv"});
}

TEST_F(EchteDateien, FifoWirdBeschriebenNichtErsetzt)
{
    // A fifo counts as special and is written in place, so the save returns the name unchanged
    // instead of appending .csv.
    ASSERT_TRUE(test::macheFifo(pfad("fifo")));
    EXPECT_TRUE(dateien.istSonderdatei(pfad("fifo")));
    test::FifoLeser leser(pfad("fifo"));
    EXPECT_EQ(speichereRelaisliste(dateien, pfad("fifo"), neu), pfad("fifo")) << "no .csv added";
    EXPECT_EQ(leser.gelesen(), "NEU   ;neu\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(pfad("fifo").c_str(), &st), 0);
    // The node is still a fifo and the only entry in the folder.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(eintraege(), QStringList{"fifo"});
}

TEST_F(EchteDateien, GeraetWirdBeschriebenNichtErsetzt)
{
    // A null device of our own, never the system's /dev/null.
    if (!alsRoot() || ::mknod(pfad("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    // Only root gets here, with a node of its own; writing 32768 bytes into it must leave the
    // character device in place and add no entry.
    EXPECT_TRUE(dateien.istSonderdatei(pfad("null")));
    dateien.schreibeErsetzend(pfad("null"), std::string(32768, 'x'));
    struct stat st {};
    ASSERT_EQ(::stat(pfad("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(eintraege(), QStringList{"null"});
}

TEST_F(EchteDateien, NurFifoUndGeraetSindSonderdateien)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner"));
    schreibe("datei", "x");
    // A folder, a regular file and a missing path are all not special.
    for (const char* name : {"ordner", "datei", "fehlt"})
        EXPECT_FALSE(dateien.istSonderdatei(pfad(name))) << name;
}

TEST_F(EchteDateien, FifoWirdEinmalGelesen)
{
    // As `varnok-cli write <(...)` and /dev/stdin on a pipe give it.
    ASSERT_TRUE(test::macheFifo(pfad("fifo")));
    // Both lines pass through the fifo, which can be read only once; the identifier is upcased and
    // the two-byte UTF-8 sequence of the second line becomes one byte in its entry.
    test::FifoSchreiber schreiber(pfad("fifo"), "db0xy;Nordhafen\nDM0ABC;S\xC3\xBC" "dberg\n");
    const auto ergebnis = ladeRelaisliste(dateien, pfad("fifo"), puffer, liste);
    ASSERT_TRUE(ergebnis.ok());
    EXPECT_EQ(liste.zeilen, (std::vector<std::string>{"DB0XY  / Nordhafen           ",
                                                     "DM0ABC / S\xFC" "dberg             "}));
}

TEST_F(EchteDateien, NamenDieKeinUtf8SindWerdenGefunden)
{
    // This name holds a byte that is never valid in UTF-8; saving appends .csv, and stat on the
    // very same bytes finds the file.
    const std::string name = pfad("M\xFCnchen");
    EXPECT_EQ(speichereRelaisliste(dateien, name, neu), name + ".csv");
    struct stat st {};
    EXPECT_EQ(::stat((name + ".csv").c_str(), &st), 0) << "the very bytes given";
    // Loading it back gives the saved entry unchanged.
    EXPECT_TRUE(ladeRelaisliste(dateien, name + ".csv", puffer, liste).ok());
    EXPECT_EQ(liste.zeilen, neu);
    // QTemporaryDir can't remove what Qt can't name.
    ::unlink((name + ".csv").c_str());
}

TEST_F(EchteDateien, SpeichernScheitertMitCode)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner.csv"));
    schreibe("datei", "bleibt");
    // A missing folder, a path under a file and a folder as target all give IoUngueltigerName, and
    // neither the folder nor the file changes.
    EXPECT_EQ(speicherCode(pfad("fehlt/liste.csv"), neu), IoUngueltigerName);
    EXPECT_EQ(speicherCode(pfad("datei/liste.csv"), neu), IoUngueltigerName);
    EXPECT_EQ(speicherCode(pfad("ordner.csv"), neu), IoUngueltigerName);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(pfad("ordner.csv"))).isDir());
    EXPECT_EQ(inhalt("datei"), "bleibt");
}

TEST_F(EchteDateien, OhneSchreibrechtBleibtDieAlteDatei)
{
    if (alsRoot())
        GTEST_SKIP() << "root writes everywhere; the fake file layer covers this";
    schreibe("liste.csv", "alt;alt\r\n");
    // A read-only folder blocks the save although the file itself stays writable; the mode is put
    // back before the content check so the folder can be emptied afterwards.
    ASSERT_EQ(::chmod(ordner.path().toLocal8Bit().constData(), 0555), 0);
    EXPECT_EQ(speicherCode(pfad("liste.csv"), neu), IoZugriffVerweigert);
    ::chmod(ordner.path().toLocal8Bit().constData(), 0755);
    EXPECT_EQ(inhalt("liste.csv"), "alt;alt\r\n");
}

// A file size limit makes writes fail the way a full disk does.
TEST_F(EchteDateien, GescheitertesSchreibenLaesstDieAlteDateiUnberuehrt)
{
    schreibe("liste.csv", "alt;alt\r\n");
    // Two thousand entries of 18 saved bytes each, 6 + 1 + 9 + 2, make 36000 bytes, far past the
    // 4096-byte limit.
    std::vector<std::string> viele(2000, "DB0XY  / Nordhafen           ");

    rlimit vorher{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    // SIGXFSZ would end the process by default; ignored, the oversized write fails with an error
    // instead.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = vorher;
    // Only the soft limit drops, so setrlimit can raise it back to vorher afterwards.
    klein.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    const int code = speicherCode(pfad("liste.csv"), viele);
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal);

    // The failed write is reported as a full disk, and the old file and the folder stay as they
    // were.
    EXPECT_EQ(code, IoPlatteVoll);
    EXPECT_EQ(inhalt("liste.csv"), "alt;alt\r\n");
    EXPECT_EQ(eintraege(), QStringList{"liste.csv"});
}

}  // namespace
}  // namespace varnok
