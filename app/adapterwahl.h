#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>

#include "geraetewahl.h"

// The device the window uses: taken from the start, changed in the Adapter
// menu, remembered for the next start. Owns the opened device.
class Adapterwahl
{
public:
    // `einstellungen` is where the choice is kept; tests give a file of their own.
    Adapterwahl(QSettings& einstellungen, const varnok::Hardwarezugang& zugang, Geraetewahl::UhrFabrik uhr,
                QString simDatei = Geraetewahl::standardSimDatei());

    // The choice of an earlier run, or "".
    std::string gemerkt() const;
    // Takes over what the start opened (or failed to).
    void uebernimm(Geraetewahl::Ergebnis start);

    // The adapters there now, the simulator with the file above among them.
    varnok::Suchergebnis suche();

    // Opens `text` instead of the device in use and remembers it. When it
    // can't be opened, the one in use before is opened again and nothing is
    // remembered; returns the reason then, else "".
    QString waehle(const std::string& text);

    varnok::Eeprom* eeprom() { return geraet_ ? &geraet_->eeprom() : nullptr; }
    // What is open, or what was tried when nothing is.
    const std::string& geraet() const { return text_; }
    // Puts the bus trace of the device in use in place; a failure is only warned about.
    void schliesseSpur();
    // Why nothing is open.
    const QString& fehler() const { return fehler_; }

private:
    QSettings& einstellungen_;
    varnok::Hardwarezugang zugang_;
    Geraetewahl::UhrFabrik uhr_;
    QString simDatei_;
    std::unique_ptr<varnok::Geraet> geraet_;
    std::string text_;
    QString fehler_;
};
