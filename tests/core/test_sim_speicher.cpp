#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include "doubles/kunstuhr.h"
#include "sim/simspeicher.h"
#include "sim_umgebung.h"

namespace varnok::test {
namespace {

using std::chrono::microseconds;

class SimSpeicherDatei : public SimUmgebung {};

TEST_F(SimSpeicherDatei, MissingFileIsCreatedAsAnErasedDevice)
{
    oeffne();

    EXPECT_EQ(liesDatei(pfad), QByteArray(Eeprom24c256::Groesse, '\xFF'));
    EXPECT_EQ(bus->liesAb(0x4000, 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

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
    bus.reset();
    port.reset();
    EXPECT_NO_THROW(SimSpeicher danach(pfad));
}

TEST_F(SimSpeicherDatei, LeftoverLockFileOfAnyContentBlocksNothing)
{
    const QString sperre = pfad + QStringLiteral(".lock");
    for (const QByteArray& inhalt : {QByteArray(), QByteArray("kaputt\n\xff\x00"), QByteArray("4711\nvarnok\nx\n")}) {
        schreibeDatei(sperre, inhalt);
        EXPECT_NO_THROW(SimSpeicher speicher(pfad)) << inhalt.toStdString();
        EXPECT_FALSE(QFile::exists(sperre)) << "removed when given back";
    }
}

TEST_F(SimSpeicherDatei, KilledHolderLeavesNoLock)
{
    oeffne();
    port.reset();
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // Holds the device, then dies without a word, as under kill -9.
        SimSpeicher halter(pfad);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(QFile::exists(pfad + QStringLiteral(".lock"))) << "the dead holder's file is still there";
    EXPECT_NO_THROW(SimSpeicher danach(pfad));
}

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

struct Kaputt {
    const char* name;
    // Prepares the bad place in `ordner` and returns the path to open.
    std::function<QString(const QString& ordner)> mache;
    const char* grund;  // part of the message
    // Taken away after the file's content is noted; root ignores them.
    std::optional<QFileDevice::Permissions> rechte;
};

QString mitInhalt(const QString& ordner, const QByteArray& inhalt)
{
    const QString p = ordner + QStringLiteral("/eeprom.bin");
    schreibeDatei(p, inhalt);
    return p;
}

const Kaputt KaputtFaelle[] = {
    {"zu_klein", [](const QString& o) { return mitInhalt(o, QByteArray(100, 'x')); },
     "falsche Größe (100 Bytes statt 32768)", {}},
    {"leer", [](const QString& o) { return mitInhalt(o, QByteArray()); },
     "falsche Größe (0 Bytes statt 32768)", {}},
    {"zu_gross", [](const QString& o) { return mitInhalt(o, QByteArray(32769, 'x')); },
     "falsche Größe (32769 Bytes statt 32768)", {}},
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
    {"nicht_lesbar", [](const QString& o) { return mitInhalt(o, muster()); },
     "kann nicht gelesen werden, Zugriff verweigert", QFileDevice::WriteOwner},
    {"nicht_schreibbar", [](const QString& o) { return mitInhalt(o, muster()); },
     "kann nicht geschrieben werden, Zugriff verweigert", QFileDevice::ReadOwner},
};

class SimSpeicherKaputt : public ::testing::TestWithParam<Kaputt> {};

INSTANTIATE_TEST_SUITE_P(Faelle, SimSpeicherKaputt, ::testing::ValuesIn(KaputtFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SimSpeicherKaputt, ClearMessageAndTheFileStaysAsItWas)
{
    const Kaputt& f = GetParam();
    if (f.rechte && geteuid() == 0)
        GTEST_SKIP() << "root may read and write every file";
    QTemporaryDir ordner;
    const QString pfad = f.mache(ordner.path());
    const QByteArray vorher = liesDatei(pfad);
    if (f.rechte)
        QFile::setPermissions(pfad, *f.rechte);
    const auto inhalt = [&] {
        return QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList eintraegeVorher = inhalt();
    KunstUhr uhr;

    try {
        SimEepromPort port(uhr, pfad);
        FAIL() << "no error";
    } catch (const SimFehler& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Simulator-Datei " + pfad.toStdString() + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(f.grund), std::string::npos) << text;
    }
    // Nothing changed, nothing left behind beside it.
    EXPECT_EQ(inhalt(), eintraegeVorher);
    QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(liesDatei(pfad), vorher);
}

}  // namespace
}  // namespace varnok::test
