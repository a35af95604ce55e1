// varnok-cli's options, the choice of the command from the table, and its
// exit status.
#include "kommandozeile/kommandozeile.h"

#include <QCommandLineParser>
#include <iostream>
#include <unistd.h>

#include "kommandozeile/befehlstabelle.h"
#include "kommandozeile/lauf.h"
#include "kommandozeile/optionen.h"
#include "datei/echtedateischicht.h"

namespace {

// Keins wants nothing after the command name, Liste exactly one argument, Freiwillig at most one;
// a row whose -o is Noetig also needs a non-empty -o value.
bool aufrufPasst(const Kommando& kommando, const QStringList& positionen, const QString& ausgabe)
{
    // The first positional is the command itself, so "read x" counts one argument.
    const auto argumente = positionen.size() - 1;
    const bool argumentPasst = kommando.argument == Kommando::Argument::Keins  ? argumente == 0
                               : kommando.argument == Kommando::Argument::Liste ? argumente == 1
                                                                                : argumente <= 1;
    return argumentPasst && (kommando.ausgabe != Kommando::Ausgabe::Noetig || !ausgabe.isEmpty());
}

// The Kommandolauf is made before the checks, so a refused option or a wrong argument count is
// already reported with the command's own failure status.
int fuehreAus(CliUmgebung& umgebung, const QCommandLineParser& parser, const Geraetewahl& wahl)
{
    const QStringList positionen = parser.positionalArguments();
    const QString befehl = positionen.value(0);
    if (befehl.isEmpty()) {
        umgebung.fehler << "Aufruf: varnok-cli BEFEHL ... (siehe --help)\n";
        return 1;
    }
    const Kommando* kommando = findeKommando(befehl);
    if (!kommando) {
        umgebung.fehler << "Unbekannter Befehl \"" << befehl.toStdString() << "\"; möglich sind "
                        << kommandoNamen("und") << ".\n";
        return 1;
    }
    Kommandolauf lauf(umgebung, parser, wahl, *kommando);
    if (const std::string unpassend = unpassendeOption(*kommando, parser); !unpassend.empty())
        return lauf.meldeFehler(unpassend);
    if (!aufrufPasst(*kommando, positionen, lauf.ausgabe()))
        return lauf.falscherAufruf();
    // value(1) is empty when no argument was given, which a body with an optional argument takes
    // as none.
    return kommando->koerper(lauf, positionen.value(1));
}

}  // namespace

int varnokCli(const QStringList& argumente, CliUmgebung& umgebung)
{
    QCommandLineParser parser;
    // The command block comes from the same rows dispatch uses, so --help cannot list a command
    // that does not run.
    parser.setApplicationDescription(
        QStringLiteral("Varnok überträgt die Relaisliste in das serielle EEPROM.\n\n") +
        QString::fromStdString(kommandoHilfe()) +
        QStringLiteral("\nLISTE - liest die Standardeingabe, -o - schreibt auf die Standardausgabe."));
    // Not addHelpOption: its --help-all would promise Qt options this
    // program does not have.
    const QCommandLineOption hilfe({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Zeigt Hilfe zu den Kommandozeilenoptionen an."));
    parser.addOption(hilfe);
    const QCommandLineOption version = parser.addVersionOption();
    Geraetewahl wahl;
    wahl.fuegeHinzu(parser);
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("Zieldatei für read und dump."),
                      QStringLiteral("DATEI")});
    parser.addOption({QStringLiteral("fast"),
                      QStringLiteral("write: seitenweise schreiben, nur die geänderten Seiten, und danach prüfen.")});
    parser.addOption({QStringLiteral("all"),
                      QStringLiteral("write --fast: jede Seite schreiben, auch unveränderte.")});
    parser.addOption({QStringLiteral("utf8"),
                      QStringLiteral("read -o: die Liste als UTF-8 speichern statt als Windows-1252.")});
    parser.addPositionalArgument(QStringLiteral("BEFEHL"),
                                 QString::fromStdString(kommandoNamen("oder")) + QStringLiteral(", wie unter „Befehle“"),
                                 QStringLiteral("BEFEHL [LISTE]"));

    const bool verstanden = parser.parse(argumente);
    // Looked up before the parse result is checked, so that even a parse error exits with the
    // named command's failure status, 2 for diff; an unknown or missing command gives 1.
    const Kommando* kommando = findeKommando(parser.positionalArguments().value(0));
    const int fehlschlag = kommando ? kommando->fehlschlag : 1;
    if (!verstanden) {
        umgebung.fehler << parser.errorText().toStdString() << "\n";
        return fehlschlag;
    }
    int code = 0;
    if (parser.isSet(hilfe))
        umgebung.aus << parser.helpText().toStdString();
    else if (parser.isSet(version))
        umgebung.aus << "varnok-cli 1.0\n";
    else
        code = fuehreAus(umgebung, parser, wahl);
    // A script must not take lost output (a full disk, a closed pipe) for a result.
    umgebung.aus.flush();
    // When the stream has failed after flushing, any result other than the failure status is
    // replaced by it with its own message; for diff, a "different" 1 whose output was lost becomes
    // 2.
    if (umgebung.aus || code == fehlschlag)
        return code;
    umgebung.fehler << AusgabeVerloren << "\n";
    return fehlschlag;
}

int varnokCli(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr)
{
    varnok::EchteDateischicht dateien;
    // Progress goes to stderr only when stderr is a terminal; zugang and simDatei stay null and
    // empty so the real hardware is used.
    CliUmgebung umgebung{std::cout, std::cerr,          ::isatty(STDERR_FILENO) == 1, uhr, dateien,
                         varnok::standardeingabe, nullptr, QString()};
    // Set after the braces, which stop before this member; on a terminal, printed entries get
    // their control characters escaped.
    umgebung.ausIstTerminal = ::isatty(STDOUT_FILENO) == 1;
    return varnokCli(argumente, umgebung);
}
