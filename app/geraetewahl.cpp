#include "geraetewahl.h"

#include <QDir>
#include <QFile>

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

std::string Geraetewahl::ohneAngabe(const std::vector<varnok::Fund>& funde, const std::string& gemerkt)
{
    bool gemerktGueltig = false;
    bool gemerktDa = false;
    try {
        // A simulator needs nothing outside the program: it is always there.
        gemerktDa = !varnok::Geraeteangabe::lies(gemerkt).art->echteHardware;
        gemerktGueltig = true;
    } catch (const varnok::GeraeteFehler&) {
        // Nothing remembered, or something this version does not know.
    }
    std::vector<std::string> ch341;
    for (const auto& fund : funde) {
        gemerktDa = gemerktDa || (gemerktGueltig && fund.geraet == gemerkt);
        if (varnok::Geraeteangabe::lies(fund.geraet).ist("ch341"))
            ch341.push_back(fund.geraet);
    }
    if (gemerktDa)
        return gemerkt;
    if (ch341.size() == 1)
        return ch341.front();
    return gemerktGueltig ? gemerkt : StandardGeraet;
}

QString Geraetewahl::standardSimDatei()
{
    return QDir::homePath() + QStringLiteral("/varnok-eeprom.bin");
}

Geraetewahl::Ergebnis Geraetewahl::oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr,
                                          const varnok::Hardwarezugang& zugang, const std::string& gemerkt) const
{
    const bool angegeben = parser.isSet(device_);
    std::string text = parser.value(device_).toStdString();
    if (!angegeben) {
        varnok::Suche suche{zugang, QFile::encodeName(standardSimDatei()).toStdString()};
        text = ohneAngabe(varnok::findeAdapter(suche).funde, gemerkt);
    }
    Ergebnis ergebnis = oeffne(text, {parser.value(trace_), parser.value(takt_).toStdString()}, uhr, zugang);
    // What the program chose by itself must not keep it from starting.
    ergebnis.schwer = ergebnis.schwer && angegeben;
    return ergebnis;
}

Geraetewahl::Ergebnis Geraetewahl::oeffne(const std::string& text, const varnok::Geraet::Wunsch& wunsch,
                                          const UhrFabrik& uhr, const varnok::Hardwarezugang& zugang)
{
    Ergebnis ergebnis;
    ergebnis.text = text;
    varnok::Geraeteangabe angabe;
    try {
        angabe = varnok::Geraeteangabe::lies(text);
    } catch (const varnok::GeraeteFehler& e) {
        ergebnis.fehler = QString::fromUtf8(e.what());
        ergebnis.schwer = true;
        return ergebnis;
    }
    ergebnis.text = angabe.text();
    try {
        ergebnis.geraet = varnok::Geraet::oeffne(angabe, wunsch, uhr(), zugang);
    } catch (const varnok::GeraeteFehler& e) {
        // Hardware that is missing or busy: the user may still load and save lists.
        ergebnis.fehler = QString::fromUtf8(e.what());
        ergebnis.schwer = !angabe.art->echteHardware;
    } catch (const std::exception& e) {
        ergebnis.fehler = QString::fromUtf8(e.what());
        ergebnis.schwer = true;
    }
    return ergebnis;
}
