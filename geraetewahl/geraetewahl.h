#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "adapter/adaptersuche.h"
#include "geraet/geraet.h"
#include "bus/takt.h"

// The options both programs share for choosing the device, and opening it.
class Geraetewahl
{
public:
    using UhrFabrik = std::function<std::unique_ptr<varnok::Uhr>()>;

    void fuegeHinzu(QCommandLineParser& parser) const;

    struct Ergebnis {
        std::unique_ptr<varnok::Geraet> geraet;  // null when it could not be opened
        std::string text;                        // the device chosen, as --device writes it
        QString fehler;                          // why not, for the user
    };

    // The device when --device is not given: the remembered one where it is
    // there, else the one device found of the kinds that are taken when
    // single (Geraeteart::einzelnSelbst), else the remembered one all the
    // same (its opening then says what is missing), else the table's default.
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

    static QString geraetHilfe();
    QCommandLineOption device_{QStringLiteral("device"), geraetHilfe(), QStringLiteral("GERÄT")};
    QCommandLineOption trace_{QStringLiteral("trace"), spurHilfe(), QStringLiteral("DATEI.vcd")};
    QCommandLineOption takt_{QStringLiteral("takt"), taktHilfe(), QStringLiteral("TAKT")};
};
