/*
 * Opens a device from its description. It checks the requested clock, refuses a trace that the
 * kind cannot record, then builds either a bit-banged I2C master over the kind's lines or the
 * kind's own master, and an Eeprom on top of that master. gibSpurAb and nimmSpur detach a VCD
 * trace and attach one again without reopening the device, and keep wunsch_.spurDatei in step with
 * whether a trace is attached.
 */
#include "geraet/geraet.h"

#include "bus/bitmaster.h"

namespace varnok {

namespace {

// The clock asked for, checked against what the kind takes; throws GeraeteFehler.
std::optional<Takt> pruefeTakt(const Geraeteangabe& angabe, const std::optional<std::string>& gewuenscht)
{
    const Geraeteart& art = *angabe.art;
    // Without --takt, a kind with lines gets the standard clock and any other kind gets none.
    if (!gewuenscht)
        return art.hatLeitungen() ? std::optional<Takt>(standardTakt()) : std::nullopt;
    // An empty --takt is a clock nobody knows, not the default.
    const std::string& takt = *gewuenscht;
    std::string moeglich;
    if (art.hatLeitungen()) {
        // For a kind with lines, the name must be one of bitTakte; otherwise the error message
        // lists those names.
        if (auto t = bitTakt(takt))
            return t;
        for (const auto& t : bitTakte())
            moeglich += std::string(moeglich.empty() ? "" : ", ") + t.name;
    } else if (art.takte) {
        // art.takte is a space-separated list. Padding both it and the request with spaces matches
        // only whole names, so "ab" does not match inside "abc x".
        const std::string takte = std::string(" ") + art.takte + " ";
        if (takte.find(" " + takt + " ") != std::string::npos)
            return std::nullopt;
        // Turns each space into ", " for the error message.
        for (const char c : std::string(art.takte))
            moeglich += c == ' ' ? std::string(", ") : std::string(1, c);
    } else {
        throw GeraeteFehler("Gerät " + angabe.text() + ": --takt geht hier nicht; " + art.taktHinweis + ".",
                            Fehlerort::amGeraet(angabe.text()));
    }
    // An empty request is shown as "", so the message still names what was given.
    const std::string genannt = takt.empty() ? "\"\"" : takt;
    throw GeraeteFehler("Gerät " + angabe.text() + ": --takt " + genannt + " nicht verstanden. Möglich sind: " +
                            moeglich + ".",
                        Fehlerort::amGeraet(angabe.text()));
}

}  // namespace

std::unique_ptr<Geraet> Geraet::oeffne(const Geraeteangabe& angabe, const Wunsch& wunsch, std::unique_ptr<Uhr> uhr,
                                       const Hardwarezugang& zugang)
{
    const Geraeteart& art = *angabe.art;
    const QString& spurDatei = wunsch.spurDatei;
    const auto bitTakt = pruefeTakt(angabe, wunsch.takt);
    // A message-level adapter has no lines to trace; a USB programmer logs its transfers instead.
    if (!spurDatei.isEmpty() && !art.hatLeitungen() && !art.paketSpur) {
        std::string mitLeitungen;
        std::string mitPaketen;
        // Collects, for the message, the kinds that can trace: those with lines in one list,
        // packet-tracing kinds in the other.
        for (const Geraeteart& a : geraetearten()) {
            std::string& liste = a.hatLeitungen() ? mitLeitungen : mitPaketen;
            if (a.hatLeitungen() || a.paketSpur)
                liste += std::string(liste.empty() ? "" : ", ") + a.name;
        }
        throw GeraeteFehler("Gerät " + angabe.text() +
                                ": eine Aufzeichnung (--trace) gibt es nur an Adaptern, deren Leitungen Varnok "
                                "selbst bedient (" + mitLeitungen + "), und an USB-Programmern (" + mitPaketen + ").",
                            Fehlerort::amGeraet(angabe.text()));
    }
    auto geraet = std::unique_ptr<Geraet>(new Geraet);
    geraet->angabe_ = angabe;
    geraet->wunsch_ = wunsch;
    geraet->uhr_ = std::move(uhr);
    // The raw --takt text, or empty, goes to the kind's opener. A kind with lines gets its parsed
    // clock through bitbang instead.
    const std::string takt = wunsch.takt.value_or(std::string());
    // The packet trace exists before the opener runs, so the opener receives it in Oeffnung.
    if (!spurDatei.isEmpty() && art.paketSpur)
        geraet->paketSpur_ = std::make_unique<PaketSpur>(spurDatei, *geraet->uhr_);
    const Oeffnung oeffnung{angabe.rest, *geraet->uhr_, zugang, takt, geraet->paketSpur_.get()};
    if (art.hatLeitungen()) {
        geraet->leitungen_ = art.oeffneLeitungen(oeffnung);
        geraet->bitbang(spurDatei, bitTakt.value_or(standardTakt()));
    } else {
        geraet->master_ = art.oeffneMaster(oeffnung);
    }
    // Both branches have set master_ by this point, and the Eeprom binds to it.
    geraet->eeprom_ = std::make_unique<Eeprom>(*geraet->master_);
    return geraet;
}

void Geraet::bitbang(const QString& spurDatei, const Takt& takt)
{
    // The bus is built on leitungen_, so leitungen_ must be set before this is called.
    bus_ = std::make_unique<I2c>(*leitungen_, *uhr_, takt);
    if (!spurDatei.isEmpty()) {
        spur_ = std::make_unique<VcdSpur>(spurDatei);
        bus_->setzeBeobachter(spur_.get());
    }
    master_ = std::make_unique<BitMaster>(*bus_);
}

std::unique_ptr<VcdSpur> Geraet::gibSpurAb()
{
    // Detaching the observer stops the bus writing into a trace that the caller now owns. The
    // cleared spurDatei records that no trace is attached.
    if (bus_)
        bus_->setzeBeobachter(nullptr);
    wunsch_.spurDatei.clear();
    return std::move(spur_);
}

void Geraet::nimmSpur(std::unique_ptr<VcdSpur> spur, const QString& datei)
{
    spur_ = std::move(spur);
    // A null spur clears the file name, so wunsch_ never names a trace that is not attached.
    wunsch_.spurDatei = spur_ ? datei : QString();
    if (bus_)
        bus_->setzeBeobachter(spur_.get());
}

}  // namespace varnok
