#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <memory>

namespace varnok {

// The file a trace goes to. A pipe or a device is written as it is. A file
// is either replaced only once the trace is complete, so a failed command
// leaves an older trace of that name whole, or written as the trace goes,
// so that a command that fails or never ends still leaves what happened.
class SpurDatei {
public:
    enum class Art { Ersetzen, Fortlaufend };

    // `wort` names the kind of trace in messages ("Busspur-Datei").
    // Throws SpurFehler.
    SpurDatei(const QString& pfad, const char* wort, Art art = Art::Ersetzen);
    ~SpurDatei();
    SpurDatei(const SpurDatei&) = delete;
    SpurDatei& operator=(const SpurDatei&) = delete;

    // A write error is kept and reported by schliesse().
    void schreibe(const QByteArray& text);
    bool offen() const { return datei_->isOpen(); }
    // Puts the trace in place. Throws SpurFehler on a write error.
    void schliesse();

private:
    [[noreturn]] void fehler(const QString& grund) const;

    QString pfad_;
    const char* wort_;
    std::unique_ptr<QFileDevice> datei_;  // a QSaveFile, or the FIFO or device named
    QString schreibGrund_;                // the first write error, reported at the end
};

}  // namespace varnok
