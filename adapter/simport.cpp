#include "simport.h"

#include <QtGlobal>

namespace varnok {

void SimAdapterPort::schreibe(std::uint16_t adresse, std::uint8_t wert)
{
    if (adresse != basis_)
        return;
    daten_ = wert;
    geraetSdaTief_ = geraete(master(), geraetSdaTief_);
}

std::uint8_t SimAdapterPort::lese(std::uint16_t adresse)
{
    if (adresse == basis_ + 1)
        return draht()->sda ? 0x00 : Parallelport::SdaEinBit;
    if (adresse == basis_)
        return daten_;
    return 0xFF;
}

Leitungen SimAdapterPort::master() const
{
    return {(daten_ & Parallelport::SclBit) == 0, (daten_ & Parallelport::SdaBit) == 0};
}

std::optional<Leitungen> SimAdapterPort::draht() const
{
    const Leitungen m = master();
    return Leitungen{m.scl, m.sda && !geraetSdaTief_};
}

bool SimAdapterPort::geraete(Leitungen, bool)
{
    return false;
}

SimEepromPort::SimEepromPort(Uhr& uhr, const QString& speicherDatei, std::uint16_t basis)
    : SimAdapterPort(basis), uhr_(uhr), speicher_(speicherDatei), eeprom_(speicher_.inhalt())
{
}

SimEepromPort::~SimEepromPort()
{
    // A real part finishes its write cycle whether or not anyone waits.
    eeprom_.beendeSchreibzyklus();
    const bool schonGemeldet = eeprom_.schreibzyklen() == gemeldeteZyklen_;
    try {
        sichere();
    } catch (const std::exception& e) {
        // The command that failed to save has said so already.
        if (!schonGemeldet)
            qWarning("%s", e.what());
    }
}

void SimEepromPort::sichere()
{
    eeprom_.zeit(uhr_.nanos());
    if (eeprom_.schreibzyklen() == gesicherteZyklen_)
        return;
    try {
        speicher_.speichere(eeprom_.speicher());
    } catch (const SimFehler&) {
        gemeldeteZyklen_ = eeprom_.schreibzyklen();
        throw;
    }
    gesicherteZyklen_ = eeprom_.schreibzyklen();
}

const Eeprom24c256& SimEepromPort::eeprom()
{
    eeprom_.zeit(uhr_.nanos());
    return eeprom_;
}

bool SimEepromPort::geraete(Leitungen master, bool sdaTief)
{
    // Settle: the device may answer a clock edge by changing SDA, and then
    // sees that change itself (harmless while SCL is low, where it happens).
    // All in the same instant: one clock read a port write.
    const std::int64_t jetzt = uhr_.nanos();
    for (int runde = 0; runde < 3; ++runde) {
        const bool neu = eeprom_.leitungen(master.scl, master.sda && !sdaTief, jetzt);
        if (neu == sdaTief)
            break;
        sdaTief = neu;
    }
    return sdaTief;
}

}  // namespace varnok
