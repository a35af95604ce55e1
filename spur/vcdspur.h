#pragma once

#include <QFileDevice>
#include <memory>
#include <QString>
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "bus/busbeobachter.h"
#include "fehler/fehler.h"

namespace varnok {

// The bus trace could not be written; what() names the file and the reason.
class SpurFehler : public FehlerDerArt<Fehlerart::Spur> {
public:
    using FehlerDerArt::FehlerDerArt;
};

// Records SCL and SDA, as the wires carry them, as a VCD file for waveform
// viewers and protocol decoders. Each port access takes 1 us, each wait its
// own length, so every edge gets a time stamp of its own.
class VcdSpur final : public BusBeobachter {
public:
    // Creates the file and writes the header and the levels at time 0.
    // Throws SpurFehler.
    explicit VcdSpur(const QString& pfad, Leitungen anfang = {});
    // Without schliesse() a file keeps what it held before (the command failed).
    ~VcdSpur() override;

    void geschrieben(const Zweidraht& leitungen, Leitungen master) override;
    void gelesen(const Zweidraht& leitungen, bool sdaHoch) override;
    void gewartet(std::chrono::nanoseconds dauer) override;

    // Writes the closing time stamp (decoders ignore the values at a file's
    // last one) and puts the file in place of an older trace of that name,
    // which stays whole when anything failed. Throws SpurFehler on a write error.
    void schliesse();

private:
    void zeige(Leitungen neu);
    void schreibe(const QByteArray& text);
    [[noreturn]] void fehler(const QString& grund) const;

    QString pfad_;
    std::unique_ptr<QFileDevice> datei_;  // a QSaveFile, or the FIFO or device named
    std::int64_t ns_ = 0;
    std::int64_t letzterStempel_ = 0;
    Leitungen zustand_;
    Leitungen master_;
    bool gelesenTief_ = false;  // master released SDA and the last read saw it low
    QString schreibGrund_;  // the first write error, reported at the end
};

}  // namespace varnok
