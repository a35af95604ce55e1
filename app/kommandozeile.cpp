/*
 * Implements varnok-cli: parses the command line, chooses one of seven commands and runs it
 * against a CliUmgebung holding the output streams, file layer, standard input, clock factory and
 * hardware access, so tests can replace each. Befehlszeile opens the device only for commands that
 * use the bus, handing over the command's own files so a bus trace can't overwrite them, and after
 * each bus command closes the trace before it reports success. Errors go to the error stream and
 * become exit status 1, or 2 for diff; a failed flush of standard output at the end is a failure
 * too.
 */
#include "kommandozeile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "bus/busfehler.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/ansi.h"
#include "image/dateiname.h"
#include "image/dekodierung.h"
#include "image/eintragsvergleich.h"
#include "image/echtedateischicht.h"
#include "image/iofehler.h"
#include "image/laden.h"
#include "image/sichtbar.h"
#include "image/speichern.h"

namespace {

// Used both when a write to standard output fails during a command and after the final flush.
constexpr const char* AusgabeVerloren = "Standardausgabe: lässt sich nicht schreiben.";

// Status texts on stderr, overwriting each other, when a person watches.
class TerminalFortschritt final : public varnok::Fortschritt
{
public:
    // `sichtbar` comes from whether stderr is a terminal; when it is not, nothing is written, so
    // logs and pipes get no escape codes.
    TerminalFortschritt(std::ostream& aus, bool sichtbar) : aus_(aus), sichtbar_(sichtbar) {}
    ~TerminalFortschritt() override
    {
        // Ends the line the last status left open, and only when a status was written.
        if (sichtbar_ && geschrieben_)
            aus_ << "\n" << std::flush;
    }
    // Maximum, position and message processing have nothing to do on a terminal.
    void maximum(int) override {}
    void status(const std::string& text) override
    {
        if (!sichtbar_)
            return;
        // "\r" goes back to the start of the line and ESC[K clears to its end, so each status
        // replaces the one before in place.
        aus_ << "\r\033[K" << text << std::flush;
        geschrieben_ = true;
    }
    void position(int) override {}
    void verarbeiteNachrichten() override {}

private:
    std::ostream& aus_;
    bool sichtbar_;
    bool geschrieben_ = false;
};

// Runs one command of varnok-cli; it owns the device it opens, so every EEPROM pointer it hands
// out lives as long as it does.
class Befehlszeile
{
public:
    Befehlszeile(CliUmgebung& umgebung, QCommandLineParser& parser, const Geraetewahl& wahl)
        : u_(umgebung), parser_(parser), wahl_(wahl)
    {
    }

    int fuehreAus();

private:
    int check(const QString& liste);
    int write(const QString& liste, bool schnell, varnok::Seitenwahl wahl);
    int read(const QString& ausgabe, varnok::Kodierung kodierung);
    int dump(const QString& ausgabe);
    int verify(const QString& liste);
    int diff(const QString& liste);
    int adapter();

    // Tests put their own access into the environment; without it the real hardware is used.
    varnok::Hardwarezugang zugang() const
    {
        return u_.zugang ? *u_.zugang : varnok::Hardwarezugang::echt();
    }
    // A loaded list and the device to take it to.
    struct Auftrag {
        std::unique_ptr<varnok::Puffer> bild;
        // The number of lines the list loaded, which the transfer and the comparison take as the
        // entry count.
        int m = 0;
        // Points into geraet_, or is null when opening failed.
        varnok::Eeprom* eeprom = nullptr;
    };

    // Loads as the window's command does; false after reporting a refusal.
    bool lade(const QString& liste, varnok::Puffer& bild, varnok::ListenSammler& sammler);
    bool ladeMitGeraet(const QString& liste, Auftrag& auftrag);
    // The whole device as the read-back takes it; null after reporting a failure.
    std::unique_ptr<varnok::Puffer> liesGeraet();
    varnok::Eeprom* geraet();
    // After a bus command: the trace complete? false after reporting.
    bool spurGeschrieben();
    int meldeFehler(const std::string& text);
    // "liste.csv: Datei nicht gefunden." as every tool names its file.
    int meldeDateifehler(const std::string& datei, const varnok::IoFehler& fehler);
    // `inhalt` to standard output, for "-o -".
    int gibAus(std::string_view inhalt);
    void druckeZeilen(const std::vector<std::string>& zeilen);
    // The path as the bytes the file layer works with; "-" means standard input or output.
    static std::string name(const QString& pfad) { return varnok::nameAlsBytes(pfad); }
    static bool standard(const QString& pfad) { return pfad == QLatin1String("-"); }
    static std::string dateiName(const QString& pfad) { return standard(pfad) ? "Standardeingabe" : name(pfad); }

