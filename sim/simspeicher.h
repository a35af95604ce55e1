#pragma once

#include <QString>
#include <optional>
#include <string>

#include "eeprom24c256.h"
#include "fehler/fehler.h"
#include "simsperre.h"

namespace varnok {

// The simulator could not use its memory file; what() names the file and the
// reason (UTF-8, German).
class SimFehler : public Fehler {
public:
    using Fehler::Fehler;
};

// The simulated device's memory on disk: exactly 32,768 raw bytes, kept
// across runs. Replaced as a whole, so a crash never leaves half a file.
// One file is one device whatever it is called: symbolic links are followed
// to the file itself, which is locked and replaced; a file with more than
// one name (hard links) is refused, since replacing it would part its names.
class SimSpeicher {
public:
    // Reads the file, or creates it as an erased device (all 0xFF), and checks
    // that it can be written later. Throws SimFehler; the file stays untouched.
    explicit SimSpeicher(const QString& pfad);
    SimSpeicher(const SimSpeicher&) = delete;
    SimSpeicher& operator=(const SimSpeicher&) = delete;

    const QString& pfad() const { return pfad_; }
    const Eeprom24c256::Speicher& inhalt() const { return inhalt_; }

    // Throws SimFehler; the file then keeps its old contents.
    void speichere(const Eeprom24c256::Speicher& inhalt);

    // The lock file of the memory file `pfad`: beside the file its symbolic
    // links lead to.
    static QString sperrdatei(const QString& pfad);

private:
    [[noreturn]] void fehler(const QString& grund) const;
    void pruefeOrt() const;
    bool pruefeArt() const;
    void raeumeAuf() const;
    void lade();
    void pruefeSchreibbar() const;

    QString pfad_;
    std::string ziel_;      // the file itself, links followed
    std::string vorsilbe_;  // of the new file each save writes beside it
    Eeprom24c256::Speicher inhalt_{};
    std::optional<SimSperre> sperre_;
};

}  // namespace varnok
