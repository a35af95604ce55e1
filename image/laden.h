#pragma once

#include "datei/dateischicht.h"
#include "image/kodierung.h"
#include "image/puffer.h"
#include "image/relaisdatei.h"

#include <string>
#include <vector>

namespace varnok {

// Error box texts (UTF-8).
inline const char* const DateiZuGross = "Datei ist zu groß!";
inline const char* const KeinCsvFormat = "Datei ist nicht im CSV-Format!";
inline const char* const KennungNichtErlaubt = "Kennung ###### ist nicht erlaubt!";
inline const char* const BomOhneUtf8 = "Datei beginnt mit der UTF-8-Kennung (BOM), enthält aber Bytes, die kein UTF-8 sind!";

// How a load reports to the window: the list box lives there.
class LadeBeobachter {
public:
    virtual ~LadeBeobachter() = default;
    // Around reading the file, which counts its lines (hourglass, then
    // default cursor and pending messages). zaehlenEndet is not called when
    // reading throws.
    virtual void zaehlenBeginnt() {}
    virtual void zaehlenEndet() {}
    // Empty the list; called once, right after the image was cleared.
    virtual void listeLeeren() = 0;
    // Append one entry line (29 bytes, Windows ANSI) to the list.
    virtual void zeileAnfuegen(const std::string& eintragsZeile) = 0;
    // After every line taken and after every record.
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
        ZuGross,          // more than MaxZeilen lines or MaxDateiBytes bytes
        KeinCsvFormat,    // a line without ';'
        KennungVerboten,  // an identifier that reads as the end mark
        ZeichenFremd,     // a UTF-8 file with a character Windows-1252 lacks
        KeinUtf8,         // a byte-order mark, then bytes that are no UTF-8
    };
    Art art = Art::Geladen;
    int eintraege = 0;  // entry lines this load appended (0 when ZuGross before the list was touched)
    Kodierung kodierung = Kodierung::Ansi;  // of the file, for saving the list again
    // The refused line: its number from 1 (0 when the whole file is refused),
    // the start of its text (UTF-8) and, for ZeichenFremd, the character.
    int zeile = 0;
    std::string zeilenAnfang;
    char32_t zeichen = 0;

    bool ok() const { return art == Art::Geladen; }
    // Refused before the list was touched: it and the image stay as they were.
    bool listeUnberuehrt() const { return art == Art::ZuGross || art == Art::KeinUtf8; }
    // The error box text (UTF-8); empty when ok().
    std::string fehlertext() const;
    // Where: "Zeile 17: DB0XY Nordhafen"; empty when no line is to blame.
    std::string ort() const;
};

bool passtInsEeprom(int zeilen);

// Turns the lines into entry lines and records: clears the image, empties
// the list and makes each line entry line and record k. On a refused line
// the entries before it stay.
Ladeergebnis DateiinSG(const Relaisdatei& datei, Puffer& puffer, LadeBeobachter& beobachter);

// The whole load of a chosen file: read it once, refuse a file that is too
// large or that has a byte-order mark but is no UTF-8 (list and image
// unchanged), otherwise DateiinSG. A line among the first MaxZeilen + 1 that
// would be refused is named even where the file is too large, as it would be
// in a short file (a blank line after 1,259 entries). Throws IoFehler;
// when opening or reading fails nothing has changed.
Ladeergebnis ladeRelaisliste(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                             LadeBeobachter& beobachter);
// The same from a source already open (standard input).
Ladeergebnis ladeRelaisliste(Lesequelle& quelle, Puffer& puffer, LadeBeobachter& beobachter);

// The status line after a load: "12 Relais eingelesen".
std::string eingelesenText(int eintraege);

}  // namespace varnok
