#pragma once

#include <QString>

#include "eeprom24c256.h"
#include "fehler/fehler.h"

namespace varnok {

// The simulator could not use its memory file; what() names the file and the
// reason (UTF-8, German).
class SimFehler : public Fehler {
public:
    using Fehler::Fehler;
};

// The simulated device's memory on disk: exactly 32,768 raw bytes, kept
// across runs. Replaced as a whole, so a crash never leaves half a file.
class SimSpeicher {
public:
    // Reads the file, or creates it as an erased device (all 0xFF), and checks
    // that it can be written later. Throws SimFehler; the file stays untouched.
    explicit SimSpeicher(const QString& pfad);
    // Gives the lock back.
    ~SimSpeicher();
    SimSpeicher(const SimSpeicher&) = delete;
    SimSpeicher& operator=(const SimSpeicher&) = delete;

    const QString& pfad() const { return pfad_; }
    const Eeprom24c256::Speicher& inhalt() const { return inhalt_; }

    // Throws SimFehler; the file then keeps its old contents.
    void speichere(const Eeprom24c256::Speicher& inhalt);

private:
    [[noreturn]] void fehler(const QString& grund) const;
    void lade();
    void pruefeSchreibbar() const;
    void sperre();
    void gibFrei();

    QString pfad_;
    Eeprom24c256::Speicher inhalt_{};
    // PATH.lock, locked with flock while the device is open: the kernel
    // releases it when the program ends in any way, whatever the file holds.
    int sperre_ = -1;
};

}  // namespace varnok
