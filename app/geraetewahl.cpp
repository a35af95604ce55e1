#include "geraetewahl.h"

#include <QFile>

#include "image/gleichedatei.h"
#include "sim/simspeicher.h"
#include "spur/vcdspur.h"

QString Geraetewahl::taktHilfe()
{
    QStringList bit;
    for (const auto& t : varnok::bitTakte())
        bit << QString::fromLatin1(t.name);
    QString text = QStringLiteral("Der Bustakt: %1 an Adaptern, deren Leitungen Varnok selbst bedient (Vorgabe: %2)")
                       .arg(bit.join(QStringLiteral(", ")), QLatin1String(varnok::standardTakt().name));
    for (const auto& art : varnok::geraetearten())
        if (art.takte)
            text += QStringLiteral("; %1 bei %2").arg(QString::fromLatin1(art.takte).replace(' ', QStringLiteral(", ")),
                                                    QLatin1String(art.name));
    return text + QStringLiteral(".");
}

void Geraetewahl::fuegeHinzu(QCommandLineParser& parser) const
{
    parser.addOption(device_);
    parser.addOption(trace_);
    parser.addOption(takt_);
}

QString Geraetewahl::spurKollision(const QString& spur, const varnok::Geraeteangabe& angabe,
                                   const QStringList& andereDateien)
{
    QStringList dateien = andereDateien;
    if (angabe.ist("sim")) {
        const QString speicher = QFile::decodeName(angabe.rest.c_str());
        dateien << speicher << speicher + QStringLiteral(".lock");
    }
    for (const auto& datei : dateien)
        if (!datei.isEmpty() && varnok::gleicheDatei(spur, datei))
            return QStringLiteral("Die Bus-Aufzeichnung (--trace) %1 ist dieselbe Datei wie %2 und würde sie "
                                  "überschreiben. Bitte für --trace eine eigene Datei nennen.")
                .arg(spur, datei);
    return {};
}

Geraetewahl::Ergebnis Geraetewahl::oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr,
                                          const QStringList& andereDateien) const
{
    Ergebnis ergebnis;
    varnok::Geraeteangabe angabe;
    try {
        angabe = varnok::Geraeteangabe::lies(parser.value(device_).toStdString());
    } catch (const varnok::GeraeteFehler& e) {
        ergebnis.fehler = QString::fromUtf8(e.what());
        return ergebnis;
    }
    // Checked before anything is opened: the trace is created first thing.
    if (parser.isSet(trace_)) {
        ergebnis.fehler = spurKollision(parser.value(trace_), angabe, andereDateien);
        if (!ergebnis.fehler.isEmpty())
            return ergebnis;
    }
    try {
        ergebnis.geraet = varnok::Geraet::oeffne(
            angabe, {parser.value(trace_), parser.value(takt_).toStdString()}, uhr());
    } catch (const std::exception& e) {
        // Missing or busy hardware, a simulator or trace file that can't be used.
        ergebnis.fehler = QString::fromUtf8(e.what());
    }
    return ergebnis;
}
