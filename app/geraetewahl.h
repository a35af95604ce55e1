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
    };

    // The device when --device is not given: the remembered one where it is
    // there, else a single CH341A plugged in, else the remembered one all the
    // same (its opening then says what is missing), else the parallel port.
    // Kernel I2C adapters are never taken by themselves: a PC's SMBus holds
    // the memory modules' EEPROMs.
    static std::string ohneAngabe(const std::vector<varnok::Fund>& funde, const std::string& gemerkt);

    // --device, or the choice without it. A --device that does not parse, or
    // a device or trace file that can't be used: no device, and `fehler` says
    // why. What then is the caller's choice: the window goes on with lists
    // only, varnok-cli fails. `andereDateien`: the command's other files (its
    // list, its output), which a bus trace must not overwrite.
    Ergebnis oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr,
                    const varnok::Hardwarezugang& zugang = varnok::Hardwarezugang::echt(),
                    const std::string& gemerkt = {}, const QStringList& andereDateien = {}) const;

    // Opens the device `text` names.
    static Ergebnis oeffne(const std::string& text, const varnok::Geraet::Wunsch& wunsch, const UhrFabrik& uhr,
                           const varnok::Hardwarezugang& zugang, const QStringList& andereDateien = {});

    // The simulator's file that the window and `varnok-cli adapter` offer.
    static QString standardSimDatei();

    // What --help and the man pages say of --trace and --takt, from the table of kinds.
    static QString spurHilfe();
    static QString taktHilfe();

private:
    // Why the trace would destroy another file of the command, or empty.
    static QString spurKollision(const QString& spur, const varnok::Geraeteangabe& angabe,
                                 const QStringList& andereDateien);

    QCommandLineOption device_{QStringLiteral("device"),
                               QStringLiteral("Das Gerät: %1. Ohne --device: ein einzelner eingesteckter CH341A, "
                                              "sonst %2; das Fenster nimmt zuerst den zuletzt im Menü Adapter "
                                              "gewählten.")
                                   .arg(QString::fromStdString(varnok::geraeteartenListe()),
                                        QLatin1String(StandardGeraet)),
                               QStringLiteral("GERÄT")};
    QCommandLineOption trace_{QStringLiteral("trace"), spurHilfe(), QStringLiteral("DATEI.vcd")};
    QCommandLineOption takt_{QStringLiteral("takt"), taktHilfe(), QStringLiteral("TAKT")};
};
