/*
 * Implements the helpers every command body runs through: each failure goes to the error stream
 * and returns the row's failure status, lists load from a file or from standard input, and the
 * device is opened on first use and kept for later calls. geraet() throws logic_error for a row
 * that does not open a device, so only rows with geraet set may call ladeMitGeraet or liesGeraet.
 * liesGeraet reads the whole device with progress and then closes the trace, counting a trace that
 * cannot be closed as a failure.
 */
#include "kommandozeile/lauf.h"

#include <ostream>
#include <stdexcept>

#include "kommandozeile/fortschritt.h"
#include "eeprom/uebertragung.h"
#include "fehler/fehler.h"
#include "image/ansi.h"
#include "datei/dateiname.h"
#include "datei/iofehler.h"
#include "image/laden.h"
#include "image/sichtbar.h"

std::string Kommandolauf::name(const QString& pfad)
{
    return varnok::nameAlsBytes(pfad);
}

varnok::Hardwarezugang Kommandolauf::zugang() const
{
    // The environment's hardware access when it holds one, otherwise the real one.
    return u_.zugang ? *u_.zugang : varnok::Hardwarezugang::echt();
}

int Kommandolauf::meldeFehler(const std::string& text)
{
    u_.fehler << text << "\n";
    return kommando_.fehlschlag;
}

int Kommandolauf::meldeDateifehler(const std::string& datei, const varnok::IoFehler& fehler)
{
    return meldeFehler(datei + ": " + varnok::ioFehlerMeldung(fehler));
}

int Kommandolauf::falscherAufruf()
{
    return meldeFehler(std::string("Aufruf: varnok-cli ") + kommando_.aufruf + " (siehe --help)");
}

int Kommandolauf::gibAus(std::string_view inhalt)
{
    u_.aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
    // Flushing at once makes a closed pipe or a full disk show as a stream error here, which is
    // reported as lost output.
    u_.aus.flush();
    return u_.aus ? 0 : meldeFehler(AusgabeVerloren);
}

std::string Kommandolauf::zeigbar(const std::string& zeile) const
{
    return u_.ausIstTerminal ? varnok::sichtbar(zeile) : zeile;
}

void Kommandolauf::druckeZeilen(const std::vector<std::string>& zeilen)
{
    for (const auto& zeile : zeilen)
        u_.aus << zeigbar(varnok::ansiZuText(zeile).toStdString()) << "\n";
}

bool Kommandolauf::lade(const QString& liste, varnok::Puffer& bild, varnok::ListenSammler& sammler)
{
    varnok::leere(bild);
    const std::string datei = dateiName(liste);
    try {
        // A name of "-" reads the environment's input source; any other goes through the file
        // layer by its byte name.
        const auto ergebnis = standard(liste) ? varnok::ladeRelaisliste(*u_.eingabe(), bild, sammler)
                                              : varnok::ladeRelaisliste(u_.dateien, name(liste), bild, sammler);
        if (ergebnis.ok())
            return true;
        // FILE:LINE: TEXT, as compilers put it, so editors can jump there.
        const std::string zeile = ergebnis.zeile > 0 ? ":" + std::to_string(ergebnis.zeile) : "";
        meldeFehler(datei + zeile + ": " + ergebnis.fehlertext());
    } catch (const varnok::IoFehler& e) {
        meldeDateifehler(datei, e);
    }
    return false;
}

bool Kommandolauf::ladeMitGeraet(const QString& liste, Auftrag& auftrag)
{
    auftrag.bild = std::make_unique<varnok::Puffer>();
    varnok::ListenSammler sammler;
    if (!lade(liste, *auftrag.bild, sammler))
        return false;
    // m is the number of rows the collector gathered from the list.
    auftrag.m = static_cast<int>(sammler.zeilen.size());
    // The list is loaded before the device is opened, so a bad list is reported without touching
    // the device.
    auftrag.eeprom = geraet();
    return auftrag.eeprom != nullptr;
}

varnok::Eeprom* Kommandolauf::geraet()
{
    if (!kommando_.geraet)
        throw std::logic_error(std::string(kommando_.name) + " öffnet laut Tabelle kein Gerät");
    // Later calls reuse the open device and do not call oeffne again.
    if (geraet_)
        return &geraet_->eeprom();
    auto ergebnis = wahl_.oeffne(parser_, u_.uhr, zugang(), {}, spurNachbarn(parser_, u_.dateien));
    if (!ergebnis.geraet) {
        meldeFehler(ergebnis.fehler.toStdString());
        return nullptr;
    }
    geraet_ = std::move(ergebnis.geraet);
    geraeteText_ = ergebnis.text;
    return &geraet_->eeprom();
}

std::unique_ptr<varnok::Puffer> Kommandolauf::liesGeraet(const varnok::Puffer* erwartet)
{
    auto* eeprom = geraet();
    if (!eeprom)
        return nullptr;
    auto bild = std::make_unique<varnok::Puffer>();
    varnok::leere(*bild);
    try {
        // The progress object lives only for the read, so its destructor ends the status line
        // before any error message is written.
        TerminalFortschritt fortschritt(u_.fehler, u_.fehlerIstTerminal);
        varnok::liesZurueck(*eeprom, *bild, fortschritt, erwartet);
    } catch (const std::exception& e) {
        meldeFehler(e.what());
        return nullptr;
    }
    // Even after a good read, the bytes are dropped when the trace cannot be closed.
    if (!spurGeschrieben())
        return nullptr;
    return bild;
}

bool Kommandolauf::spurGeschrieben()
{
    try {
        // Dereferences geraet_, so this needs an opened device; liesGeraet only gets here after
        // geraet() returned one.
        geraet_->schliesseSpur();
    } catch (const std::exception& e) {
        meldeFehler(e.what());
        return false;
    }
    return true;
}
