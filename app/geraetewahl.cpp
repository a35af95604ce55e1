/*
 * Builds the help text of --takt, registers the device options on a parser and opens the device
 * the command line names. The help text comes from the library's tables of bit clocks and device
 * kinds, so a new kind appears in it without a change here. oeffne turns a GeraeteFehler from
 * parsing --device, and any std::exception from opening, into an Ergebnis with a null device and
 * the exception text.
 */
#include "geraetewahl.h"

#include "sim/simspeicher.h"
#include "spur/vcdspur.h"

QString Geraetewahl::taktHilfe()
{
    QStringList bit;
    for (const auto& t : varnok::bitTakte())
        bit << QString::fromLatin1(t.name);
    QString text = QStringLiteral("Der Bustakt: %1 an Adaptern, deren Leitungen Varnok selbst bedient, mit den "
                                  "Zeiten, die der I2C-Bus dafür vorschreibt (Vorgabe: %2)")
                       .arg(bit.join(QStringLiteral(", ")), QLatin1String(varnok::standardTakt().name));
    // Per kind: its own clock list, with the spaces turned into ", "; or, for a kind without lines
    // of its own, a note that the system sets the clock; a kind with neither adds nothing.
    for (const auto& art : varnok::geraetearten()) {
        if (art.takte)
            text += QStringLiteral("; %1 bei %2").arg(QString::fromLatin1(art.takte).replace(' ', QStringLiteral(", ")),
                                                    QLatin1String(art.name));
        else if (!art.hatLeitungen)
            text += QStringLiteral("; nicht bei %1:, dort legt das System den Takt fest").arg(QLatin1String(art.name));
    }
    return text + QStringLiteral(". Ist das EEPROM zu langsam dafür, antwortet es nicht.");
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
        ergebnis.schwer = true;
        return ergebnis;
    }
    try {
        // The trace file and the --takt text go into the request together with a fresh clock made
        // by the factory for this device.
        ergebnis.geraet = varnok::Geraet::oeffne(
            angabe, {parser.value(trace_), parser.value(takt_).toStdString()}, uhr());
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
