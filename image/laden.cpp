#include "image/laden.h"

#include "image/eintrag.h"
#include "image/zeilenleser.h"

namespace varnok {

std::string Ladeergebnis::fehlertext() const
{
    switch (art) {
    case Art::Geladen: return {};
    case Art::ZuGross: return DateiZuGross;
    case Art::KeinCsvFormat: return KeinCsvFormat;
    case Art::KennungVerboten: return KennungNichtErlaubt;
    }
    return {};
}

int zaehleZeilen(Dateischicht& dateischicht, const std::string& name)
{
    auto quelle = dateischicht.oeffneZumLesen(name);
    ZeilenLeser leser(*quelle);
    // One line more than fits is enough to refuse the file; a huge file is
    // not read to its end.
    int n = 0;
    while (n <= MaxZeilen && !leser.eof()) {
        leser.ueberspringeZeile();
        ++n;
    }
    return n;
}

bool passtInsEeprom(int zeilen)
{
    return static_cast<long>(SatzLaenge) * zeilen + SatzLaenge + 1 <= EepromGroesse;
}

Ladeergebnis DateiinSG(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                       LadeBeobachter& beobachter)
{
    auto quelle = dateischicht.oeffneZumLesen(name);
    ZeilenLeser leser(*quelle);
    leere(puffer);
    beobachter.listeLeeren();
    int k = 0;
    while (!leser.eof()) {
        // The file may have grown since it was counted; the image may not.
        if (k == MaxZeilen)
            return {Ladeergebnis::Art::ZuGross, k};
        const std::string zeile = leser.leseZeile();
        beobachter.verarbeiteNachrichten();
        const auto p = zeile.find(';');
        if (p == std::string::npos)
            return {Ladeergebnis::Art::KeinCsvFormat, k};
        const std::string kennung = normalisiereKennung(std::string_view(zeile).substr(0, p));
        // Stored, it could not be told from the end mark.
        if (kennung == Endesatz)
            return {Ladeergebnis::Art::KennungVerboten, k};
        const std::string beschreibung = normalisiereBeschreibung(std::string_view(zeile).substr(p + 1));
        beobachter.zeileAnfuegen(eintragsZeile(kennung, beschreibung));
        kodiereSatz(puffer, k, kennung, beschreibung);
        ++k;
        beobachter.verarbeiteNachrichten();
    }
    return {Ladeergebnis::Art::Geladen, k};
}

Ladeergebnis ladeRelaisliste(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                             LadeBeobachter& beobachter)
{
    beobachter.zaehlenBeginnt();
    const int n = zaehleZeilen(dateischicht, name);
    beobachter.zaehlenEndet();
    if (!passtInsEeprom(n))
        return {Ladeergebnis::Art::ZuGross, 0};
    return DateiinSG(dateischicht, name, puffer, beobachter);
}

std::string eingelesenText(int eintraege)
{
    return std::to_string(eintraege) + " Relais eingelesen";
}

}  // namespace varnok
