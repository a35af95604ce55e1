#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "adapter/adaptersuche.h"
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
        std::string text;                        // the device chosen, as --device writes it
        QString fehler;                          // why not, for the user
        bool schwer = false;                     // the program can't sensibly go on
    };

    // The device when --device is not given: the remembered one where it is
    // there, else a single CH341A plugged in, else the remembered one all the
    // same (its opening then says what is missing), else the parallel port.
    // Kernel I2C adapters are never taken by themselves: a PC's SMBus holds
    // the memory modules' EEPROMs.
    static std::string ohneAngabe(const std::vector<varnok::Fund>& funde, const std::string& gemerkt);

    // --device, or the choice without it. A --device that does not parse, a
    // simulator file or a trace file that can't be used: `schwer`. Real
    // hardware that can't be opened, or any device not named by --device:
    // not, so the window still starts and says why.
    Ergebnis oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr,
                    const varnok::Hardwarezugang& zugang = varnok::Hardwarezugang::echt(),
                    const std::string& gemerkt = {}) const;

    // Opens the device `text` names.
    static Ergebnis oeffne(const std::string& text, const varnok::Geraet::Wunsch& wunsch, const UhrFabrik& uhr,
                           const varnok::Hardwarezugang& zugang);

    // The simulator's file that the window and `varnok-cli adapter` offer.
    static QString standardSimDatei();

private:
    QCommandLineOption device_{QStringLiteral("device"),
                               QStringLiteral("Das Gerät: %1. Ohne --device: ein einzelner eingesteckter CH341A, "
                                              "sonst %2; das Fenster nimmt zuerst den zuletzt im Menü Adapter "
                                              "gewählten.")
                                   .arg(QString::fromStdString(varnok::geraeteartenListe()),
                                        QLatin1String(StandardGeraet)),
                               QStringLiteral("DEVICE")};
    QCommandLineOption trace_{QStringLiteral("trace"),
                              QStringLiteral("Zeichnet den Bus als VCD-Datei auf (für PulseView oder GTKWave)."),
                              QStringLiteral("FILE.vcd")};
    static QString taktHilfe();
    QCommandLineOption takt_{QStringLiteral("takt"), taktHilfe(), QStringLiteral("TAKT")};
};
