// The commands of varnok-cli for the backups: backups, restore.
#include <ostream>

#include "kommandozeile/befehle.h"
#include "kommandozeile/fortschritt.h"
#include "kommandozeile/lauf.h"
#include "eeprom/statustexte.h"
#include "image/ansi.h"
#include "sicherungen/gesichertesschreiben.h"
#include "fehler/fehler.h"

namespace {

// Three entries whose first is "DB0XY" give "3 Einträge, erster "DB0XY …""; the entry is converted
// from Windows-1252 to UTF-8.
std::string inhaltText(const varnok::Inhaltsangabe& inhalt)
{
    if (inhalt.leer)
        return varnok::EepromLeer;
    std::string text = inhalt.eintraege == 1 ? "1 Eintrag" : std::to_string(inhalt.eintraege) + " Einträge";
    // The first entry is named only when ersteEintraege holds one, even if the count is above
    // zero.
    if (!inhalt.ersteEintraege.empty())
        text += ", erster \"" + varnok::ansiZuText(inhalt.ersteEintraege.front()).toStdString() + "\"";
    return text;
}

// Each line starts with the name and two spaces. An unreadable backup shows its error, and a wrong
// checksum shows a warning. Otherwise the line holds the time as day.month.year and hours to
// seconds, the device ("?" when unknown), the content, and a note when the checksum is missing.
std::string zeileVon(const varnok::Sicherungsangabe& angabe)
{
    const std::string name = angabe.name.toStdString() + "  ";
    if (!angabe.fehler.empty())
        return name + "nicht lesbar: " + angabe.fehler;
    if (angabe.pruefsumme == varnok::Pruefsumme::Falsch)
        return name + "verändert: die Bytes passen nicht zu ihrer Prüfsumme; wird nicht zurückgeschrieben";
    return name + angabe.zeit.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toStdString() + "  " +
           (angabe.geraet.empty() ? "?" : angabe.geraet) + "  " + inhaltText(angabe.inhalt) +
           (angabe.pruefsumme == varnok::Pruefsumme::Fehlt ? "  (ohne Prüfsumme)" : "");
}

}  // namespace

int befehlBackups(Kommandolauf& lauf, const QString&)
{
    const auto ablage = varnok::Sicherungsablage::standard(lauf.umgebung().jetzt);
    const auto angaben = ablage.liste();
    // An empty store is named by its folder; the loop below then prints nothing.
    if (angaben.empty())
        lauf.aus() << "Keine Sicherungen in " << ablage.ordner().toStdString() << "\n";
    // The device and the entries come from files anyone may have changed.
    for (const auto& angabe : angaben)
        lauf.aus() << lauf.zeigbar(zeileVon(angabe)) << "\n";
    return 0;
}

int befehlRestore(Kommandolauf& lauf, const QString& sicherung)
{
    auto ablage = varnok::Sicherungsablage::standard(lauf.umgebung().jetzt);
    QString name = sicherung;
    // A null name means no argument and restores the first listed backup. A name given but empty
    // is refused, so that an empty value cannot fall through to that default.
    if (!name.isNull() && name.isEmpty())
        return lauf.meldeFehler("Der Name der Sicherung ist leer; ohne ihn schreibt restore die neueste zurück.");
    if (name.isNull()) {
        const auto angaben = ablage.liste();
        if (angaben.empty())
            return lauf.meldeFehler("Keine Sicherungen in " + ablage.ordner().toStdString());
        // The full path of the backup is taken, not its name.
        name = angaben.front().pfad;
    }
    varnok::Sicherungskopie kopie;
    try {
        // A backup that cannot be read ends the command before the device is opened.
        kopie = ablage.lies(name);
    } catch (const std::exception& e) {
        return lauf.meldeFehler(e.what());
    }
    // The note goes to the error stream, and the restore still goes on.
    if (kopie.pruefsumme == varnok::Pruefsumme::Fehlt)
        lauf.umgebung().fehler << "Hinweis: diese Sicherung einer älteren Fassung trägt keine Prüfsumme; ob ihre "
                                  "Bytes seither verändert wurden, lässt sich nicht prüfen.\n";
    // The device is opened only after the backup has been read, so a bad backup fails without
    // touching it.
    auto* eeprom = lauf.geraet();
    if (!eeprom)
        return lauf.fehlschlag();
    varnok::SchnellErgebnis ergebnis;
    try {
        TerminalFortschritt fortschritt(lauf.umgebung().fehler, lauf.umgebung().fehlerIstTerminal);
        varnok::Sicherungsauftrag auftrag{ablage, lauf.geraeteText(), {}};
        ergebnis = varnok::stelleWiederHer(*eeprom, kopie, fortschritt, auftrag);
    } catch (const std::exception& e) {
        return lauf.meldeFehler(e.what());
    }
    // Even after a restore that threw nothing, the run fails when spurGeschrieben reports false.
    if (!lauf.spurGeschrieben())
        return lauf.fehlschlag();
    // SchonAufDemStandDerSicherung is the text used when the device already matches the backup.
    lauf.aus() << varnok::schnellErgebnisText(ergebnis, varnok::SchonAufDemStandDerSicherung) << "\n";
    return 0;
}
