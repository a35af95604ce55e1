#include "biteeprom.h"

#include <string>

#include "busfehler.h"

namespace varnok {

void BitEeprom::Busruhe()
{
    bus_.DatenPort = 0x378;
    bus_.StatusPort = 0x379;
    bus_.BusRuhe();
}

void BitEeprom::pruefeAdapter()
{
    // Without an adapter the status bit can read "SDA low" for good, and every
    // acknowledge would seem to arrive; a released bus must read high.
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

void BitEeprom::sendeQuittiert(std::uint8_t byte)
{
    bus_.SendeByte(byte);
    if (!bus_.Quittungstakt()) {
        bus_.StopBedingung();
        throw BusFehler(KeineAntwort);
    }
}

void BitEeprom::setzeAdresse(std::uint16_t adresse)
{
    bus_.StartBedingung();
    sendeQuittiert(EepromSchreiben);
    sendeQuittiert(static_cast<std::uint8_t>(adresse >> 8));
    sendeQuittiert(static_cast<std::uint8_t>(adresse & 0xFF));
}

void BitEeprom::SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert)
{
    setzeAdresse(static_cast<std::uint16_t>(adresse & 0xFFFF));
    sendeQuittiert(wert);
    bus_.StopBedingung();
    for (int i = 0; i < 3; ++i)
        bus_.WarteSchreibzyklus();
}

void BitEeprom::LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt)
{
    setzeAdresse(0);
    bus_.StartBedingung();
    sendeQuittiert(EepromLesen);
    for (int n = 0; n < EepromGroesse; ++n) {
        if (n % 100 == 0)
            fortschritt.status("Lese Daten aus EEPROM " + std::to_string(n));
        fortschritt.verarbeiteNachrichten();
        const std::uint8_t v = bus_.LeseByte();
        // No ninth clock after the last byte: the stop ends the read.
        if (n < EepromGroesse - 1)
            bus_.MasterQuittung();
        ziel[static_cast<std::size_t>(n)] = v;
        fortschritt.position(n);
    }
    bus_.StopBedingung();
    bus_.WarteSchreibzyklus();
}

void BitEeprom::warteAufQuittung()
{
    // The device ignores its address while it programs the page; it answers
    // again as soon as the cycle is over.
    const std::uint64_t start = bus_.uhr().mikros();
    const auto grenze = static_cast<std::uint64_t>(QuittungsGrenze.count());
    for (;;) {
        bus_.StartBedingung();
        bus_.SendeByte(EepromSchreiben);
        const bool quittiert = bus_.Quittungstakt();
        bus_.StopBedingung();
        if (quittiert)
            return;
        if (bus_.uhr().mikros() - start > grenze)
            throw BusFehler(KeineAntwort);
    }
}

void BitEeprom::schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    setzeAdresse(adresse);
    for (std::size_t i = 0; i < anzahl; ++i)
        sendeQuittiert(daten[i]);
    bus_.StopBedingung();
    warteAufQuittung();
}

void BitEeprom::leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl,
                            Fortschritt& fortschritt)
{
    if (anzahl == 0)
        return;
    setzeAdresse(adresse);
    bus_.StartBedingung();
    sendeQuittiert(EepromLesen);
    for (std::size_t i = 0; i < anzahl; ++i) {
        fortschritt.verarbeiteNachrichten();
        ziel[i] = bus_.LeseByte();
        if (i + 1 < anzahl)
            bus_.MasterQuittung();
        fortschritt.position(static_cast<int>(i));
    }
    bus_.StopBedingung();
}

}  // namespace varnok