    CliUmgebung& u_;
    QCommandLineParser& parser_;
    const Geraetewahl& wahl_;
    std::unique_ptr<varnok::Geraet> geraet_;
};

// Returns 1 so callers can return its result directly; diff, whose trouble is 2, returns that
// itself.
int Befehlszeile::meldeFehler(const std::string& text)
{
    u_.fehler << text << "\n";
    return 1;
}

int Befehlszeile::meldeDateifehler(const std::string& datei, const varnok::IoFehler& fehler)
{
    return meldeFehler(datei + ": " + varnok::ioFehlerMeldung(fehler));
}

int Befehlszeile::gibAus(std::string_view inhalt)
{
    // The stream's state after the flush decides: a failed write or flush turns into
    // AusgabeVerloren and status 1.
    u_.aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
    u_.aus.flush();
    return u_.aus ? 0 : meldeFehler(AusgabeVerloren);
}

void Befehlszeile::druckeZeilen(const std::vector<std::string>& zeilen)
{
    // Each line is turned from its stored encoding into text, then through sichtbar, before it is
    // printed.
    for (const auto& zeile : zeilen)
        u_.aus << varnok::sichtbar(varnok::ansiZuText(zeile).toStdString()) << "\n";
}

bool Befehlszeile::lade(const QString& liste, varnok::Puffer& bild, varnok::ListenSammler& sammler)
{
    // The buffer is emptied first, so it never carries an earlier list.
    varnok::leere(bild);
    const std::string datei = dateiName(liste);
    try {
        // "-" reads from the environment's standard input; any other name goes through the file
        // layer.
        const auto ergebnis = standard(liste) ? varnok::ladeRelaisliste(*u_.eingabe(), bild, sammler)
                                              : varnok::ladeRelaisliste(u_.dateien, name(liste), bild, sammler);
        if (ergebnis.ok())
            return true;
        // FILE:LINE: TEXT, as compilers put it, so editors can jump there.
        const std::string zeile = ergebnis.zeile > 0 ? ":" + std::to_string(ergebnis.zeile) : "";
        meldeFehler(datei + zeile + ": " + ergebnis.fehlertext());
    } catch (const varnok::IoFehler& e) {
        meldeDateifehler(datei, e);
    }
    return false;
}

// Opens the device with the command's files passed on, so a trace file can't overwrite them;
// reports a failure and returns null.
varnok::Eeprom* Befehlszeile::geraet()
{
    // The list and the output by the names the command reads and writes
    // (the ".csv" rule; standard input and output where a shell redirected
    // them to a file): a bus trace must not land on any of them.
    const QString eingabe = QStringLiteral("/dev/stdin");
    const QString ausgabe = parser_.value(QStringLiteral("o"));
    QStringList dateien;
    // mid(1) skips the command itself; the rest are list files, "-" standing for standard input.
    for (const auto& liste : parser_.positionalArguments().mid(1))
        dateien << (standard(liste) ? eingabe : liste);
    if (!ausgabe.isEmpty() && !standard(ausgabe)) {
        // speicherZiel gives the name the save really uses (the ".csv" rule), so both the given
        // and the real name are guarded.
        const std::string gespeichert = varnok::speicherZiel(u_.dateien, name(ausgabe));
        dateien << ausgabe << varnok::nameAlsText(QByteArray::fromStdString(gespeichert));
    }
    dateien << QStringLiteral("/dev/stdout");
    // The /dev/std names stay only when they lead to a regular file, that is, a shell redirected
    // them into one; a terminal or pipe can't be hit by a trace file.
    dateien.removeIf([](const QString& d) {
        return d.startsWith(QLatin1String("/dev/std")) && !QFileInfo(d).isFile();
    });
    // The command line has no remembered choice, so an empty one is passed.
    auto ergebnis = wahl_.oeffne(parser_, u_.uhr, zugang(), {}, dateien);
    if (!ergebnis.geraet) {
        meldeFehler(ergebnis.fehler.toStdString());
        return nullptr;
    }
    geraet_ = std::move(ergebnis.geraet);
    return &geraet_->eeprom();
}

bool Befehlszeile::spurGeschrieben()
{
    try {
        // Called only after geraet() succeeded, so geraet_ is set. Closing the trace can fail;
        // that then fails the command even though the bus work itself went through.
        geraet_->schliesseSpur();
    } catch (const std::exception& e) {
        meldeFehler(e.what());
        return false;
    }
    return true;
}

// Only loads and shows; no device is opened.
int Befehlszeile::check(const QString& liste)
{
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    if (!lade(liste, *bild, sammler))
        return 1;
    druckeZeilen(sammler.zeilen);
    u_.aus << varnok::eingelesenText(static_cast<int>(sammler.zeilen.size())) << "\n";
    return 0;
}

bool Befehlszeile::ladeMitGeraet(const QString& liste, Auftrag& auftrag)
{
    auftrag.bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    // The list is loaded before the device is opened, so a bad list is reported without touching
    // the bus.
    if (!lade(liste, *auftrag.bild, sammler))
        return false;
    auftrag.m = static_cast<int>(sammler.zeilen.size());
    auftrag.eeprom = geraet();
    return auftrag.eeprom != nullptr;
}

std::unique_ptr<varnok::Puffer> Befehlszeile::liesGeraet()
{
    auto* eeprom = geraet();
    if (!eeprom)
        return nullptr;
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::leere(*bild);
    try {
        // Inside the try, so its destructor ends the status line before an error message is
        // printed.
        TerminalFortschritt fortschritt(u_.fehler, u_.fehlerIstTerminal);
        varnok::liesZurueck(*eeprom, *bild, fortschritt);
    } catch (const std::exception& e) {
        meldeFehler(e.what());
        return nullptr;
    }
    // The trace is closed only after a successful read; a failure there drops the result.
    if (!spurGeschrieben())
        return nullptr;
    return bild;
}

int Befehlszeile::write(const QString& liste, bool schnell, varnok::Seitenwahl wahl)
{
    Auftrag auftrag;
    if (!ladeMitGeraet(liste, auftrag))
        return 1;
    try {
        TerminalFortschritt fortschritt(u_.fehler, u_.fehlerIstTerminal);
        // With --fast the list is written page by page, `wahl` choosing changed or all pages;
        // otherwise by uebertrage.
        if (schnell)
            varnok::uebertrageSchnell(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt, wahl);
        else
            varnok::uebertrage(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt);
    } catch (const std::exception& e) {
        return meldeFehler(e.what());
    }
    if (!spurGeschrieben())
        return 1;
    // The success text comes only after the trace is complete.
    u_.aus << (schnell ? varnok::BeschriebenUndGeprueft : varnok::Beschrieben) << "\n";
    return 0;
}

int Befehlszeile::verify(const QString& liste)
{
    Auftrag auftrag;
    if (!ladeMitGeraet(liste, auftrag))
        return 1;
    try {
        TerminalFortschritt fortschritt(u_.fehler, u_.fehlerIstTerminal);
        // A returned address means the device differs from the list there; the text names it and
        // the status is 1.
        if (const auto abweichung = varnok::ersteAbweichung(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt))
            return meldeFehler(varnok::abweichungsText(*abweichung));
    } catch (const std::exception& e) {
        return meldeFehler(e.what());
    }
    return spurGeschrieben() ? 0 : 1;
}

// Exit status as diff and cmp give it: 0 the same, 1 different, 2 trouble.
int Befehlszeile::diff(const QString& liste)
{
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    // Load errors are 2 here, since 1 means "different".
    if (!lade(liste, *bild, sammler))
        return 2;
    const auto geraet = liesGeraet();
    if (!geraet)
        return 2;
    const auto unterschiede = varnok::vergleicheEintraege(*geraet, *bild);
    for (const auto& unterschied : unterschiede)
        u_.aus << varnok::sichtbar(varnok::unterschiedsZeile(unterschied)) << "\n";
    if (unterschiede.empty()) {
        // The end mark's record and the '#' after it are written too: "the
        // same" means that verify passes.
        if (const auto adresse = varnok::ersteAbweichung(*geraet, *bild, static_cast<int>(sammler.zeilen.size()))) {
            u_.aus << "Endmarke: EEPROM weicht bei Adresse " << *adresse << " ab\n"
                   << "Einträge stimmen überein, die Endmarke nicht\n";
            return 1;
        }
    }
    // The count of differences, 0 included, is always printed, then the status follows from it.
    u_.aus << varnok::verschiedenText(unterschiede.size()) << "\n";
    return unterschiede.empty() ? 0 : 1;
}

int Befehlszeile::read(const QString& ausgabe, varnok::Kodierung kodierung)
{
    // Without -o the entries are printed; with "-" the list file's content goes to standard
    // output; otherwise the list is saved and its real name printed.
    const auto bild = liesGeraet();
    if (!bild)
        return 1;
    const auto zeilen = varnok::dekodiere(*bild);
    if (ausgabe.isEmpty()) {
        druckeZeilen(zeilen);
        return 0;
    }
    if (standard(ausgabe))
        return gibAus(varnok::dateiInhalt(zeilen, kodierung));
    std::string gespeichert;
    try {
        gespeichert = varnok::speichereRelaisliste(u_.dateien, name(ausgabe), zeilen, kodierung);
    } catch (const varnok::IoFehler& e) {
        // The error names the file the save tried to write, not the name given.
        return meldeDateifehler(varnok::speicherZiel(u_.dateien, name(ausgabe)), e);
    }
    // The ".csv" rule may have changed the name; a script needs the real one.
    u_.aus << varnok::DateiGespeichert << ": " << gespeichert << "\n";
    return 0;
}

int Befehlszeile::dump(const QString& ausgabe)
{
    const auto bild = liesGeraet();
    if (!bild)
        return 1;
    // The first EepromGroesse bytes of the buffer, written out unchanged as raw bytes.
    const std::string_view inhalt(reinterpret_cast<const char*>(bild->data()), varnok::EepromGroesse);
    if (standard(ausgabe))
        return gibAus(inhalt);
    try {
        u_.dateien.schreibeErsetzend(name(ausgabe), inhalt);
    } catch (const varnok::IoFehler& e) {
        return meldeDateifehler(name(ausgabe), e);
    }
    return 0;
}

// Lists what the search finds and opens no device; the status is always 0.
int Befehlszeile::adapter()
{
    // An empty simulator file in the environment means the standard one.
    const QString sim = u_.simDatei.isEmpty() ? Geraetewahl::standardSimDatei() : u_.simDatei;
    varnok::Suche suche{zugang(), name(sim)};
    const auto ergebnis = varnok::findeAdapter(suche);
    // Width of the longest device text; each line is padded to it plus 2. E.g. texts of 12 and 20
    // characters: breite is 20, and the shorter one gets 10 spaces before its description.
    std::size_t breite = 0;
    for (const auto& fund : ergebnis.funde)
        breite = std::max(breite, fund.geraet.size());
    if (!ergebnis.hatHardware())
        u_.aus << "Keine Adapter gefunden.\n";
    for (const auto& fund : ergebnis.funde) {
        u_.aus << fund.geraet << std::string(breite + 2 - fund.geraet.size(), ' ') << fund.beschreibung;
        if (!fund.nutzbar)
            u_.aus << " – nicht nutzbar: " << fund.abhilfe;
        u_.aus << "\n";
    }
    for (const auto& hinweis : ergebnis.hinweise)
        u_.aus << "Hinweis: " << hinweis << "\n";
    return 0;
}

int Befehlszeile::fuehreAus()
{
    // Each command checks its count of positional arguments, the command itself included.
    const QStringList positionen = parser_.positionalArguments();
    const QString befehl = positionen.value(0);
    const QString ausgabe = parser_.value(QStringLiteral("o"));
    // Prints the usage line and returns 1.
    const auto falsch = [&](const char* wie) {
        return meldeFehler(std::string("Aufruf: varnok-cli ") + wie + " (siehe --help)");
    };

    if (befehl == QLatin1String("check"))
        return positionen.size() == 2 ? check(positionen[1]) : falsch("check LISTE");
    if (befehl == QLatin1String("write")) {
        const bool schnell = parser_.isSet(QStringLiteral("fast"));
        const bool alle = parser_.isSet(QStringLiteral("all"));
        // --all is accepted only together with --fast.
        if (positionen.size() != 2 || (alle && !schnell))
            return falsch("write [--fast [--all]] LISTE");
        return write(positionen[1], schnell, alle ? varnok::Seitenwahl::Alle : varnok::Seitenwahl::Geaenderte);
    }
    if (befehl == QLatin1String("read")) {
        const bool utf8 = parser_.isSet(QStringLiteral("utf8"));
        return positionen.size() == 1 ? read(ausgabe, utf8 ? varnok::Kodierung::Utf8 : varnok::Kodierung::Ansi)
                                      : falsch("read [-o LISTE [--utf8]]");
    }
    if (befehl == QLatin1String("dump"))
        return positionen.size() == 1 && !ausgabe.isEmpty() ? dump(ausgabe) : falsch("dump -o ABBILD");
    if (befehl == QLatin1String("verify"))
        return positionen.size() == 2 ? verify(positionen[1]) : falsch("verify LISTE");
    if (befehl == QLatin1String("diff")) {
        if (positionen.size() == 2)
            return diff(positionen[1]);
        // The usage line is printed as for the others, but diff's trouble status is 2.
        falsch("diff LISTE");
        return 2;
    }
    if (befehl == QLatin1String("adapter"))
        return positionen.size() == 1 ? adapter() : falsch("adapter");
    if (befehl.isEmpty())
        return falsch("BEFEHL ...");
    return meldeFehler("Unbekannter Befehl \"" + befehl.toStdString() +
                       "\"; möglich sind check, write, read, dump, verify, diff und adapter.");
}

}  // namespace

