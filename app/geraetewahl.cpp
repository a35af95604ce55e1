#include "geraetewahl.h"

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

Geraetewahl::Ergebnis Geraetewahl::oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr) const
{
    Ergebnis ergebnis;
    varnok::Geraeteangabe angabe;
    try {
        angabe = varnok::Geraeteangabe::lies(parser.value(device_).toStdString());
    } catch (const varnok::GeraeteFehler& e) {
        ergebnis.fehler = QString::fromUtf8(e.what());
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
