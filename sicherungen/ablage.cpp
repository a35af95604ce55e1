/*
 * Keeps copies of the whole device in one folder and reads them back. lege opens the folder,
 * creating it where missing, and builds the file text with dateiInhalt. It takes the next running
 * number from the names already there, and legeNeuAn creates the new file without replacing any
 * existing one. It then trims the folder to the newest behalten_. liste and lies go through
 * liesWieSie: liste records each file's error beside it and goes on, while lies also refuses a
 * changed checksum. standard takes the folder from sicherungsordner and the count from
 * VARNOK_SICHERUNGEN; a refused count sets behalten_ to 0, so lege throws with the reason.
 */
#include "ablage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "datei/neueohneersetzen.h"
#include "fehler/dateigrund.h"
#include "fehler/systemfehler.h"
#include "sicherungsfehler.h"
#include "sicherungsname.h"
#include "sicherungsordner.h"

namespace varnok {

namespace {

// A backup is 32 KiB and a few lines; more is no backup of ours.
constexpr qint64 HoechstensBytes = EepromGroesse + 4096;

// Start of every message lege throws, so the user sees that nothing was kept.
const char* const Vorne = "Sicherung nicht geschrieben: ";
// Appended to folder errors, since XDG_DATA_HOME decides where the folder is.
const char* const AndererOrdner = " XDG_DATA_HOME kann auf einen anderen Ordner zeigen; die Sicherungen liegen dann "
                                  "in $XDG_DATA_HOME/varnok/sicherungen.";

std::string text(const QString& s)
{
    return s.toStdString();
}

// Empty for a count VARNOK_SICHERUNGEN may give, else why not.
std::string anzahlFehler(const QString& wert, int& anzahl)
{
    // Order of the checks: "abc" fails the pattern, and "-3" and "0" are too small.
    // "99999999999999999999" fails toLongLong, so it is too large. A negative that overflows
    // counts as too small because of the leading '-'.
    const QString zahl = wert.trimmed();
    const std::string erlaubt = "; erlaubt sind ganze Zahlen von 1 bis " +
                                std::to_string(Sicherungsablage::HoechsteAnzahl) + ".";
    const std::string vorne = std::string(Sicherungsablage::AnzahlVariable) + "=\"" + text(wert) + "\" ist ";
    static const QRegularExpression ganzeZahl(QStringLiteral("^[+-]?\\d+$"));
    if (!ganzeZahl.match(zahl).hasMatch())
        return vorne + "keine ganze Zahl" + erlaubt;
    bool passt = false;
    const qlonglong n = zahl.toLongLong(&passt);
    if (zahl.startsWith(QLatin1Char('-')) || (passt && n < 1))
        return vorne + "zu klein" + erlaubt;
    if (!passt || n > Sicherungsablage::HoechsteAnzahl)
        return vorne + "zu groß" + erlaubt;
    anzahl = static_cast<int>(n);
    return {};
}

// The folder, created where missing, open as a descriptor. Throws SicherungsFehler.
int oeffneOrdner(const QString& ordner)
{
    // Empty when sicherungsordner found neither variable with an absolute path.
    if (ordner.isEmpty())
        throw SicherungsFehler(std::string(Vorne) +
                               "kein Ordner dafür bekannt, weder XDG_DATA_HOME noch HOME nennen einen absoluten Pfad." +
                               AndererOrdner);
    // e holds the errno of the failing step, whether creating the folder or opening it, so one
    // message covers both; the caller closes the descriptor.
    int e = legeOrdnerAn(ordner);
    int fd = -1;
    if (e == 0) {
        fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        e = fd < 0 ? errno : 0;
    }
    if (e != 0)
        throw SicherungsFehler(std::string(Vorne) + "der Ordner " + text(ordner) + " lässt sich nicht anlegen (" +
                                   systemfehlerText(e) + ")." + AndererOrdner,
                               Fehlerort::inDatei(text(ordner)));
    return fd;
}

}  // namespace

Sicherungsablage::Sicherungsablage(QString ordner, int behalten, Zeitgeber jetzt)
    : ordner_(std::move(ordner)), behalten_(behalten), jetzt_(std::move(jetzt))
{
    if (!jetzt_)
        jetzt_ = [] { return QDateTime::currentDateTime(); };
}

Sicherungsablage Sicherungsablage::standard(Zeitgeber jetzt)
{
    // The count is parsed here and never later; a refused one keeps its reason in anzahlFehler_.
    Sicherungsablage ablage(sicherungsordner(), StandardAnzahl, std::move(jetzt));
    if (qEnvironmentVariableIsSet(AnzahlVariable)) {
        ablage.anzahlFehler_ = anzahlFehler(qEnvironmentVariable(AnzahlVariable), ablage.behalten_);
        if (!ablage.anzahlFehler_.empty())
            ablage.behalten_ = 0;
    }
    return ablage;
}

QString Sicherungsablage::lege(const Puffer& geraet, const std::string& geraeteText)
{
    // Throws before the folder is even created, with anzahlFehler_ as the reason.
    if (behalten_ < 1)
        throw SicherungsFehler(Vorne + anzahlFehler_);
    const int ordner = oeffneOrdner(ordner_);
    Sicherungskopie kopie;
    kopie.zeit = jetzt_();
    kopie.geraet = geraeteText;
    kopie.bytes = geraet;
    const QByteArray inhalt = dateiInhalt(kopie);
    // Only names that match a backup form count. With 000041_… and 000042_… present, nummer is 43,
    // and candidate n of legeNeuAn is named nummer + n.
    const qint64 nummer = naechsteNummer(namen());
    std::string name;
    const int e = legeNeuAn(
        ordner, [&](int n) { return QFile::encodeName(sicherungsname(nummer + n, kopie.zeit)).toStdString(); },
        std::string_view(inhalt.constData(), static_cast<std::size_t>(inhalt.size())), name);
    ::close(ordner);
    // name is used only once e is 0; on failure the message names the folder instead.
    const QString pfad = ordner_ + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(name));
    if (e != 0)
        throw SicherungsFehler(Vorne + text(ordner_) + ": " + systemfehlerText(e) + ".",
                               Fehlerort::inDatei(text(ordner_)));
    // Listed afresh after the write, so the new backup is among the kept and the oldest go.
    raeumeAuf(namen());
    return pfad;
}