// parse rather than process, so errors reach the environment's streams and come back as a status
// instead of ending the program.
int varnokCli(const QStringList& argumente, CliUmgebung& umgebung)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Varnok überträgt die Relaisliste in das serielle EEPROM.\n\n"
        "Befehle:\n"
        "  check LISTE          Liste laden und die Einträge zeigen\n"
        "  write [--fast [--all]] LISTE\n"
        "                       Liste laden und in das EEPROM schreiben\n"
        "  read [-o LISTE]      EEPROM auslesen; Einträge zeigen oder als Liste speichern\n"
        "  dump -o ABBILD       EEPROM auslesen und die 32768 Bytes roh speichern\n"
        "  verify LISTE         EEPROM mit der Liste vergleichen; die erste Abweichung nennen\n"
        "  diff LISTE           EEPROM und Liste Eintrag für Eintrag vergleichen\n"
        "                       (Status 0 gleich, 1 verschieden, 2 Fehler)\n"
        "  adapter              die Adapter zeigen, die da sind, mit dem Text für --device\n\n"
        "LISTE - liest die Standardeingabe, -o - schreibt auf die Standardausgabe."));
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
                                 QStringLiteral("check, write, read, dump, verify, diff oder adapter, wie unter „Befehle“"),
                                 QStringLiteral("BEFEHL [LISTE]"));

    const bool verstanden = parser.parse(argumente);
    // diff keeps 1 for "different": its trouble is 2, as for diff and cmp.
    const int fehlschlag = parser.positionalArguments().value(0) == QLatin1String("diff") ? 2 : 1;
    if (!verstanden) {
        umgebung.fehler << parser.errorText().toStdString() << "\n";
        return fehlschlag;
    }
    int code = 0;
    // helpText is printed rather than showHelp, which would end the program.
    if (parser.isSet(hilfe)) {
        umgebung.aus << parser.helpText().toStdString();
    } else if (parser.isSet(version)) {
        umgebung.aus << "varnok-cli 1.0\n";
    } else {
        Befehlszeile zeile(umgebung, parser, wahl);
        code = zeile.fuehreAus();
    }
    // A script must not take lost output (a full disk, a closed pipe) for a result.
    umgebung.aus.flush();
    // A code that already means failure is kept; otherwise lost output turns it into failure, so a
    // read to a closed pipe returns 1 instead of 0.
    if (umgebung.aus || code == fehlschlag)
        return code;
    umgebung.fehler << AusgabeVerloren << "\n";
    return fehlschlag;
}

// The real environment: the standard streams, stderr's terminal check, the real file layer, the
// standard input, no test hardware access and the standard simulator file.
int varnokCli(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr)
{
    varnok::EchteDateischicht dateien;
    // isatty decides whether progress texts appear on stderr.
    CliUmgebung umgebung{std::cout, std::cerr,          ::isatty(STDERR_FILENO) == 1, uhr, dateien,
                         varnok::standardeingabe, nullptr, QString()};
    return varnokCli(argumente, umgebung);
}
