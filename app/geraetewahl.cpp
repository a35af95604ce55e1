#include "geraetewahl.h"

#include "i2c/simspeicher.h"
#include "i2c/vcdspur.h"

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
        return ergebnis;
    }
    try {
        ergebnis.geraet = varnok::Geraet::oeffne(angabe, parser.value(trace_), uhr());
    } catch (const std::exception& e) {
        // Missing or busy hardware, a simulator or trace file that can't be used.
        ergebnis.fehler = QString::fromUtf8(e.what());
    }
    return ergebnis;
}
