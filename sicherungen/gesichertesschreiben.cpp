/*
 * Reads the whole device before a write, so that whatever the write replaces can be kept with
 * Sicherungsablage::lege. The byte-wise path reads everything, keeps it when the written range
 * differs, then calls uebertrage. The fast path reads the range to be written first and reads the
 * rest only when that range differs. It then keeps the copy and passes the read to
 * schreibeSchnellNachLesen. Each path keeps the copy before any write call, so a failed backup
 * throws while the device is untouched.
 */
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
    // Whatever maximum the read asks for, the outer display is told letzte.
    void maximum(int) override { aussen_.maximum(letzte_); }
    void status(const std::string& text) override { aussen_.status(text); }
    void position(int n) override
    {
        // Maps 0 .. EepromGroesse - 1 onto 0 .. letzte. With letzte 1023 and EepromGroesse 32768,
        // position 16383 becomes 16383 * 1023 / 32767 = 511.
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
    // The full device range; Massstab turns it into letzte.
    anzeige.maximum(EepromGroesse - 1);
    eeprom.leseBereich(0, geraet->data(), EepromGroesse, anzeige);
    return geraet;
}

void sichereWennNoetig(Sicherungsauftrag& auftrag, const Puffer& geraet, const Puffer& bild, int letzte)
{
    // Bytes above letzte are not written, so only 0 .. letzte decide. With letzte 1023, equal
    // first 1024 bytes mean no backup and angelegt stays as it was.
    if (std::equal(bild.begin(), bild.begin() + letzte + 1, geraet.begin()))
        return;
    // Throws before uebertrage, so a failed backup writes nothing.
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

// Reads the device's bytes [ab, ende) into `geraet`, shown as part of the run over 0 .. letzte.
void liesTeil(Eeprom& eeprom, Puffer& geraet, int ab, int ende, Leseanzeige::Text text, Fortschritt& massstab)
{
    Leseanzeige anzeige(massstab, text);
    anzeige.beginne(ab);
    eeprom.leseBereich(static_cast<std::uint16_t>(ab), &geraet[static_cast<std::size_t>(ab)],
                       static_cast<std::size_t>(ende - ab), anzeige);
}

SchnellErgebnis schreibeSchnellGesichert(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt,
                                         Seitenwahl wahl, Sicherungsauftrag& auftrag)
{
    // One read of the whole device serves the choice of pages and the
    // backup. The part the list covers comes first: where the device holds
    // the list already, nothing more is read and nothing kept.
    eeprom.pruefeAdapter();
    auto geraet = std::make_unique<Puffer>();
    fuelleUngleich(*geraet, bild);
    Massstab massstab(fortschritt, letzte);
    massstab.maximum(EepromGroesse - 1);
    // Reads only [0, letzte + 1) first; the rest is needed only for a backup.
    liesTeil(eeprom, *geraet, 0, letzte + 1, statusLesen, massstab);
    const bool gleich = std::equal(bild.begin(), bild.begin() + letzte + 1, geraet->begin());
    // Already there and only changed pages wanted: nothing more is read, kept or written.
    if (gleich && wahl == Seitenwahl::Geaenderte)
        return {};
    // When equal but all pages are chosen, the write goes ahead without a backup, since it changes
    // no byte.
    if (!gleich) {
        // With letzte at EepromGroesse - 1, the first read already covered the whole device.
        if (letzte + 1 < EepromGroesse)
            liesTeil(eeprom, *geraet, letzte + 1, EepromGroesse, statusSichern, massstab);
        auftrag.angelegt = auftrag.ablage.lege(*geraet, auftrag.geraet);
    }
    return schreibeSchnellNachLesen(eeprom, bild, letzte, *geraet, fortschritt, wahl);
}

}  // namespace

SchnellErgebnis uebertrageSchnellGesichert(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt,
                                           Seitenwahl wahl, Sicherungsauftrag& auftrag)
{
    return schreibeSchnellGesichert(eeprom, bild, letzteAdresse(m), fortschritt, wahl, auftrag);
}

std::string zurueckgeschriebenText(const QDateTime& zeit)
{
    // Day, month, hour and minute only, with no year, to keep the line short.
    return "Sicherung " + zeit.toString(QStringLiteral("dd.MM. HH:mm")).toStdString() + " zurückgeschrieben";
}

SchnellErgebnis stelleWiederHer(Eeprom& eeprom, const Sicherungskopie& kopie, Fortschritt& fortschritt,
                                Sicherungsauftrag& auftrag)
{
    // The whole device with changed pages only. A device that already holds the backup's bytes is
    // left alone; otherwise its current contents are kept first.
    return schreibeSchnellGesichert(eeprom, kopie.bytes, EepromGroesse - 1, fortschritt, Seitenwahl::Geaenderte,
                                    auftrag);
}

}  // namespace varnok
