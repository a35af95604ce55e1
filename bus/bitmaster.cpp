#include "bitmaster.h"

#include "busfehler.h"

namespace varnok {

void BitMaster::pruefeBus()
{
    // Without an adapter the data-in line can read "SDA low" for good, and
    // every acknowledge would seem to arrive; a released bus must read high.
    bus_.BusRuhe();
    if (bus_.LeseSDA())
        return;
    // A device left in the middle of a read (the program was stopped) holds
    // SDA low until it has clocked out its byte: give it the clocks, then a
    // stop that resets it.
    for (int takt = 0; takt < 9 && !bus_.LeseSDA(); ++takt) {
        bus_.SCL_Tief();
        bus_.Warte();
        bus_.SCL_Hoch();
        bus_.Warte();
    }
    bus_.StopBedingung();
    bus_.Warte();
    if (!bus_.LeseSDA())
        throw BusFehler(KeinAdapter);
}

bool BitMaster::sendeQuittiert(std::uint8_t byte)
{
    bus_.SendeByte(byte);
    return bus_.Quittungstakt();
}

bool BitMaster::schreibe(const Nachricht& n)
{
    for (std::size_t i = 0; i < n.laenge; ++i)
        if (!sendeQuittiert(n.daten[i]))
            return false;
    return true;
}

bool BitMaster::lies(const Nachricht& n, LeseMelder* melder)
{
    for (std::size_t i = 0; i < n.laenge; ++i) {
        if (melder)
            melder->vorByte(i);
        const std::uint8_t v = bus_.LeseByte();
        // No ninth clock after the last byte: the stop ends the read.
        if (i + 1 < n.laenge)
            bus_.MasterQuittung();
        n.daten[i] = v;
        if (melder)
            melder->nachByte(i);
    }
    return true;
}

Antwort BitMaster::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    for (std::size_t k = 0; k < anzahl; ++k) {
        const Nachricht& n = nachrichten[k];
        bus_.StartBedingung();
        const auto adressbyte = static_cast<std::uint8_t>((n.adresse << 1) | (n.lesen ? 1 : 0));
        const bool ok = sendeQuittiert(adressbyte) && (n.lesen ? lies(n, melder) : schreibe(n));
        if (!ok) {
            bus_.StopBedingung();
            return Antwort::KeineQuittung;
        }
    }
    bus_.StopBedingung();
    return Antwort::Ok;
}

}  // namespace varnok
