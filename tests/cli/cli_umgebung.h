#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kommandozeile/kommandozeile.h"
#include "doubles/hw_fakesystem.h"
#include "doubles/ch341emulator.h"
#include "doubles/kunstuhr.h"
#include "datei/echtedateischicht.h"

namespace varnok::test {

// Standard input of a test run: given bytes, then its end.
class TextQuelle final : public Lesequelle {
public:
    explicit TextQuelle(std::string inhalt) : inhalt_(std::move(inhalt)) {}
    std::size_t lies(char* ziel, std::size_t max) override
    {
        const std::size_t n = std::min(max, inhalt_.size() - pos_);
        std::memcpy(ziel, inhalt_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::string inhalt_;
    std::size_t pos_ = 0;
};

// Runs varnok-cli in a fresh folder with the simulated EEPROM on the test
// clock, on a machine of its own: no adapter but those a test plugs in. USB
// is the real libusb over emulated buses; a test plugs its boards in before
// its first command, since libusb reads the buses at its start.
class CliTest : public ::testing::Test {
protected:
    struct Lauf {
        int code;
        std::string aus;
        std::string fehler;
    };

    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        // No device node opens unless a test says so.
        system.sonst["open"] = -ENOENT;
        // The backups of every write land in the test's folder, never in a home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(ordner.path()));
        qunsetenv("VARNOK_SICHERUNGEN");
    }

    // Standard output on a full disk: nothing written takes.
    struct VolleAusgabe final : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
        int sync() override { return -1; }
    };

    Lauf cli(QStringList argumente, bool terminal = false)
    {
        std::ostringstream aus, fehler;
        VolleAusgabe volle;
        std::ostream vollesAus(&volle);
        CliUmgebung umgebung{ausgabeVoll ? vollesAus : aus,
                             fehler,
                             terminal,
                             [this] { return std::make_unique<UhrVerweis>(uhr); },
                             dateien,
                             [this] { return std::make_unique<TextQuelle>(eingabe); },
                             &zugang,
                             pfad("varnok-eeprom.bin"),
                             [this] { return jetzt = jetzt.addSecs(1); }};
        umgebung.ausIstTerminal = terminal;
        argumente.prepend(QStringLiteral("varnok-cli"));
        const int code = varnokCli(argumente, umgebung);
        return {code, aus.str(), fehler.str()};
    }

    // A device image whose neighbouring bytes differ.
    static QByteArray muster(int faktor, int summand)
    {
        QByteArray inhalt(32768, '\0');
        for (int i = 0; i < inhalt.size(); ++i)
            inhalt[i] = static_cast<char>(i * faktor + summand);
        return inhalt;
    }

    // A text's lines, without their ends.
    static std::vector<std::string> zeilenVon(const std::string& text)
    {
        std::vector<std::string> zeilen;
        std::istringstream stapel(text);
        for (std::string zeile; std::getline(stapel, zeile);)
            zeilen.push_back(zeile);
        return zeilen;
    }

    QString pfad(const char* name) const { return ordner.filePath(QString::fromLatin1(name)); }
    std::string pfadBytes(const char* name) const { return QFile::encodeName(pfad(name)).toStdString(); }
    QString sim() const { return QStringLiteral("sim:") + pfad("eeprom.bin"); }

    void schreibe(const char* name, const QByteArray& inhalt)
    {
        QFile datei(pfad(name));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        ASSERT_EQ(datei.write(inhalt), inhalt.size());
    }

    QByteArray lies(const QString& datei) const
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir ordner;
    EchteDateischicht dateien;
    std::string eingabe;  // standard input
    bool ausgabeVoll = false;  // standard output fails, as on a full disk
    KunstUhr uhr;
    QDateTime jetzt{QDate(2026, 3, 1), QTime(12, 0)};  // the backups' clock: a second on for each
    FakeSystem system;
    UsbdevfsBusse busse{&uhr};
    std::unique_ptr<Usb> usb = Usb::neu();
    Hardwarezugang zugang{system, *usb};
};

}  // namespace varnok::test
