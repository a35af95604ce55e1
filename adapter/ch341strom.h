#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok {

// The CH341A's I2C command stream, as the chip's protocol description has it.
namespace ch341 {
constexpr std::uint16_t Hersteller = 0x1A86;
constexpr std::uint16_t Produkt = 0x5512;  // the chip in I2C/SPI/parallel mode
constexpr int Schnittstelle = 0;
constexpr std::uint8_t EndpunktAus = 0x02;
constexpr std::uint8_t EndpunktEin = 0x82;
constexpr std::size_t PaketGroesse = 32;

constexpr std::uint8_t I2cStrom = 0xAA;  // leads every packet
constexpr std::uint8_t Start = 0x74;
constexpr std::uint8_t Stopp = 0x75;
// | n: n bytes follow and go out unchecked; with n = 0 one byte follows,
// and its acknowledge comes back.
constexpr std::uint8_t Aus = 0x80;
// | n: n bytes in, each acknowledged; with n = 0 one byte, not acknowledged.
constexpr std::uint8_t Ein = 0xC0;
constexpr std::size_t EinHoechstens = 32;
constexpr std::uint8_t Setze = 0x60;  // | the speed in bits 1..0
constexpr std::uint8_t Ende = 0x00;   // ends the commands of every packet
// In an acknowledge that comes back: set when the byte was not acknowledged.
constexpr std::uint8_t KeineQuittung = 0x80;
}  // namespace ch341

// Commands packed into packets of the stream, each with where the bytes of
// its answer go. Only what every public implementation of the chip sends:
// every packet is `AA`, commands, `00`; no command is split across two
// packets; a packet asks for one acknowledge at most and for no more answer
// bytes than one packet of the IN endpoint carries.
class Ch341Strom {
public:
    // One byte of an answer: an acknowledge (ziel null), or byte `index` of a read.
    struct Platz {
        std::uint8_t* ziel;
        std::size_t index;
    };
    struct Paket {
        std::vector<std::uint8_t> bytes;
        std::vector<Platz> antwort;
        bool quittung = false;  // one byte of the answer is an acknowledge
        bool liest = false;     // a read is still open after it: only a bare C0 may follow
    };

    // Speed 0 to 3: 20, 100, 400 and 750 kHz.
    void setzeTakt(std::uint8_t stufe) { befehl({static_cast<std::uint8_t>(ch341::Setze | (stufe & 3))}, {}); }
    void start() { befehl({ch341::Start}, {}); }
    void stopp() { befehl({ch341::Stopp}, {}); }
    // A start and the address byte of a message, in one packet: its
    // acknowledge decides whether the device is there and ready.
    void adressiere(std::uint8_t adressbyte);
    // Bytes whose acknowledges nobody reads.
    void sende(const std::uint8_t* bytes, std::size_t anzahl);
    // `anzahl` bytes into ziel[0 ..]; all acknowledged but the last, which ends the read.
    void empfange(std::uint8_t* ziel, std::size_t anzahl);

    // The packets, each closed with the end mark.
    std::vector<Paket> pakete() const;

private:
    // Room for commands in a packet: all but the stream byte and the end mark.
    static constexpr std::size_t Befehlsraum = ch341::PaketGroesse - 1;

    void befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort, bool quittung = false);
    // The last packet, or a new one where it has no room for `bytes` command
    // bytes and `antworten` answer bytes.
    Paket& mitRaum(std::size_t bytes, std::size_t antworten, bool quittung = false);

    std::vector<Paket> pakete_;
    bool liest_ = false;
};

}  // namespace varnok
