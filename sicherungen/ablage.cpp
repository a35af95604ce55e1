#include "ablage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

#include "fehler/dateigrund.h"
#include "sicherungsfehler.h"

namespace varnok {

namespace {

const QString Endung = QStringLiteral(".sicherung");
const QString Zeitform = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

const QRegularExpression& namensMuster()
{
    static const QRegularExpression muster(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?\\.sicherung$"));
    return muster;
}

// Newest first: by the time in the name, then by the number after it.
bool neuer(const QString& a, const QString& b)
{
    const auto ma = namensMuster().match(a);
    const auto mb = namensMuster().match(b);
    if (ma.captured(1) != mb.captured(1))
        return ma.captured(1) > mb.captured(1);
    return ma.captured(2).toInt() > mb.captured(2).toInt();
}

std::string text(const QString& s)
{
    return s.toStdString();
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
    const QString daten = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    Sicherungsablage ablage(daten + QStringLiteral("/varnok/sicherungen"), StandardAnzahl, std::move(jetzt));
    if (qEnvironmentVariableIsSet(AnzahlVariable)) {
        ablage.anzahlText_ = qEnvironmentVariable(AnzahlVariable);
        bool zahl = false;
        const int n = ablage.anzahlText_.trimmed().toInt(&zahl);
        ablage.behalten_ = zahl ? n : 0;
    }
    return ablage;
}

QString Sicherungsablage::lege(const Puffer& geraet, const std::string& geraeteText)
{
    const std::string vorne = "Sicherung nicht geschrieben: ";
    if (behalten_ < 1)
        throw SicherungsFehler(vorne + AnzahlVariable + "=\"" + text(anzahlText_) +
                               "\" ist keine Anzahl; erlaubt sind ganze Zahlen ab 1.");
    if (!QDir().mkpath(ordner_))
        throw SicherungsFehler(vorne + "der Ordner " + text(ordner_) + " lässt sich nicht anlegen.");
    Sicherungskopie kopie;
    kopie.zeit = jetzt_();
    kopie.geraet = geraeteText;
    kopie.bytes = geraet;
    const QString stamm = kopie.zeit.toString(Zeitform);
    QString pfad = ordner_ + QLatin1Char('/') + stamm + Endung;
    for (int n = 2; QFile::exists(pfad); ++n)
        pfad = ordner_ + QLatin1Char('/') + stamm + QLatin1Char('_') + QString::number(n) + Endung;

    const QByteArray inhalt = dateiInhalt(kopie);
    QSaveFile datei(pfad);
    errno = 0;
    bool ok = datei.open(QIODevice::WriteOnly);
    if (ok) {
        errno = 0;
        ok = datei.write(inhalt) == inhalt.size();
    }
    if (ok) {
        errno = 0;
        ok = datei.commit();
    }
    if (!ok) {
        const QString grund = dateiGrund(datei, errno);
        datei.cancelWriting();
        throw SicherungsFehler(vorne + text(pfad) + ": " + text(grund) + ".", Fehlerort::inDatei(text(pfad)));
    }
    raeumeAuf(namen());
    return pfad;
}

QStringList Sicherungsablage::namen() const
{
    QStringList namen = QDir(ordner_).entryList({QStringLiteral("*") + Endung}, QDir::Files);
    namen.removeIf([](const QString& n) { return !namensMuster().match(n).hasMatch(); });
    std::sort(namen.begin(), namen.end(), neuer);
    return namen;
}

void Sicherungsablage::raeumeAuf(const QStringList& neuesteZuerst) const
{
    // One that can't be removed stays; the new backup is there all the same.
    for (qsizetype i = behalten_; i < neuesteZuerst.size(); ++i)
        QFile::remove(ordner_ + QLatin1Char('/') + neuesteZuerst[i]);
}

std::vector<Sicherungsangabe> Sicherungsablage::liste() const
{
    std::vector<Sicherungsangabe> angaben;
    for (const QString& name : namen()) {
        Sicherungsangabe angabe;
        angabe.name = name;
        angabe.pfad = ordner_ + QLatin1Char('/') + name;
        try {
            const Sicherungskopie kopie = lies(angabe.pfad);
            angabe.zeit = kopie.zeit;
            angabe.geraet = kopie.geraet;
            angabe.inhalt = inhaltVon(kopie.bytes);
        } catch (const SicherungsFehler& e) {
            angabe.fehler = e.what();
        }
        angaben.push_back(std::move(angabe));
    }
    return angaben;
}

Sicherungskopie Sicherungsablage::lies(const QString& nameOderPfad) const
{
    const QString pfad = nameOderPfad.contains(QLatin1Char('/')) ? nameOderPfad
                                                                  : ordner_ + QLatin1Char('/') + nameOderPfad;
    QFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::ReadOnly))
        throw SicherungsFehler(text(pfad) + ": " + text(dateiGrund(datei, errno)) + ".", Fehlerort::inDatei(text(pfad)));
    // A backup is 32 KiB and a few lines; more is no backup of ours.
    const QByteArray inhalt = datei.read(EepromGroesse + 4096);
    try {
        return ausDatei(inhalt);
    } catch (const SicherungsFehler& e) {
        throw SicherungsFehler(text(pfad) + ": " + e.what() + ".", Fehlerort::inDatei(text(pfad)));
    }
}

}  // namespace varnok