QStringList Sicherungsablage::namen() const
{
    // Links and other files too: a name taken is never given to a backup.
    return neuesteZuerst(QDir(ordner_).entryList(QDir::Files | QDir::System | QDir::Hidden));
}

// With behalten_ 50 and 53 names, indices 50 to 52 are removed, which are the three oldest.
void Sicherungsablage::raeumeAuf(const QStringList& neuesteZuerst) const
{
    // One that can't be removed stays; the new backup is there all the same.
    for (qsizetype i = behalten_; i < neuesteZuerst.size(); ++i)
        QFile::remove(ordner_ + QLatin1Char('/') + neuesteZuerst[i]);
}

// A missing folder yields no names and so an empty list.
std::vector<Sicherungsangabe> Sicherungsablage::liste() const
{
    std::vector<Sicherungsangabe> angaben;
    for (const QString& name : namen()) {
        Sicherungsangabe angabe;
        angabe.name = name;
        angabe.pfad = ordner_ + QLatin1Char('/') + name;
        try {
            // liesWieSie does not check the checksum, so a changed backup is still listed with
            // pruefsumme Falsch; only read errors fill fehler.
            const Sicherungskopie kopie = liesWieSie(angabe.pfad);
            angabe.zeit = kopie.zeit;
            angabe.geraet = kopie.geraet;
            angabe.inhalt = inhaltVon(kopie.bytes);
            angabe.pruefsumme = kopie.pruefsumme;
        } catch (const SicherungsFehler& e) {
            angabe.fehler = e.what();
        }
        angaben.push_back(std::move(angabe));
    }
    return angaben;
}

QString Sicherungsablage::pfadVon(const QString& nameOderPfad) const
{
    // Any slash makes it a path taken as given: "./x.sicherung" stays as is, and a bare name is
    // joined to the folder.
    return nameOderPfad.contains(QLatin1Char('/')) ? nameOderPfad : ordner_ + QLatin1Char('/') + nameOderPfad;
}

Sicherungskopie Sicherungsablage::lies(const QString& nameOderPfad) const
{
    const QString pfad = pfadVon(nameOderPfad);
    Sicherungskopie kopie = liesWieSie(pfad);
    // Only here is a changed backup refused, because lies serves writing back.
    pruefeUnveraendert(kopie, pfad);
    return kopie;
}

Sicherungskopie Sicherungsablage::liesWieSie(const QString& pfad) const
{
    QFile datei(pfad);
    // Cleared so that dateiGrund does not see a value left by an earlier call.
    errno = 0;
    if (!datei.open(QIODevice::ReadOnly))
        throw SicherungsFehler(text(pfad) + ": " + text(dateiGrund(datei, errno)) + ".", Fehlerort::inDatei(text(pfad)));
    // Reading one byte past the limit shows an oversized file without reading all of it.
    const QByteArray inhalt = datei.read(HoechstensBytes + 1);
    try {
        if (inhalt.size() > HoechstensBytes)
            throw SicherungsFehler("zu lang für eine Sicherung (mehr als " + std::to_string(HoechstensBytes) +
                                   " Bytes)");
        return ausDatei(inhalt);
    } catch (const SicherungsFehler& e) {
        // Rethrown with the path in front, so liste shows which file and why.
        throw SicherungsFehler(text(pfad) + ": " + e.what() + ".", Fehlerort::inDatei(text(pfad)));
    }
}

void pruefeUnveraendert(const Sicherungskopie& kopie, const QString& pfad)
{
    // Only Falsch is refused; Fehlt, a file that carries no sum, passes.
    if (kopie.pruefsumme == Pruefsumme::Falsch)
        throw SicherungsFehler(text(pfad) +
                                   ": verändert, die Bytes passen nicht zu ihrer Prüfsumme (SHA-256); sie wird nicht "
                                   "zurückgeschrieben.",
                               Fehlerort::inDatei(text(pfad)));
}

}  // namespace varnok
