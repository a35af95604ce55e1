#pragma once

#include <QCommandLineParser>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kommandozeile/befehlstabelle.h"
#include "geraetewahl/geraetewahl.h"
#include "image/puffer.h"
#include "kommandozeile/kommandozeile.h"

namespace varnok {
class Eeprom;
class IoFehler;
class ListenSammler;
}

inline const char* const AusgabeVerloren = "Standardausgabe: lässt sich nicht schreiben.";

// What every command of varnok-cli shares: its surroundings, the command
// line as parsed, messages, loading a list, and the device with its trace.
class Kommandolauf
{
public:
    Kommandolauf(CliUmgebung& umgebung, const QCommandLineParser& parser, const Geraetewahl& wahl,
                 const Kommando& kommando)
        : u_(umgebung), parser_(parser), wahl_(wahl), kommando_(kommando)
    {
    }

    CliUmgebung& umgebung() { return u_; }
    std::ostream& aus() { return u_.aus; }
    bool option(const char* name) const { return parser_.isSet(QString::fromLatin1(name)); }
    QString ausgabe() const { return parser_.value(QStringLiteral("o")); }
    varnok::Hardwarezugang zugang() const;

    // The command's exit status for a failure.
    int fehlschlag() const { return kommando_.fehlschlag; }
    // The message on stderr; returns fehlschlag().
    int meldeFehler(const std::string& text);
    // "liste.csv: Datei nicht gefunden." as every tool names its file.
    int meldeDateifehler(const std::string& datei, const varnok::IoFehler& fehler);
    // "Aufruf: varnok-cli write [--fast [--all]] LISTE (siehe --help)".
    int falscherAufruf();
    // `inhalt` to standard output, for "-o -".
    int gibAus(std::string_view inhalt);
    // A line for standard output; on a terminal its control characters are
    // shown as \x1b and the like, so that a list or a device can't drive it.
    std::string zeigbar(const std::string& zeile) const;
    void druckeZeilen(const std::vector<std::string>& zeilen);

    // Loads as the window's command does; false after reporting a refusal.
    bool lade(const QString& liste, varnok::Puffer& bild, varnok::ListenSammler& sammler);
    // A loaded list and the device to take it to.
    struct Auftrag {
        std::unique_ptr<varnok::Puffer> bild;
        int m = 0;
        varnok::Eeprom* eeprom = nullptr;
    };
    bool ladeMitGeraet(const QString& liste, Auftrag& auftrag);
    // The device, opened on first use; null after reporting why not.
    varnok::Eeprom* geraet();
    // The --device text of the device opened.
    const std::string& geraeteText() const { return geraeteText_; }
    // The whole device as the read-back takes it; null after reporting a failure.
    std::unique_ptr<varnok::Puffer> liesGeraet(const varnok::Puffer* erwartet = nullptr);
    // After a bus command: the trace complete? false after reporting.
    bool spurGeschrieben();

    static std::string name(const QString& pfad);
    static bool standard(const QString& pfad) { return pfad == QLatin1String("-"); }
    static std::string dateiName(const QString& pfad) { return standard(pfad) ? "Standardeingabe" : name(pfad); }

private:
    CliUmgebung& u_;
    const QCommandLineParser& parser_;
    const Geraetewahl& wahl_;
    const Kommando& kommando_;
    std::unique_ptr<varnok::Geraet> geraet_;
    std::string geraeteText_;
};

// The files of the command that a bus trace must not land on: its list and
// its output by the names it reads and writes them (the ".csv" rule), and
// standard input and output where a shell redirected them to a file.
QStringList spurNachbarn(const QCommandLineParser& parser, varnok::Dateischicht& dateien);
