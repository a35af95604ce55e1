#pragma once

#include <QCommandLineParser>
#include <QSettings>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "geraetewahl/geraetewahl.h"
#include "geraetewahl/offenesgeraet.h"

// The device the window uses: taken from the start, changed in the Adapter
// menu, remembered for the next start. Owns the opened device.
class Adapterwahl final : public OffenesGeraet
{
public:
    // `einstellungen` is where the choice is kept; tests give a file of their own.
    Adapterwahl(QSettings& einstellungen, const varnok::Hardwarezugang& zugang, Geraetewahl::UhrFabrik uhr,
                QString simDatei = Geraetewahl::standardSimDatei());

    // The choice of an earlier run, or "".
    std::string gemerkt() const;
    // Opens the device of the start: --device, else by the choice of an
    // earlier run (see Geraetewahl::ohneAngabe).
    void starte(const Geraetewahl& optionen, const QCommandLineParser& parser);
    // Takes over what the start opened (or failed to).
    void uebernimm(Geraetewahl::Ergebnis start);

    // The adapters there now, the simulator with the file above among them.
    varnok::Suchergebnis suche();

    // One entry of the window's Adapter menu.
    struct Eintrag {
        std::string geraet;  // what choosing it opens; "" for no adapter at all
        QString text;
        bool inBenutzung = false;
        bool waehlbar = true;
        QString tipp;  // why it can't be used or did not open, and the fix
    };
    struct Menue {
        std::vector<Eintrag> eintraege;
        std::vector<std::string> hinweise;
    };
    // No adapter, what the search finds, the device in use or tried where it
    // finds none, and the devices of this session and the remembered one
    // that need nothing outside the program (a simulator's file).
    Menue menue();

    // Opens `text` instead of the device in use and remembers it; the device
    // in use itself is opened again (a board plugged in again works then).
    // When it can't be opened, the one in use before is opened again as it
    // was and nothing is remembered. The bus trace goes on in its file while
    // the device in use stays it, else it is put in place.
    struct Wahl {
        bool geoeffnet = false;  // `text` is open now
        QString fehler;          // why not, and why the trace could not be written; or ""
    };
    Wahl waehle(const std::string& text);
    // Lets the device in use go (lists only, until another is chosen), also
    // for the next start. Says why the trace could not be written, or "".
    QString gibFrei();

    varnok::Eeprom* eeprom() override { return geraet_ ? &geraet_->eeprom() : nullptr; }
    // What is open, or what was tried when nothing is.
    const std::string& geraet() const { return text_; }
    // The file the bus trace will replace, or "" while none is recorded.
    QString spurDatei() const;
    // Whether `datei` is that file, under whatever name.
    bool istSpur(const QString& datei) const;
    // Puts the bus trace of the device in use in place; returns why it can't
    // be written, or "".
    QString schliesseSpur();
    // Why nothing is open.
    QString fehler() const override { return fehler_; }
    // Closes the device that failed, its trace put in place; it stays the
    // one tried, so the menu offers it again.
    void verliere(const QString& grund) override;
    // Nothing is open because the user chose no adapter, now or at an
    // earlier run (a start without --device then opens none).
    bool keinerGewaehlt() const { return keinerGewaehlt_; }

private:
    // What sits behind the device's name now, kept with the choice; "" for
    // kinds whose name can't come to mean another device.
    std::string kennung(const std::string& text) const;
    // Why the remembered device is not opened by itself, or "".
    QString gemerktesGeraetAnders() const;

    bool keinerGemerkt() const;

    // Notes `text` when it needs nothing outside the program.
    void merkeFuerDieSitzung(const std::string& text);

    QSettings& einstellungen_;
    varnok::Hardwarezugang zugang_;
    Geraetewahl::UhrFabrik uhr_;
    QString simDatei_;
    std::unique_ptr<varnok::Geraet> geraet_;
    std::string text_;
    QString fehler_;
    bool keinerGewaehlt_ = false;
    std::vector<std::string> sitzung_;  // opened in this session, always there
};
