#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <sstream>

#include "app/kommandozeile.h"
#include "core/hw_fakesystem.h"
#include "doubles/ch341emulator.h"
#include "doubles/kunstuhr.h"
#include "image/echtedateischicht.h"

namespace varnok::test {

// Runs varnok-cli in a fresh folder with the simulated EEPROM on the test
// clock, on a machine of its own: no adapter but those a test plugs in.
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
    }

    Lauf cli(QStringList argumente, bool terminal = false)
    {
        std::ostringstream aus, fehler;
        CliUmgebung umgebung{aus,     fehler, terminal, [this] { return std::make_unique<UhrVerweis>(uhr); },
                             dateien, &zugang, pfad("varnok-eeprom.bin")};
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

    QString pfad(const char* name) const { return ordner.filePath(QString::fromLatin1(name)); }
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
    KunstUhr uhr;
    FakeSystem system;
    EmulierterUsb usb;
    Hardwarezugang zugang{system, usb};
};

}  // namespace varnok::test
