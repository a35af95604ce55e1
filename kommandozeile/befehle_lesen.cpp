// The commands of varnok-cli that read the device back: read, dump.
#include <ostream>

#include "kommandozeile/befehle.h"
#include "kommandozeile/lauf.h"
#include "image/dekodierung.h"
#include "datei/iofehler.h"
#include "image/speichern.h"

int befehlRead(Kommandolauf& lauf, const QString&)
{
    // An empty output prints the decoded lines. An output that Kommandolauf::standard accepts gets
    // the file text through gibAus. Any other output is saved as a list file.
    const QString ausgabe = lauf.ausgabe();
    // The utf8 option only forces UTF-8. dateiInhalt still writes UTF-8 for an ANSI list whose
    // bytes would load back as UTF-8.
    const auto kodierung = lauf.option("utf8") ? varnok::Kodierung::Utf8 : varnok::Kodierung::Ansi;
    const auto bild = lauf.liesGeraet();
    // An empty result means the device read failed; fehlschlag gives the failing status.
    if (!bild)
        return lauf.fehlschlag();
    const auto zeilen = varnok::dekodiere(*bild);
    if (ausgabe.isEmpty()) {
        lauf.druckeZeilen(zeilen);
        return 0;
    }
    if (Kommandolauf::standard(ausgabe))
        return lauf.gibAus(varnok::dateiInhalt(zeilen, kodierung));
    auto& dateien = lauf.umgebung().dateien;
    const std::string name = Kommandolauf::name(ausgabe);
    std::string gespeichert;
    try {
        gespeichert = varnok::speichereRelaisliste(dateien, name, zeilen, kodierung);
    } catch (const varnok::IoFehler& e) {
        // The error names speicherZiel(name), the file the save tried, so "liste" is reported as
        // "liste.csv".
        return lauf.meldeDateifehler(varnok::speicherZiel(dateien, name), e);
    }
    // The ".csv" rule may have changed the name; a script needs the real one.
    lauf.aus() << varnok::DateiGespeichert << ": " << gespeichert << "\n";
    return 0;
}

int befehlDump(Kommandolauf& lauf, const QString&)
{
    const QString ausgabe = lauf.ausgabe();
    const auto bild = lauf.liesGeraet();
    if (!bild)
        return lauf.fehlschlag();
    // Only the EepromGroesse device bytes are dumped; the 133 bytes of slack in the Puffer are
    // left out.
    const std::string_view inhalt(reinterpret_cast<const char*>(bild->data()), varnok::EepromGroesse);
    if (Kommandolauf::standard(ausgabe))
        return lauf.gibAus(inhalt);
    try {
        // A dump keeps the name exactly as given; the ".csv" rule applies only to lists.
        lauf.umgebung().dateien.schreibeErsetzend(Kommandolauf::name(ausgabe), inhalt);
    } catch (const varnok::IoFehler& e) {
        return lauf.meldeDateifehler(Kommandolauf::name(ausgabe), e);
    }
    return 0;
}
