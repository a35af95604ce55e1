/*
 * Opens a device from a parsed --device entry. The kind's opener returns a port, a master, or
 * both. Where a port comes back, bitbang builds the two-line stack over it and replaces the
 * master. The EEPROM is made last, on whichever master results.
 */
#include "geraet.h"

#include "bus/bitmaster.h"

namespace varnok {

std::unique_ptr<Geraet> Geraet::oeffne(const Geraeteangabe& angabe, const QString& spurDatei,
                                       std::unique_ptr<Uhr> uhr)
{
    // The running system's calls stand in for the outside world here.
    return oeffne(angabe, spurDatei, std::move(uhr), Systemaufrufe::echt());
}

std::unique_ptr<Geraet> Geraet::oeffne(const Geraeteangabe& angabe, const QString& spurDatei,
                                       std::unique_ptr<Uhr> uhr, Systemaufrufe& system)
{
    const Geraeteart& art = *angabe.art;
    // A message-level adapter has no lines to trace.
    if (!spurDatei.isEmpty() && !art.hatLeitungen) {
        // Only lists the kinds that have lines, joined as "a, b", to name the adapters that can be
        // traced.
        std::string mitLeitungen;
        for (const auto& a : geraetearten())
            if (a.hatLeitungen)
                mitLeitungen += std::string(mitLeitungen.empty() ? "" : ", ") + a.name;
        throw GeraeteFehler("Gerät " + angabe.text() +
                            ": eine Bus-Aufzeichnung (--trace) gibt es nur an Adaptern, deren Leitungen Varnok "
                            "selbst bedient (" + mitLeitungen + ").");
    }
    // The clock is moved in before the opener runs, because the opener gets a reference to *uhr_.
    auto geraet = std::unique_ptr<Geraet>(new Geraet);
    geraet->angabe_ = angabe;
    geraet->uhr_ = std::move(uhr);
    Anschluss anschluss = art.oeffne(angabe.rest, *geraet->uhr_, system);
    geraet->port_ = std::move(anschluss.port);
    geraet->master_ = std::move(anschluss.master);
    // With a port, the master from the opener is replaced by the one bitbang builds.
    if (geraet->port_)
        geraet->bitbang(spurDatei);
    // This must come after bitbang, so the EEPROM talks through the final master.
    geraet->eeprom_ = std::make_unique<Eeprom>(*geraet->master_);
    return geraet;
}

void Geraet::bitbang(const QString& spurDatei)
{
    leitungen_ = std::make_unique<Parallelport>(*port_);
    bus_ = std::make_unique<I2c>(*leitungen_, *uhr_);
    if (!spurDatei.isEmpty()) {
        spur_ = std::make_unique<VcdSpur>(spurDatei);
        // The observer is set before the BitMaster exists, so the trace sees its first transfer.
        bus_->setzeBeobachter(spur_.get());
    }
    master_ = std::make_unique<BitMaster>(*bus_);
}

}  // namespace varnok
