#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>

namespace varnok {

// A 24C256 serial EEPROM (chip-select pins A2..A0 tied low) as its datasheet
// describes it at the pins. It sees only the wire levels and the time; it
// knows nothing of the master that drives them.
//
// It is a part rated for 1 MHz. A phase shorter than it takes (SCL low or
// high, the set-up and hold of a start, the set-up of a stop, the bus free
// between stop and start) makes it ignore the transaction until the next
// start: it stops acknowledging and writes nothing, so a master that is too
// fast sees a missing acknowledge, never wrong data. The data set-up time is
// not checked: a real adapter's port write alone takes longer than it, and
// the simulated adapter's writes take no time at all.
class Eeprom24c256 {
public:
    static constexpr int Groesse = 32768;
    static constexpr int SeitenGroesse = 64;
    static constexpr std::chrono::nanoseconds Schreibzyklus = std::chrono::microseconds(5000);
    using Speicher = std::array<std::uint8_t, Groesse>;

    // The shortest phases it takes: the I2C-bus standard's fast-mode-plus minimums.
    struct Grenzen {
        std::chrono::nanoseconds tief, hoch, startVorlauf, startHalten, stopVorlauf, busFrei;
    };
    static constexpr Grenzen Zeiten{std::chrono::nanoseconds(500), std::chrono::nanoseconds(260),
                                     std::chrono::nanoseconds(260), std::chrono::nanoseconds(260),
                                     std::chrono::nanoseconds(260), std::chrono::nanoseconds(500)};

    explicit Eeprom24c256(const Speicher& inhalt);

    // The wires (true = high), master and device together, at `nanos`.
    // Returns whether the device now pulls SDA low.
    bool leitungen(bool scl, bool sda, std::int64_t nanos);
    bool ziehtSdaTief() const { return sdaTief_; }

    // Ends the write cycle if its time is up.
    void zeit(std::int64_t nanos);
    // The device finishes a started write cycle even when nobody waits for it.
    void beendeSchreibzyklus();
    bool schreibt() const { return schreibt_; }

    const Speicher& speicher() const { return speicher_; }
    // Rises with every finished write cycle.
    std::uint64_t schreibzyklen() const { return schreibzyklen_; }
    std::uint16_t adresszaehler() const { return zaehler_; }

private:
    static constexpr std::int64_t LangeHer = -(std::int64_t(1) << 62);

    enum class Phase {
        Ruhe,          // ignores everything until the next START
        Empfangen,     // shifting in a byte from the master
        QuittungFolgt, // byte complete; pulls SDA on the next falling edge
        Quittieren,    // holds SDA low through the ninth clock
        Senden,        // shifting a byte out
        MasterAntwort, // ninth clock of a read: the master's ACK or NACK
        Weiter,        // master acknowledged: next byte on the falling edge
    };
    enum class Rolle { Steuerbyte, AdresseHoch, AdresseNieder, Daten, Lesen };

    void start(std::int64_t nanos);
    void stop(std::int64_t nanos);
    void steigend(bool sda);
    void fallend();
    // A phase was too short: the transaction is ignored.
    void verwirf();
    void byteEmpfangen();
    void ladeByte();

    Speicher speicher_;
    std::array<std::uint8_t, SeitenGroesse> seite_{};
    std::bitset<SeitenGroesse> seiteBelegt_;
    std::uint16_t seitenBasis_ = 0;

    bool scl_ = true;
    bool sda_ = true;
    bool sdaTief_ = false;
    // When SCL last changed, the last start and stop; long ago at power-up.
    std::int64_t sclFlanke_ = LangeHer;
    std::int64_t startZeit_ = LangeHer;
    std::int64_t stopZeit_ = LangeHer;
    bool nachStart_ = false;  // SCL has not fallen since the last start
    Phase phase_ = Phase::Ruhe;
    Rolle rolle_ = Rolle::Steuerbyte;
    int bits_ = 0;
    std::uint8_t schiebe_ = 0;
    std::uint8_t adresseHoch_ = 0;
    std::uint16_t zaehler_ = 0;

    bool schreibt_ = false;
    std::int64_t schreibEnde_ = 0;
    std::uint64_t schreibzyklen_ = 0;
};

}  // namespace varnok
