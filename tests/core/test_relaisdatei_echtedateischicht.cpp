#include "image/echtedateischicht.h"

#include <gtest/gtest.h>

#include "image/iofehler.h"
#include "image/laden.h"
#include "image/speichern.h"
#include "image_testdateischicht.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {
namespace {

class EchteDateien : public ::testing::Test {
protected:
    std::string pfad(const std::string& name) const { return ordner.path().toStdString() + "/" + name; }

    void schreibe(const std::string& name, const std::string& inhalt) const
    {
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
        try {
            f();
        } catch (const IoFehler& e) {
            return e.code();
        }
        return 0;
    }

    int ladeCode(const std::string& name)
    {
        return fehlercode([&] { ladeRelaisliste(dateien, name, puffer, liste); });
    }

    int speicherCode(const std::string& name, const std::vector<std::string>& zeilen)
    {
        return fehlercode([&] { speichereRelaisliste(dateien, name, zeilen); });
    }

    static bool alsRoot() { return ::geteuid() == 0; }

    QTemporaryDir ordner;
    EchteDateischicht dateien;
    Puffer puffer = test::geleert();
    ListenSammler liste;
    const std::vector<std::string> neu = {"NEU    / neu                 "};
};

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

TEST_F(EchteDateien, OhneLeserechtZugriffVerweigert)
{
    if (alsRoot())
        GTEST_SKIP() << "root reads everything; the fake file layer covers this";
    schreibe("geheim.csv", "x;y");
    ASSERT_EQ(::chmod(pfad("geheim.csv").c_str(), 0), 0);
    EXPECT_EQ(ladeCode(pfad("geheim.csv")), IoZugriffVerweigert);
}

TEST_F(EchteDateien, SpeichernErsetztDieDateiOhneReste)
{
    schreibe("liste.csv", "alt;alt\r\nalt2;x\r\n");
    EXPECT_EQ(speicherCode(pfad("liste"), neu), 0);
    EXPECT_EQ(inhalt("liste.csv"), "NEU   ;neu\r\n");
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{"liste.csv"});
}

TEST_F(EchteDateien, SpeichernScheitertMitCode)
{
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner.csv"));
    schreibe("datei", "bleibt");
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
    ASSERT_EQ(::chmod(ordner.path().toLocal8Bit().constData(), 0555), 0);
    EXPECT_EQ(speicherCode(pfad("liste.csv"), neu), IoZugriffVerweigert);
    ::chmod(ordner.path().toLocal8Bit().constData(), 0755);
    EXPECT_EQ(inhalt("liste.csv"), "alt;alt\r\n");
}

// A file size limit makes writes fail the way a full disk does.
TEST_F(EchteDateien, GescheitertesSchreibenLaesstDieAlteDateiUnberuehrt)
{
    schreibe("liste.csv", "alt;alt\r\n");
    std::vector<std::string> viele(2000, "DB0XY  / Nordhafen           ");

    rlimit vorher{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = vorher;
    klein.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    const int code = speicherCode(pfad("liste.csv"), viele);
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal);

    EXPECT_EQ(code, IoPlatteVoll);
    EXPECT_EQ(inhalt("liste.csv"), "alt;alt\r\n");
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{"liste.csv"});
}

}  // namespace
}  // namespace varnok
