#pragma once

#include "image/dateischicht.h"
#include "image/puffer.h"

#include <string>
#include <vector>

namespace varnok {

// The most lines a file may have: the records, the end mark and the one byte
// more the transfer writes must fit the device (26*n + 27 <= 32,768).
constexpr int MaxZeilen = 1259;

// Error box texts (UTF-8).
inline const char* const DateiZuGross = "Datei ist zu groß!";
inline const char* const KeinCsvFormat = "Datei ist nicht im CSV-Format!";
inline const char* const KennungNichtErlaubt = "Kennung ###### ist nicht erlaubt!";

// How a load reports to the window: the list box lives there.
class LadeBeobachter {
public:
    virtual ~LadeBeobachter() = default;
    // Around the counting of the lines (hourglass, then default cursor and
    // pending messages). zaehlenEndet is not called when counting throws.
    virtual void zaehlenBeginnt() {}
    virtual void zaehlenEndet() {}
    // Empty the list; called once, right after the image was cleared.
    virtual void listeLeeren() = 0;
    // Append one entry line (29 bytes, Windows ANSI) to the list.
    virtual void zeileAnfuegen(const std::string& eintragsZeile) = 0;
    // After every line read and after every record.
    virtual void verarbeiteNachrichten() {}
};

// Keeps the lines; for the command line and for tests.
class ListenSammler : public LadeBeobachter {
public:
    void listeLeeren() override { zeilen.clear(); }
    void zeileAnfuegen(const std::string& eintragsZeile) override { zeilen.push_back(eintragsZeile); }
    std::vector<std::string> zeilen;
};

// A load that ends without an I/O error. Failures shown in an error box
// titled "Fehler" come back here; I/O failures are thrown as IoFehler.
struct Ladeergebnis {
    enum class Art {
        Geladen,          // all lines are in the list and the image
        ZuGross,          // more than MaxZeilen lines
        KeinCsvFormat,    // a line without ';'
        KennungVerboten,  // an identifier that reads as the end mark
    };
    Art art = Art::Geladen;
    int eintraege = 0;  // entry lines this load appended (0 when ZuGross before the list was touched)

    bool ok() const { return art == Art::Geladen; }
    // The error box text (UTF-8); empty when ok().
    std::string fehlertext() const;
};

// Counts the lines as the loader will read them, up to MaxZeilen + 1.
// Throws IoFehler.
int zaehleZeilen(Dateischicht& dateischicht, const std::string& name);
bool passtInsEeprom(int zeilen);

// Reads the file into the list and the image: opens it, then clears the
// image, empties the list and turns each line into an entry line and record
// k. On a format error the entries read so far stay. Throws IoFehler; when
// opening fails nothing has changed, a later read failure leaves the lines
// read before it.
Ladeergebnis DateiinSG(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                       LadeBeobachter& beobachter);

// The whole load of a chosen file: count, refuse a file that is too large
// (list and image unchanged), otherwise DateiinSG.
Ladeergebnis ladeRelaisliste(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                             LadeBeobachter& beobachter);

// The status line after a load: "12 Relais eingelesen".
std::string eingelesenText(int eintraege);

}  // namespace varnok
