// The commands of varnok-cli that take a list: check, write, verify, diff.
#include <ostream>

#include "kommandozeile/befehle.h"
#include "kommandozeile/fortschritt.h"
#include "kommandozeile/lauf.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "fehler/fehler.h"
#include "image/eintragsvergleich.h"
#include "image/laden.h"
#include "sicherungen/gesichertesschreiben.h"

int befehlCheck(Kommandolauf& lauf, const QString& liste)
{
    // The image is 32,901 bytes and is kept on the heap.
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    // lade fills both the image and the collected lines; false means the list was refused or could
    // not be read.
    if (!lauf.lade(liste, *bild, sammler))
        return lauf.fehlschlag();
    lauf.druckeZeilen(sammler.zeilen);
    // The count is the collected lines, since listeLeeren empties the collector before any line is
    // appended.
    lauf.aus() << varnok::eingelesenText(static_cast<int>(sammler.zeilen.size())) << "\n";
    return 0;
}

int befehlWrite(Kommandolauf& lauf, const QString& liste)
{
    const bool schnell = lauf.option("fast");
    // all only matters for the fast transfer: there it writes every page instead of only the
    // changed ones.
    const bool alle = lauf.option("all");
    Kommandolauf::Auftrag auftrag;
    if (!lauf.ladeMitGeraet(liste, auftrag))
        return lauf.fehlschlag();
    try {
        TerminalFortschritt fortschritt(lauf.umgebung().fehler, lauf.umgebung().fehlerIstTerminal);
        // The backup store is taken for the current time, and the device text goes with the backup
        // order.
        auto ablage = varnok::Sicherungsablage::standard(lauf.umgebung().jetzt);
        varnok::Sicherungsauftrag sicherung{ablage, lauf.geraeteText(), {}};
        if (schnell)
            varnok::uebertrageSchnellGesichert(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt,
                                               alle ? varnok::Seitenwahl::Alle : varnok::Seitenwahl::Geaenderte,
                                               sicherung);
        else
            varnok::uebertrageGesichert(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt, sicherung);
    } catch (const std::exception& e) {
        // Any std::exception from the transfer or the backup ends the command as an error.
        return lauf.meldeFehler(e.what());
    }
    // Even a transfer that threw nothing fails the run when spurGeschrieben reports false.
    if (!lauf.spurGeschrieben())
        return lauf.fehlschlag();
    // Only the fast transfer reports that the device was also checked.
    lauf.aus() << (schnell ? varnok::BeschriebenUndGeprueft : varnok::Beschrieben) << "\n";
    return 0;
}

int befehlVerify(Kommandolauf& lauf, const QString& liste)
{
    Kommandolauf::Auftrag auftrag;
    if (!lauf.ladeMitGeraet(liste, auftrag))
        return lauf.fehlschlag();
    try {
        TerminalFortschritt fortschritt(lauf.umgebung().fehler, lauf.umgebung().fehlerIstTerminal);
        // A returned difference is turned into text and reported as an error.
        if (const auto abweichung = varnok::ersteAbweichung(*auftrag.eeprom, *auftrag.bild, auftrag.m, fortschritt))
            return lauf.meldeFehler(varnok::abweichungsText(*abweichung));
    } catch (const std::exception& e) {
        return lauf.meldeFehler(e.what());
    }
    if (!lauf.spurGeschrieben())
        return lauf.fehlschlag();
    lauf.aus() << "EEPROM stimmt mit der Liste überein.\n";
    return 0;
}

// Exit status as diff and cmp give it: 0 the same, 1 different, 2 trouble.
int befehlDiff(Kommandolauf& lauf, const QString& liste)
{
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    if (!lauf.lade(liste, *bild, sammler))
        return lauf.fehlschlag();
    // The device read is given the list's image as well.
    const auto geraet = lauf.liesGeraet(bild.get());
    if (!geraet)
        return lauf.fehlschlag();
    const auto unterschiede = varnok::vergleicheEintraege(*geraet, *bild);
    for (const auto& unterschied : unterschiede)
        lauf.aus() << lauf.zeigbar(varnok::unterschiedsZeile(unterschied)) << "\n";
    if (unterschiede.empty()) {
        // The end mark's record and the '#' after it are written too: "the
        // same" means that verify passes.
        if (const auto adresse = varnok::ersteAbweichung(*geraet, *bild, static_cast<int>(sammler.zeilen.size()))) {
            lauf.aus() << "Endmarke: EEPROM weicht bei Adresse " << *adresse << " ab\n"
                       << "Einträge stimmen überein, die Endmarke nicht\n";
            return 1;
        }
    }
    lauf.aus() << varnok::verschiedenText(unterschiede.size()) << "\n";
    // The exit is 0 only when the entries and the end mark agree; the end-mark case returned 1
    // above.
    return unterschiede.empty() ? 0 : 1;
}
