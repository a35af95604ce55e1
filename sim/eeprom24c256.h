#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace varnok {

// A 24C256 serial EEPROM (chip-select pins A2..A0 tied low) as its datasheet
// describes it at the pins. It sees only the wire levels and the time; it
// knows nothing of the master that drives them.
class Eeprom24c256 {
public:
    static constexpr int Groesse = 32768;
    static constexpr int SeitenGroesse = 64;
    static constexpr std::uint64_t SchreibzyklusMikros = 5000;
    using Speicher = std::array<std::uint8_t, Groesse>;

    explicit Eeprom24c256(const Speicher& inhalt);

    // The wires (true = high), master and device together, at `mikros`.
    // Returns whether the device now pulls SDA low.
    bool leitungen(bool scl, bool sda, std::uint64_t mikros);
    bool ziehtSdaTief() const { return sdaTief_; }

    // Ends the write cycle if its time is up.
    void zeit(std::uint64_t mikros);
    // The device finishes a started write cycle even when nobody waits for it.
    void beendeSchreibzyklus();
    bool schreibt() const { return schreibt_; }

    const Speicher& speicher() const { return speicher_; }
    // Rises with every finished write cycle.
    std::uint64_t schreibzyklen() const { return schreibzyklen_; }
    std::uint16_t adresszaehler() const { return zaehler_; }

private:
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

    void start();
    void stop(std::uint64_t mikros);
    void steigend(bool sda);
    void fallend();
    void byteEmpfangen();
    void ladeByte();

    Speicher speicher_;
    std::array<std::uint8_t, SeitenGroesse> seite_{};
    std::bitset<SeitenGroesse> seiteBelegt_;
    std::uint16_t seitenBasis_ = 0;

    bool scl_ = true;
    bool sda_ = true;
    bool sdaTief_ = false;
    Phase phase_ = Phase::Ruhe;
    Rolle rolle_ = Rolle::Steuerbyte;
    int bits_ = 0;
    std::uint8_t schiebe_ = 0;
    std::uint8_t adresseHoch_ = 0;
    std::uint16_t zaehler_ = 0;

    bool schreibt_ = false;
    std::uint64_t schreibEnde_ = 0;
    std::uint64_t schreibzyklen_ = 0;
};

}  // namespace varnok
