#include "eeprom.h"

#include <algorithm>
#include <vector>

#include "bus/busfehler.h"
#include "statustexte.h"

namespace varnok {

namespace {

// Between two acknowledge polls while the device programs.
constexpr std::chrono::microseconds PollPause{50};

std::vector<std::uint8_t> mitAdresse(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(adresse >> 8),
                                    static_cast<std::uint8_t>(adresse & 0xFF)};
    bytes.insert(bytes.end(), daten, daten + anzahl);
    return bytes;
}

// Reports a read the way the window and the command line show it.
class LeseAnzeige final : public LeseMelder {
public:
    LeseAnzeige(Fortschritt& fortschritt, std::size_t ab, bool mitStatus)
        : fortschritt_(fortschritt), ab_(ab), mitStatus_(mitStatus)
    {
    }
    void vorByte(std::size_t i) override
    {
        const auto n = static_cast<int>(ab_ + i);
        if (mitStatus_ && n % 100 == 0)
            fortschritt_.status(statusLesen(n));
        fortschritt_.verarbeiteNachrichten();
    }
    void nachByte(std::size_t i) override { fortschritt_.position(static_cast<int>(ab_ + i)); }

private:
    Fortschritt& fortschritt_;
    std::size_t ab_;
    bool mitStatus_;
};

}  // namespace

Antwort Eeprom::schreibe(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    auto bytes = mitAdresse(adresse, daten, anzahl);
    Nachricht n{EepromAdresse, false, bytes.data(), bytes.size()};
    return master_.uebertrage(&n, 1);
}

void Eeprom::SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert)
{
    if (schreibe(static_cast<std::uint16_t>(adresse & 0xFFFF), &wert, 1) != Antwort::Ok)
        throw BusFehler(KeineAntwort);
    for (int i = 0; i < 3; ++i)
        master_.WarteSchreibzyklus();
}

void Eeprom::warteAufQuittung(std::uint16_t adresse)
{
    // While it programs, the device ignores its address. Only the time spent
    // asking counts towards the limit, and one more poll always follows it,
    // so a process that was not scheduled for a while never takes a ready
    // device for a dead one.
    Uhr& uhr = master_.uhr();
    std::uint8_t adressbytes[2] = {static_cast<std::uint8_t>(adresse >> 8), static_cast<std::uint8_t>(adresse & 0xFF)};
    // An address-only write starts no write cycle; it serves where an empty
    // message can't be sent.
    Nachricht n = master_.kannLeereNachricht() ? Nachricht{EepromAdresse, false, nullptr, 0}
                                               : Nachricht{EepromAdresse, false, adressbytes, 2};
    const std::int64_t grenze = std::chrono::nanoseconds(QuittungsGrenze).count();
    std::int64_t gefragt = 0;
    for (bool letzter = false;; letzter = gefragt > grenze) {
        const std::int64_t vorher = uhr.nanos();
        if (master_.uebertrage(&n, 1) == Antwort::Ok)
            return;
        if (letzter)
            throw BusFehler(KeineAntwort);
        // The pause counts as asked, however long the process really slept.
        gefragt += uhr.nanos() - vorher + std::chrono::nanoseconds(PollPause).count();
        uhr.warte(PollPause);
    }
}

void Eeprom::schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    for (std::size_t ab = 0; ab < anzahl;) {
        const std::size_t laenge = std::min(stueck_, anzahl - ab);
        const auto a = static_cast<std::uint16_t>(adresse + ab);
        const Antwort antwort = schreibe(a, daten + ab, laenge);
        if (antwort == Antwort::ZuLang && stueck_ > 1) {
            // Halving keeps every piece inside the page; the size holds for the run.
            stueck_ = std::max<std::size_t>(1, laenge / 2);
            continue;
        }
        if (antwort != Antwort::Ok)
            throw BusFehler(antwort == Antwort::ZuLang ? AdapterZuKurz : KeineAntwort);
        warteAufQuittung(a);
        ab += laenge;
    }
}

void Eeprom::lies(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt,
                  bool mitStatus)
{
    // Each piece names its own address: a piece lost to a glitch can't shift the rest.
    const std::size_t stueck = std::max<std::size_t>(1, master_.laengsteLesung());
    for (std::size_t ab = 0; ab < anzahl; ab += stueck) {
        const std::size_t laenge = std::min(stueck, anzahl - ab);
        const auto a = static_cast<std::uint16_t>(adresse + ab);
        std::uint8_t adressbytes[2] = {static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a & 0xFF)};
        Nachricht n[2] = {{EepromAdresse, false, adressbytes, 2}, {EepromAdresse, true, ziel + ab, laenge}};
        LeseAnzeige anzeige(fortschritt, ab, mitStatus);
        if (master_.uebertrage(n, 2, &anzeige) != Antwort::Ok)
            throw BusFehler(KeineAntwort);
    }
}

void Eeprom::LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt)
{
    lies(0, ziel.data(), EepromGroesse, fortschritt, true);
    master_.WarteSchreibzyklus();
}

void Eeprom::leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt)
{
    lies(adresse, ziel, anzahl, fortschritt, false);
}

}  // namespace varnok
