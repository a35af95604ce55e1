#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <memory>

#include "i2c/geraet.h"

// The options both programs share for choosing the device, and opening it.
class Geraetewahl
{
public:
    using UhrFabrik = std::function<std::unique_ptr<varnok::Uhr>()>;

    static constexpr const char* StandardGeraet = "parport:/dev/parport0";

    void fuegeHinzu(QCommandLineParser& parser) const;

    struct Ergebnis {
        std::unique_ptr<varnok::Geraet> geraet;  // null when it could not be opened
        QString fehler;                          // why not, for the user
        bool schwer = false;                     // the program can't sensibly go on
    };

    // A --device that does not parse, a simulator file or a trace file that
    // can't be used: `schwer`. Real hardware that can't be opened: not, so
    // the window still starts and says why.
    Ergebnis oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr) const;

private:
    QCommandLineOption device_{QStringLiteral("device"),
                               QStringLiteral("Das Gerät: sim:DATEI (simuliertes EEPROM in DATEI), none (Adapter "
                                              "ohne EEPROM), parport:/dev/parportN, ioport:0x378 oder "
                                              "i2c:/dev/i2c-N. Vorgabe: %1.")
                                   .arg(QLatin1String(StandardGeraet)),
                               QStringLiteral("GERÄT"), QLatin1String(StandardGeraet)};
    QCommandLineOption trace_{QStringLiteral("trace"),
                              QStringLiteral("Zeichnet den Bus als VCD-Datei auf (für PulseView oder GTKWave)."),
                              QStringLiteral("DATEI.vcd")};
};
