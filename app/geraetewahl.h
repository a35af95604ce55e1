#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <memory>

#include "adapter/geraet.h"
#include "bus/takt.h"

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
    };

    // A --device that does not parse, or a device or trace file that can't
    // be used: no device, and `fehler` says why. What then is the caller's
    // choice: the window goes on with lists only, varnok-cli fails.
    Ergebnis oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr) const;

private:
    QCommandLineOption device_{QStringLiteral("device"),
                               QStringLiteral("Das Gerät: %1. Vorgabe: %2.")
                                   .arg(QString::fromStdString(varnok::geraeteartenListe()),
                                        QLatin1String(StandardGeraet)),
                               QStringLiteral("GERÄT"), QLatin1String(StandardGeraet)};
    QCommandLineOption trace_{QStringLiteral("trace"),
                              QStringLiteral("Zeichnet den Bus als VCD-Datei auf (für PulseView oder GTKWave)."),
                              QStringLiteral("DATEI.vcd")};
    static QString taktHilfe();
    QCommandLineOption takt_{QStringLiteral("takt"), taktHilfe(), QStringLiteral("TAKT")};
};
