/*
 * Tests how the simulator's backing file is opened, locked, saved and refused. A SimSpeicher, or
 * the fixture's port through oeffne, takes a path, creates a missing file as an erased device, and
 * holds a lock beside the file a link leads to, named that file plus ".lock". Only a holding
 * program blocks others: a lock file left by a dead or finished run is taken over, but one owned
 * by another user is refused with a way out. Every refusal is a SimFehler whose text names the
 * file, and the table-driven cases compare the whole folder before and after to show that a
 * refused open changes nothing.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "doubles/kunstuhr.h"
#include "sim/simspeicher.h"
#include "sim_umgebung.h"

namespace varnok::test {
namespace {

using std::chrono::microseconds;

// Adds nothing to the fixture, so each test picks its own path and contents before calling oeffne.
class SimSpeicherDatei : public SimUmgebung {};

// Without contents, oeffne meets no file at pfad, so the device starts erased: 32768 bytes of 0xFF
// on disk and on the bus alike.
TEST_F(SimSpeicherDatei, MissingFileIsCreatedAsAnErasedDevice)
{
    oeffne();

    EXPECT_EQ(liesDatei(pfad), QByteArray(Eeprom24c256::Groesse, '\xFF'));
    EXPECT_EQ(bus->liesAb(0x4000, 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

// The fixture's port already holds pfad in this same process, so a second SimSpeicher must throw,
// and the error's location must carry the path as the file system encodes it.
TEST_F(SimSpeicherDatei, OneProgramAtATime)
{
    oeffne();
    try {
        SimSpeicher zweiter(pfad);
        ADD_FAILURE() << "a second user was let in";
    } catch (const SimFehler& e) {
        EXPECT_NE(std::string(e.what()).find("wird schon von einem anderen Programm benutzt"), std::string::npos)
            << e.what();
        EXPECT_EQ(e.ort().datei, QFile::encodeName(pfad).toStdString());
    }
    // Dropping both bus and port gives the device back, after which a new user is let in.
    bus.reset();
    port.reset();
    EXPECT_NO_THROW(SimSpeicher danach(pfad));
}

// Each content is tried in turn. Since opening succeeds whatever the lock file holds, a lock
// counts only while a program holds it, and each SimSpeicher removes it again when it is
// destroyed.
TEST_F(SimSpeicherDatei, LeftoverLockFileOfAnyContentBlocksNothing)
{
    const QString sperre = pfad + QStringLiteral(".lock");
    for (const QByteArray& inhalt : {QByteArray(), QByteArray("kaputt\n\xff\x00"), QByteArray("4711\nvarnok\nx\n")}) {
        schreibeDatei(sperre, inhalt);
        EXPECT_NO_THROW(SimSpeicher speicher(pfad)) << inhalt.toStdString();
        EXPECT_FALSE(QFile::exists(sperre)) << "removed when given back";
    }
}

// The parent's port is dropped first so that the child is not refused by the parent's own hold.
TEST_F(SimSpeicherDatei, KilledHolderLeavesNoLock)
{
    oeffne();
    port.reset();
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    // The child calls _exit, which skips destructors, so the lock file is never removed and the
    // parent must cope with a lock that nobody holds.
    if (kind == 0) {
        // Holds the device, then dies without a word, as under kill -9.
        SimSpeicher halter(pfad);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    // The file's presence shows the child really held the device, so the open that follows proves
    // a dead holder's lock is taken over.
    EXPECT_TRUE(QFile::exists(pfad + QStringLiteral(".lock"))) << "the dead holder's file is still there";
    EXPECT_NO_THROW(SimSpeicher danach(pfad));
}

// The holder is this test's own port, so the refusal must carry this process's id.
TEST_F(SimSpeicherDatei, HolderIsNamedInTheRefusal)
{
    oeffne();
    try {
        SimSpeicher zweiter(pfad);
        FAIL();
    } catch (const SimFehler& e) {
        EXPECT_NE(std::string(e.what()).find("Prozess " + std::to_string(::getpid())), std::string::npos) << e.what();
    }
}

// Both names must be refused while the fixture holds the real file, so the lock follows the file
// and not the name used to open it.
TEST_F(SimSpeicherDatei, OneFileIsOneDeviceThroughItsSymbolicLinks)
{
    // A link in the folder and a linked folder: both lead to eeprom.bin.
    const QString verweis = ordner.filePath(QStringLiteral("verweis.bin"));
    const QString verknuepft = ordner.filePath(QStringLiteral("verknuepft"));
    ASSERT_TRUE(QFile::link(pfad, verweis));
    ASSERT_TRUE(QFile::link(ordner.path(), verknuepft));
    oeffne(muster());
    for (const QString& name : {verweis, verknuepft + QStringLiteral("/eeprom.bin")}) {
        try {
            SimSpeicher zweiter(name);
            ADD_FAILURE() << "a second user was let in through " << name.toStdString();
        } catch (const SimFehler& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("wird schon von einem anderen Programm benutzt ("), std::string::npos) << text;
            EXPECT_NE(text.find(", Prozess " + std::to_string(::getpid()) + ")"), std::string::npos) << text;
        }
    }
    // The lock name is derived from the resolved target, so every path to eeprom.bin shares the
    // single lock pfad plus ".lock".
    EXPECT_EQ(SimSpeicher::sperrdatei(verweis), pfad + QStringLiteral(".lock"));
    port.reset();

    // Saved through the link, the file it names changes and the link stays.
    {
        SimSpeicher durchVerweis(verweis);
        EXPECT_TRUE(QFile::exists(pfad + QStringLiteral(".lock")));
        EXPECT_FALSE(QFile::exists(verweis + QStringLiteral(".lock")));
        // The empty-braced buffer is saved as 32768 zero bytes, as the check below shows.
        durchVerweis.speichere({});
    }
    EXPECT_EQ(liesDatei(pfad), QByteArray(Eeprom24c256::Groesse, '\0'));
    // The save writes through the link to its target and leaves the link itself in place.
    EXPECT_EQ(QFile::symLinkTarget(verweis), pfad);
}

// The link's target is relative and does not exist yet; opening creates eeprom.bin beside it as an
// erased device.
TEST_F(SimSpeicherDatei, DanglingLinkCreatesTheFileItNames)
{
    const QString verweis = ordner.filePath(QStringLiteral("verweis.bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("eeprom.bin"), verweis));
    { SimSpeicher speicher(verweis); }
    EXPECT_EQ(liesDatei(pfad), QByteArray(Eeprom24c256::Groesse, '\xFF'));
    EXPECT_EQ(QFile::symLinkTarget(verweis), pfad);
}

// Only names of the exact form "." plus the file's name plus ".varnok-" plus 16 lowercase hex
// digits are removed. Each near miss in bleibt differs in one way: a non-hex letter, a 17th digit,
// another base name, no leading dot, or no base name at all.
TEST_F(SimSpeicherDatei, WhatAKilledSaveLeftIsRemovedNothingElse)
{
    schreibeDatei(pfad, muster());
    const char* weg[] = {".eeprom.bin.varnok-0123456789abcdef", ".eeprom.bin.varnok-fedcba9876543210"};
    const char* bleibt[] = {".eeprom.bin.varnok-0123456789abcdeg", ".eeprom.bin.varnok-0123456789abcdef0",
                            ".anders.bin.varnok-0123456789abcdef", "eeprom.bin.a1B2c3", ".varnok-0123456789abcdef"};
    for (const char* name : weg)
        schreibeDatei(ordner.filePath(QLatin1String(name)), QByteArray(Eeprom24c256::Groesse, 'x'));
    for (const char* name : bleibt)
        schreibeDatei(ordner.filePath(QLatin1String(name)), "eigen");
    oeffne();
    for (const char* name : weg)
        EXPECT_FALSE(QFile::exists(ordner.filePath(QLatin1String(name)))) << name;
    for (const char* name : bleibt)
        EXPECT_EQ(liesDatei(ordner.filePath(QLatin1String(name))), "eigen") << name;
    // The leftovers of the killed save are deleted, never used: the file keeps its own bytes.
    EXPECT_EQ(liesDatei(pfad), muster());
}

// The lock belongs to user 65534 and no program holds it. It is not taken over; instead the
// message gives the owner's name, or "Nr. 65534" when getpwuid has no entry for that id.
TEST_F(SimSpeicherDatei, StaleLockOfAnotherUserIsNamedWithTheWayOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString sperre = pfad + QStringLiteral(".lock");
    const QByteArray inhalt = "4711\nvarnok-cli\nanderswo\n";
    schreibeDatei(sperre, inhalt);
    ASSERT_EQ(::chown(QFile::encodeName(sperre).constData(), 65534, 65534), 0);
    const passwd* niemand = ::getpwuid(65534);
    const std::string wer = niemand ? niemand->pw_name : "Nr. 65534";
    try {
        SimSpeicher speicher(pfad);
        FAIL() << "another user's lock was taken over";
    } catch (const SimFehler& e) {
        // Program name and process id come from the first two lines of the lock file; its third
        // line does not appear in the text.
        EXPECT_EQ(std::string(e.what()),
                  "Simulator-Datei " + pfad.toStdString() + ": die Sperrdatei " + sperre.toStdString() +
                      " stammt von Benutzer " + wer +
                      " (varnok-cli, Prozess 4711), aber kein Programm hält sie mehr; es wurde wohl abgebrochen. "
                      "Benutzt kein Programm die Datei mehr, die Sperrdatei löschen (rm '" +
                      sperre.toStdString() + "') und es noch einmal versuchen");
    }
    // Refused before anything is touched: the lock keeps its bytes and no data file is created.
    EXPECT_EQ(liesDatei(sperre), inhalt);
    EXPECT_FALSE(QFile::exists(pfad));
}

// Two bytes at 0x2345, the 5 ms write cycle waited out, then saved. Reading 0x2344 to 0x2347 after
// a reopen shows they landed with their neighbours unchanged.
TEST_F(SimSpeicherDatei, WrittenBytesOutliveTheRun)
{
    oeffne(muster());
    bus->schreibe(0x2345, {0xA5, 0x5A});
    uhr.vorstellen(microseconds(5000));
    port->sichere();
    auto erwartet = muster();
    erwartet[0x2345] = '\xA5';
    erwartet[0x2346] = '\x5A';
    EXPECT_EQ(liesDatei(pfad), erwartet);

    port.reset();
    oeffne();
    EXPECT_EQ(bus->liesAb(0x2344, 4),
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(erwartet[0x2344]), 0xA5, 0x5A,
                                         static_cast<std::uint8_t>(erwartet[0x2347])}));
}

// The byte is still inside its write cycle, so sichere leaves the file as it was; destroying the
// port ends the cycle and saves it at address 7.
TEST_F(SimSpeicherDatei, SaveWaitsForTheWriteCycleUnlessTheRunEnds)
{
    oeffne(muster());
    bus->schreibe(0x0007, {0x42});
    port->sichere();  // the cycle is still running: nothing to save yet
    EXPECT_EQ(liesDatei(pfad), muster());

    // At the end of the run the device finishes on its own.
    port.reset();
    EXPECT_EQ(static_cast<std::uint8_t>(liesDatei(pfad)[7]), 0x42);
}

// Its folder is removed after the open, so the next save must fail with the path in the message.
// The port.reset that follows must not throw: an exception escaping a destructor would end the
// whole test program.
TEST_F(SimSpeicherDatei, SaveFailureIsReportedAndTheDestructorStaysQuiet)
{
    const QString unter = ordner.filePath(QStringLiteral("unter"));
    ASSERT_TRUE(QDir().mkdir(unter));
    pfad = unter + QStringLiteral("/eeprom.bin");
    oeffne();
    bus->schreibe(0x0000, {0x00});
    uhr.vorstellen(microseconds(5000));
    ASSERT_TRUE(QDir(unter).removeRecursively());

    try {
        port->sichere();
        FAIL() << "no error";
    } catch (const SimFehler& e) {
        EXPECT_NE(std::string(e.what()).find(pfad.toStdString()), std::string::npos) << e.what();
    }
    port.reset();
}

// One way a path can be bad, with the text that the refusal must contain.
struct Kaputt {
    const char* name;
    // Prepares the bad place in `ordner` and returns the path to open.
    std::function<QString(const QString& ordner)> mache;
    const char* grund;  // part of the message
    // Taken away after the file's content is noted; root ignores them.
    std::optional<QFileDevice::Permissions> rechte;
};

// Writes eeprom.bin in the folder with the given bytes and returns its path.
QString mitInhalt(const QString& ordner, const QByteArray& inhalt)
{
    const QString p = ordner + QStringLiteral("/eeprom.bin");
    schreibeDatei(p, inhalt);
    return p;
}

// Makes a named pipe at the path and returns the path; a failing mkfifo is not detected here.
QString fifo(const QString& pfad)
{
    ::mkfifo(QFile::encodeName(pfad).constData(), 0644);
    return pfad;
}

// A file of someone else's beside the lock, that must keep its bytes.
QString opfer(const QString& sperre)
{
    // The victim lies beside the lock, so the folder snapshot shows whether its bytes or its link
    // count changed.
    const QString p = QFileInfo(sperre).absolutePath() + QStringLiteral("/opfer.txt");
    schreibeDatei(p, "wichtig\n");
    return p;
}

// Lets the case build something at eeprom.bin.lock; the returned data path may not exist.
QString mitSperre(const QString& ordner, const std::function<void(const QString&)>& mache)
{
    const QString p = ordner + QStringLiteral("/eeprom.bin");
    mache(p + QStringLiteral(".lock"));
    return p;
}

// Each entry of the folder with what it is: a link's target, a file's bytes,
// else its kind. FIFOs are never opened.
std::map<QString, QByteArray> bestand(const QString& ordner)
{
    std::map<QString, QByteArray> ergebnis;
    const QDir dir(ordner);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString p = dir.filePath(name);
        // lstat does not follow links, so a link is recorded by its target and the file behind it
        // is never read through it.
        struct stat st {};
        ::lstat(QFile::encodeName(p).constData(), &st);
        // The link count of regular files is part of the record, so a hard link added or removed
        // shows up. Other kinds are recorded only by their mode, since opening a FIFO to read it
        // would block.
        if (S_ISLNK(st.st_mode))
            ergebnis[name] = "-> " + QFile::encodeName(QFile::symLinkTarget(p));
        else if (S_ISREG(st.st_mode))
            ergebnis[name] = liesDatei(p) + " links " + QByteArray::number(static_cast<qulonglong>(st.st_nlink));
        else
            ergebnis[name] = "mode " + QByteArray::number(st.st_mode, 8);
    }
    return ergebnis;
}

// Each case builds its bad place in a fresh temporary folder and must be refused with grund in the
// text.
const Kaputt KaputtFaelle[] = {
    {"zu_klein", [](const QString& o) { return mitInhalt(o, QByteArray(100, 'x')); },
     "falsche Größe (100 Bytes statt 32768)", {}},
    {"leer", [](const QString& o) { return mitInhalt(o, QByteArray()); },
     "falsche Größe (0 Bytes statt 32768)", {}},
    {"zu_gross", [](const QString& o) { return mitInhalt(o, QByteArray(32769, 'x')); },
     "falsche Größe (32769 Bytes statt 32768)", {}},
    // The size is refused before the lock is looked at.
    {"zu_klein_mit_fremder_sperre",
     [](const QString& o) {
         mitInhalt(o, QByteArray(100, 'x'));
         return mitSperre(o, [](const QString& s) { fifo(s); });
     },
     "falsche Größe (100 Bytes statt 32768)", {}},
    // Files the kernel makes up: no lock is tried beside them.
    {"speicher_eines_prozesses", [](const QString&) { return QStringLiteral("/proc/self/mem"); },
     "wo der Kernel seine Daten als Dateien zeigt", {}},
    {"neu_unter_proc", [](const QString&) { return QStringLiteral("/proc/varnok-eeprom.bin"); },
     "liegt in /proc, wo der Kernel", {}},
    {"ordner",
     [](const QString& o) {
         QDir(o).mkdir(QStringLiteral("ein_ordner"));
         return o + QStringLiteral("/ein_ordner");
     },
     "ist ein Ordner", {}},
    {"ordner_fehlt", [](const QString& o) { return o + QStringLiteral("/fehlt/eeprom.bin"); },
     "existiert nicht", {}},
    {"unter_einer_datei",
     [](const QString& o) {
         return mitInhalt(o, QByteArray(10, 'x')) + QStringLiteral("/eeprom.bin");
     },
     "ist kein Ordner", {}},
    {"fifo", [](const QString& o) { return fifo(o + QStringLiteral("/eeprom.bin")); },
     "ist keine gewöhnliche Datei", {}},
    {"verweise_im_kreis",
     [](const QString& o) {
         // The two relative links name each other, so resolving eeprom.bin never ends.
         QFile::link(QStringLiteral("zwei.bin"), o + QStringLiteral("/eeprom.bin"));
         QFile::link(QStringLiteral("eeprom.bin"), o + QStringLiteral("/zwei.bin"));
         return o + QStringLiteral("/eeprom.bin");
     },
     "die symbolischen Verweise führen im Kreis", {}},
    {"harter_verweis",
     [](const QString& o) {
         // A second name for the same file, raising its link count to 2.
         const QString p = mitInhalt(o, muster());
         ::link(QFile::encodeName(p).constData(), QFile::encodeName(o + QStringLiteral("/zwei.bin")).constData());
         return p;
     },
     "hat 2 Namen (harte Verweise)", {}},
    // The lock is never followed, truncated or taken from a file not its own.
    {"sperre_verweist_auf_fremde_datei",
     [](const QString& o) { return mitSperre(o, [](const QString& s) { QFile::link(opfer(s), s); }); },
     "ist ein symbolischer Verweis, keine Sperrdatei von Varnok", {}},
    {"sperre_verweist_ins_leere",
     [](const QString& o) {
         // Following this lock would create a file named by the link; the folder check proves none
         // appears.
         return mitSperre(o, [](const QString& s) { QFile::link(s + QStringLiteral(".neu"), s); });
     },
     "ist ein symbolischer Verweis", {}},
    {"sperre_ist_harter_verweis",
     [](const QString& o) {
         // The lock shares its data with the victim, so truncating it would destroy the victim's
         // bytes.
         return mitSperre(o, [](const QString& s) {
             ::link(QFile::encodeName(opfer(s)).constData(), QFile::encodeName(s).constData());
         });
     },
     "ist eine Datei mit weiteren Namen (harten Verweisen)", {}},
    {"sperre_ist_fifo", [](const QString& o) { return mitSperre(o, [](const QString& s) { fifo(s); }); },
     "ist eine FIFO", {}},
    {"sperre_ist_ordner", [](const QString& o) { return mitSperre(o, [](const QString& s) { QDir().mkdir(s); }); },
     "ist ein Ordner", {}},
    {"nicht_lesbar", [](const QString& o) { return mitInhalt(o, muster()); },
     "kann nicht gelesen werden, Zugriff verweigert", QFileDevice::WriteOwner},
    {"nicht_schreibbar", [](const QString& o) { return mitInhalt(o, muster()); },
     "kann nicht geschrieben werden, Zugriff verweigert", QFileDevice::ReadOwner},
};

// Not built on SimUmgebung: each case sets up its own folder, clock and port.
class SimSpeicherKaputt : public ::testing::TestWithParam<Kaputt> {};

// The case name becomes the test's name, so each name may use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, SimSpeicherKaputt, ::testing::ValuesIn(KaputtFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SimSpeicherKaputt, ClearMessageAndTheFileStaysAsItWas)
{
    const Kaputt& f = GetParam();
    // Root passes the permission checks, so those cases can't be refused there.
    if (f.rechte && geteuid() == 0)
        GTEST_SKIP() << "root may read and write every file";
    QTemporaryDir ordner;
    const QString pfad = f.mache(ordner.path());
    // The snapshot is taken before read access is removed, since reading the file afterwards would
    // fail.
    const auto vorher = bestand(ordner.path());
    if (f.rechte)
        QFile::setPermissions(pfad, *f.rechte);
    KunstUhr uhr;

    try {
        SimEepromPort port(uhr, pfad);
        FAIL() << "no error";
    } catch (const SimFehler& e) {
        const std::string text = e.what();
        // rfind from position 0 matches only at the start, so this checks that the text begins
        // with the file prefix.
        EXPECT_EQ(text.rfind("Simulator-Datei " + pfad.toStdString() + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(f.grund), std::string::npos) << text;
    }
    // Nothing changed, nothing left behind beside it, no link followed.
    if (f.rechte)
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Permissions are given back first, so the snapshot can read the file again.
    EXPECT_EQ(bestand(ordner.path()), vorher);
}

}  // namespace
}  // namespace varnok::test
