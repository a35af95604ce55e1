#include "geraetewahl.h"

#include "sim/simspeicher.h"
#include "spur/vcdspur.h"

void Geraetewahl::fuegeHinzu(QCommandLineParser& parser) const
{
    parser.addOption(device_);
    parser.addOption(trace_);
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
        ergebnis.geraet = varnok::Geraet::oeffne(angabe, parser.value(trace_), uhr());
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
