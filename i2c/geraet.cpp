/*
 * Builds a Geraet from a parsed device. The clock is moved in first so that every backend can keep
 * a reference to it. Then comes a port of the right kind, then the bit-banged bus, the optional
 * trace, and the EEPROM over that bus. A kernel I2C adapter skips the port and the bus and returns
 * early, so port() yields null for it.
 */
#include "geraet.h"

#include "biteeprom.h"
#include "hardware.h"
#include "simport.h"

namespace varnok {

std::unique_ptr<Geraet> Geraet::oeffne(const Geraeteangabe& angabe, const QString& spurDatei,
                                       std::unique_ptr<Uhr> uhr)
{
    auto geraet = std::unique_ptr<Geraet>(new Geraet);
    geraet->angabe_ = angabe;
    geraet->uhr_ = std::move(uhr);
    Uhr& zeit = *geraet->uhr_;

    switch (angabe.art) {
    case Geraeteangabe::Art::Simulator:
        geraet->port_ = std::make_unique<SimEepromPort>(zeit, QString::fromStdString(angabe.pfad));
        break;
    case Geraeteangabe::Art::Keins:
        geraet->port_ = std::make_unique<SimAdapterPort>();
        break;
    case Geraeteangabe::Art::Parport:
    case Geraeteangabe::Art::IoPort:
        geraet->port_ = oeffneParallelport(angabe);
        break;
    // A trace is refused before the node is opened, so nothing is opened only to be given up.
    case Geraeteangabe::Art::I2cDev:
        // A kernel adapter speaks whole messages; there are no lines to trace.
        if (!spurDatei.isEmpty())
            throw GeraeteFehler("Gerät " + angabe.text() +
                                ": eine Bus-Aufzeichnung (--trace) gibt es nur am Parallelport-Adapter.");
        geraet->eeprom_ = oeffneI2cAdapter(angabe, zeit);
        return geraet;
    }

    // Reached for every kind except I2cDev. The bus holds references to the port and the clock,
    // both owned by this Geraet.
    geraet->bus_ = std::make_unique<I2c>(*geraet->port_, zeit);
    if (!spurDatei.isEmpty()) {
        geraet->spur_ = std::make_unique<VcdSpur>(spurDatei);
        geraet->bus_->setzeBeobachter(geraet->spur_.get());
    }
    geraet->eeprom_ = std::make_unique<BitEeprom>(*geraet->bus_);
    return geraet;
}

}  // namespace varnok
