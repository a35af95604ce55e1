#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bus/i2cmaster.h"
#include "bus/leitungen.h"
#include "bus/uhr.h"
#include "hardwarezugang.h"

namespace varnok {

class PaketSpur;

// What a backend gets to open a device: the text after the ':', the clock,
// the outside world (its own service among it), the bus clock asked for
// ("" for the default) and, for a kind that keeps one, the packet log.
struct Oeffnung {
    const std::string& rest;
    Uhr& uhr;
    const Hardwarezugang& zugang;
    const std::string& takt;
    PaketSpur* paketSpur = nullptr;
};

struct Suche;
struct Suchergebnis;

// One kind of device, as --device names it. Parsing, the help texts, the
// messages, the search and the choice without --device all read these rows;
// nothing above adapter/ names a kind. Each row is written beside its backend
// with Artzeile, so every field is named.
struct Geraeteart {
    enum class Rest { Keiner, Noetig, Freiwillig };

    const char* name = "";          // before the ':', e.g. "parport"
    const char* form = "";          // how to write it, e.g. "parport:/dev/parportN"
    const char* beschreibung = "";  // what it is, German
    Rest rest = Rest::Noetig;       // what follows the ':'
    const char* restFehlt = "der Pfad fehlt";
    // Checks the text after the ':' at parse time; throws GeraeteFehler.
    void (*pruefeRest)(const std::string& text, const std::string& rest) = nullptr;
    // How the text after the ':' is written back, where not as given.
    std::string (*schreibeRest)(const std::string& rest) = nullptr;
    // false: it needs nothing outside the program, so it is always there.
    bool echteHardware = true;

    // A backend opens one of the two; each throws GeraeteFehler naming the
    // device, the reason and the fix. Two lines are driven by the software
    // master, with its clocks and a bus trace; a message-level master does
    // the signalling itself.
    std::unique_ptr<Zweidraht> (*oeffneLeitungen)(const Oeffnung& oeffnung) = nullptr;
    std::unique_ptr<I2cMaster> (*oeffneMaster)(const Oeffnung& oeffnung) = nullptr;
    // The --takt values a message-level master takes itself, e.g. "20k 100k";
    // null where the bus clock can't be chosen (then taktHinweis says why).
    const char* takte = nullptr;
    const char* taktHinweis = nullptr;
    // A message-level master that logs its USB transfers for --trace.
    bool paketSpur = false;

    // Adds the devices of this kind that are there, opening nothing for
    // writing. Null for kinds that can't be found.
    void (*finde)(Suche& suche, Suchergebnis& ergebnis) = nullptr;

    // Policy. Taken without --device when it is the one such device found
    // among all kinds that say so; the word for it in the help ("CH341A").
    const char* einzelnSelbst = nullptr;
    // What sits behind the name now, where the name may come to mean another
    // device: remembered with the choice, and a remembered choice whose
    // device changed is not opened by itself. `kennungAnders` says so, with
    // %1 the device and %2 what is there now.
    std::string (*kennung)(const Hardwarezugang& zugang, const std::string& rest) = nullptr;
    const char* kennungAnders = nullptr;
    // The files the device keeps (a bus trace must not overwrite them).
    std::vector<std::string> (*dateien)(const std::string& rest) = nullptr;
    // The text after the ':' of the device used when nothing else is chosen;
    // one row has it.
    const char* vorgabe = nullptr;

    constexpr bool hatLeitungen() const { return oeffneLeitungen != nullptr; }
};

// Writes a row field by field: Artzeile().name("sim").form("sim:DATEI")...
// All constexpr, so a row is complete before any code runs.
class Artzeile {
public:
    constexpr Artzeile& name(const char* text) { return setze(&Geraeteart::name, text); }
    constexpr Artzeile& form(const char* text) { return setze(&Geraeteart::form, text); }
    constexpr Artzeile& beschreibung(const char* text) { return setze(&Geraeteart::beschreibung, text); }
    constexpr Artzeile& ohneRest() { return setze(&Geraeteart::rest, Geraeteart::Rest::Keiner); }
    constexpr Artzeile& restFreiwillig() { return setze(&Geraeteart::rest, Geraeteart::Rest::Freiwillig); }
    constexpr Artzeile& restFehlt(const char* grund) { return setze(&Geraeteart::restFehlt, grund); }
    constexpr Artzeile& pruefeRest(decltype(Geraeteart::pruefeRest) f) { return setze(&Geraeteart::pruefeRest, f); }
    constexpr Artzeile& schreibeRest(decltype(Geraeteart::schreibeRest) f)
    {
        return setze(&Geraeteart::schreibeRest, f);
    }
    constexpr Artzeile& ohneHardware() { return setze(&Geraeteart::echteHardware, false); }
    constexpr Artzeile& leitungen(decltype(Geraeteart::oeffneLeitungen) f)
    {
        return setze(&Geraeteart::oeffneLeitungen, f);
    }
    constexpr Artzeile& master(decltype(Geraeteart::oeffneMaster) f) { return setze(&Geraeteart::oeffneMaster, f); }
    constexpr Artzeile& takte(const char* liste) { return setze(&Geraeteart::takte, liste); }
    constexpr Artzeile& taktHinweis(const char* grund) { return setze(&Geraeteart::taktHinweis, grund); }
    constexpr Artzeile& paketSpur() { return setze(&Geraeteart::paketSpur, true); }
    constexpr Artzeile& finde(decltype(Geraeteart::finde) f) { return setze(&Geraeteart::finde, f); }
    constexpr Artzeile& einzelnSelbst(const char* wort) { return setze(&Geraeteart::einzelnSelbst, wort); }
    constexpr Artzeile& wiedererkennen(decltype(Geraeteart::kennung) f, const char* anders)
    {
        setze(&Geraeteart::kennung, f);
        return setze(&Geraeteart::kennungAnders, anders);
    }
    constexpr Artzeile& dateien(decltype(Geraeteart::dateien) f) { return setze(&Geraeteart::dateien, f); }
    constexpr Artzeile& vorgabe(const char* rest) { return setze(&Geraeteart::vorgabe, rest); }

    constexpr operator Geraeteart() const { return art_; }

private:
    template <typename Feld, typename Wert>
    constexpr Artzeile& setze(Feld Geraeteart::*feld, Wert wert)
    {
        art_.*feld = wert;
        return *this;
    }

    Geraeteart art_;
};

}  // namespace varnok
