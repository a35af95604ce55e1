#include "gesichertesschreiben.h"

#include <algorithm>

#include "eeprom/leseanzeige.h"
#include "eeprom/statustexte.h"
#include "eeprom/uebertragung.h"

namespace varnok {

namespace {

// Shows the read of the whole device as a run over 0 .. letzte, like the
// other steps of the same command.
class Massstab final : public Fortschritt {
public:
    Massstab(Fortschritt& aussen, int letzte) : aussen_(aussen), letzte_(letzte) {}
    void maximum(int) override { aussen_.maximum(letzte_); }
    void status(const std::string& text) override { aussen_.status(text); }
    void position(int n) override
    {
        aussen_.position(static_cast<int>(static_cast<long long>(n) * letzte_ / (EepromGroesse - 1)));
    }
    void verarbeiteNachrichten() override { aussen_.verarbeiteNachrichten(); }

private:
    Fortschritt& aussen_;
    int letzte_;
};

}  // namespace

std::unique_ptr<Puffer> liesFuerSicherung(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt)
{
    auto geraet = std::make_unique<Puffer>();
    fuelleUngleich(*geraet, bild);
    Massstab massstab(fortschritt, letzte);
    Leseanzeige anzeige(massstab, statusSichern);
    anzeige.maximum(EepromGroesse - 1);
    eeprom.leseBereich(0, geraet->data(), EepromGroesse, anzeige);
    return geraet;
}

void sichereWennNoetig(Sicherungsauftrag& auftrag, const Puffer& geraet, const Puffer& bild, int letzte)
{
    if (std::equal(bild.begin(), bild.begin() + letzte + 1, geraet.begin()))
        return;
    auftrag.angelegt = auftrag.ablage.lege(geraet, auftrag.geraet);
}

void uebertrageGesichert(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                         Sicherungsauftrag& auftrag)
{
    const int letzte = letzteAdresse(m);
    eeprom.pruefeAdapter();
    const auto geraet = liesFuerSicherung(eeprom, bild, letzte, fortschritt);
    sichereWennNoetig(auftrag, *geraet, bild, letzte);
    uebertrage(eeprom, bild, m, fortschritt);
}

namespace {

SchnellErgebnis schreibeSchnellGesichert(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt,
                                         Seitenwahl wahl, Sicherungsauftrag& auftrag)
{
    // The backup's read of the whole device is also the one the pages to
    // write are chosen by: the device is read once.
    eeprom.pruefeAdapter();
    const auto geraet = liesFuerSicherung(eeprom, bild, letzte, fortschritt);
    sichereWennNoetig(auftrag, *geraet, bild, letzte);
    return schreibeSchnellNachLesen(eeprom, bild, letzte, *geraet, fortschritt, wahl);
}

}  // namespace

SchnellErgebnis uebertrageSchnellGesichert(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                                           Seitenwahl wahl, Sicherungsauftrag& auftrag)
{
    return schreibeSchnellGesichert(eeprom, bild, letzteAdresse(m), fortschritt, wahl, auftrag);
}

SchnellErgebnis stelleWiederHer(Eeprom& eeprom, const Sicherungskopie& kopie, Fortschritt& fortschritt,
                                Sicherungsauftrag& auftrag)
{
    return schreibeSchnellGesichert(eeprom, kopie.bytes, EepromGroesse - 1, fortschritt, Seitenwahl::Geaenderte,
                                    auftrag);
}

}  // namespace varnok
