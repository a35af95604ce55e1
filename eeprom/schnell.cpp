#include "schnell.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "bus/busfehler.h"
#include "sicherung.h"
#include "statustexte.h"
#include "uebertragung.h"

namespace varnok {

namespace {

// Reports the verify's progress on top of a plain byte count.
class Pruefanzeige final : public Fortschritt {
public:
    explicit Pruefanzeige(Fortschritt& aussen) : aussen_(aussen) {}
    void maximum(int n) override { aussen_.maximum(n); }
    void status(const std::string& text) override { aussen_.status(text); }
    void position(int n) override
    {
        if (n % 100 == 0)
            aussen_.status(statusPruefen(n));
        aussen_.position(n);
    }
    void verarbeiteNachrichten() override { aussen_.verarbeiteNachrichten(); }

private:
    Fortschritt& aussen_;
};

std::optional<int> vergleiche(Eeprom& eeprom, const Puffer& bild, int letzte, Fortschritt& fortschritt)
{
    std::vector<std::uint8_t> gelesen(static_cast<std::size_t>(letzte) + 1);
    Pruefanzeige anzeige(fortschritt);
    anzeige.maximum(letzte);
    eeprom.leseBereich(0, gelesen.data(), gelesen.size(), anzeige);
    const auto abweichung = std::mismatch(gelesen.begin(), gelesen.end(), bild.begin());
    if (abweichung.first == gelesen.end())
        return std::nullopt;
    return static_cast<int>(abweichung.first - gelesen.begin());
}

}  // namespace

std::string abweichungsText(int adresse)
{
    return "EEPROM weicht bei Adresse " + std::to_string(adresse) + " ab!";
}

std::optional<int> ersteAbweichung(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    const int letzte = letzteAdresse(m);
    eeprom.pruefeAdapter();
    return vergleiche(eeprom, bild, letzte, fortschritt);
}

void schreibeSeitenweise(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    const int letzte = letzteAdresse(m);
    mitSicherung(eeprom, [&] {
        eeprom.pruefeAdapter();
        fortschritt.maximum(letzte);
        for (int a = 0; a <= letzte;) {
            // A page write wraps inside its page, so none may cross a boundary.
            const int seitenEnde = (a / SeitenGroesse + 1) * SeitenGroesse;
            const int ende = std::min(seitenEnde, letzte + 1);
            fortschritt.status(statusSchreiben(a));
            fortschritt.verarbeiteNachrichten();
            eeprom.schreibeSeite(static_cast<std::uint16_t>(a), &bild[static_cast<std::size_t>(a)],
                                 static_cast<std::size_t>(ende - a));
            fortschritt.position(ende - 1);
            a = ende;
        }
    });
}

void uebertrageSchnell(Eeprom& eeprom, const Puffer& bild, int m, Fortschritt& fortschritt)
{
    schreibeSeitenweise(eeprom, bild, m, fortschritt);
    if (const auto abweichung = vergleiche(eeprom, bild, letzteAdresse(m), fortschritt))
        throw BusFehler(abweichungsText(*abweichung));
}

}  // namespace varnok
