#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

#include "bus/busbeobachter.h"
#include "spurdatei.h"
#include "spurfehler.h"

namespace varnok {

// Records SCL and SDA, as the wires carry them, as a VCD file for waveform
// viewers and protocol decoders. Each port access takes 1 us, each wait its
// own length, so every edge gets a time stamp of its own.
class VcdSpur final : public BusBeobachter {
public:
    // Creates the file and writes the header and the levels at time 0.
    // Throws SpurFehler.
    explicit VcdSpur(const QString& pfad, Leitungen anfang = {});
    // Without schliesse() a file keeps what it held before (the command failed).

    void geschrieben(const Zweidraht& leitungen, Leitungen master) override;
    void gelesen(const Zweidraht& leitungen, bool sdaHoch) override;
    void gewartet(std::chrono::nanoseconds dauer) override;

    // Writes the closing time stamp (decoders ignore the values at a file's
    // last one) and puts the file in place of an older trace of that name,
    // which stays whole when anything failed. Throws SpurFehler on a write error.
    void schliesse();

private:
    void zeige(Leitungen neu);

    SpurDatei datei_;
    std::int64_t ns_ = 0;
    std::int64_t letzterStempel_ = 0;
    Leitungen zustand_;
    Leitungen master_;
    bool gelesenTief_ = false;  // master released SDA and the last read saw it low
};

}  // namespace varnok
