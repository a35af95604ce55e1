#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok {

// A bus clock of the FT232H: the MPSSE's clock divisor and the shortest
// phases of SCL, start and stop at that speed, as the I2C-bus standard has them.
struct Ft232hTakt {
    const char* name;  // as --takt gives it
    // 60 MHz / ((1 + teiler) · 2) = 1.5 × the bus clock; SCL is high for one
    // of a bit's three phases, so the divisor is chosen for that phase.
    std::uint16_t teiler;
    std::chrono::nanoseconds tief, hoch, startVorlauf, startHalten, stopVorlauf, busFrei;
    // Faster than a 400 kHz part is rated for: its data may come after the
    // MPSSE has sampled them, so every read goes twice and must agree.
    bool zweimalLesen;
};

// How ADBUS0 and ADBUS1 drive a high level.
enum class Ft232hAusgang {
    NurNull,    // the FT232H's drive-zero mode: a high is released, the pull-ups make it
    Gegentakt,  // FT2232H, FT4232H: driven, so SDA goes to the device in the same command as SCL falls
};

// The clocks offered; the first is the default.
const std::vector<Ft232hTakt>& ft232hTakte();

// The MPSSE's I2C commands as FTDI's application notes use them: SCL on
// ADBUS0, SDA out on ADBUS1 and read back on ADBUS2. ADBUS1 is an output
// only while it sends a byte or pulls SDA low, an input (released)
// otherwise, so that the device's acknowledge and data are heard. It never
// drives SDA high while the device may pull it low. Commands
// are cut into requests, each with no more answers than the chip's receive
// buffer safely holds, each ending in a send-immediate.
class Ft232hStrom {
public:
    // Answers per request: half the smallest receive buffer of the three chips (FT232H: 1 KB).
    static constexpr std::size_t AntwortenJeAnfrage = 512;

    // One byte of an answer: an acknowledge bit, byte `index` of a read, or
    // the lines to look at.
    struct Platz {
        enum class Art { Quittung, Daten, Leitungen } art;
        std::uint8_t* ziel;
        std::size_t index;
    };
    struct Anfrage {
        std::vector<std::uint8_t> bytes;
        std::vector<Platz> antwort;
    };

    // `frei`: the bus is idle (after a stop), not in the middle of a transaction.
    Ft232hStrom(const Ft232hTakt& takt, Ft232hAusgang ausgang, bool frei = true);

    // Chooses the 60 MHz clock, no adaptive clocking, three-phase clocking,
    // the divisor, no loopback, drive-zero where there is; SCL high, SDA released.
    void richteEin();
    // A start, or a repeated start inside a transaction.
    void start();
    void stopp();
    void sendeQuittiert(std::uint8_t byte);
    // `anzahl` bytes into ziel[0 ..]; all acknowledged but the last, which ends the read.
    void empfange(std::uint8_t* ziel, std::size_t anzahl);
    // Nine clocks with SDA released, each high phase ending in a start where
    // SDA is high, then a stop: a device left sending lets go, one left
    // receiving loses its page at the start, and the stop commits nothing.
    void gibBusFrei();
    // The levels of SCL and SDA into `ziel` (bit 0 SCL, bit 2 SDA).
    void liesLeitungen(std::uint8_t* ziel);

    std::vector<Anfrage> anfragen() const;

private:
    enum class Sda { Frei, Tief, Treibt };
    // The pins for `dauer` at least, as many set-bits commands as that takes.
    void pins(bool scl, Sda sda, std::chrono::nanoseconds dauer = {});
    // The last bit by set-bits commands, SDA released as SCL falls after it.
    void letztesBitMitUebergabe(std::uint8_t byte);
    void befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort = {});
    std::chrono::nanoseconds halbePeriode() const;

    const Ft232hTakt& takt_;
    Ft232hAusgang ausgang_;
    bool frei_;
    std::vector<Anfrage> anfragen_;
};

}  // namespace varnok
