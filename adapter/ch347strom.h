#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok {

// The CH347's I2C command stream on its vendor interface, as the public
// drivers for the chip speak it.
namespace ch347 {
constexpr std::uint16_t Hersteller = 0x1A86;
constexpr std::uint16_t ModusEins = 0x55DB;  // CH347T: UART, SPI and I2C
constexpr std::uint16_t ModusDrei = 0x55DD;  // CH347T: JTAG and I2C
constexpr std::uint16_t Ch347f = 0x55DE;
constexpr std::uint8_t EndpunktAus = 0x06;
constexpr std::uint8_t EndpunktEin = 0x86;
// The endpoints take 512 bytes; the maker's driver moves at most 510 at once,
// and an answer shorter than a whole USB packet always ends its transfer.
constexpr std::size_t PaketGroesse = 510;
// Room the host gives an answer: a board that says more than asked is seen.
constexpr std::size_t EinPlatz = 512;

constexpr std::uint8_t I2cStrom = 0xAA;  // leads every packet
constexpr std::uint8_t Start = 0x74;
constexpr std::uint8_t Stopp = 0x75;
// | n (1 to 63): n bytes follow, each answered with its acknowledge.
constexpr std::uint8_t Aus = 0x80;
// | n (1 to 63): n bytes in, each acknowledged; bare: one byte, not acknowledged.
constexpr std::uint8_t Ein = 0xC0;
constexpr std::size_t JeBefehl = 63;
constexpr std::uint8_t Setze = 0x60;  // | the speed, 0 to 3
constexpr std::uint8_t Ende = 0x00;   // ends the commands of every packet
// The answer to a byte sent: acknowledged; anything else is not.
constexpr std::uint8_t Quittiert = 0x01;

// The vendor interface that carries the stream, by product; -1 for others.
int schnittstelle(std::uint16_t produkt);
}  // namespace ch347

// Commands packed into packets of the stream, each with where the bytes of
// its answer go: a status for each byte sent, a data byte for each byte
// read, in the order of the commands; start, stop and speed answer nothing.
// Every packet is `AA`, commands, `00`, at most 510 bytes asking at most 510
// answer bytes; no command is split across two packets, and nothing is sent
// after a read in the same packet but more of the read and its stop.
class Ch347Strom {
public:
    // One byte of an answer: a status (ziel null), or byte `index` of a read.
    struct Platz {
        std::uint8_t* ziel;
        std::size_t index;
    };
    struct Paket {
        std::vector<std::uint8_t> bytes;
        std::vector<Platz> antwort;
        bool gelesen = false;   // holds a read: only more of it and a stop may follow
        bool liest = false;     // a read is still open after it
        bool fuerSich = false;  // takes nothing more: the speed, whose packet has no answer
    };

    // Speed 0 to 3: 20, 100, 400 and 750 kHz.
    void setzeTakt(std::uint8_t stufe);
    void start() { befehl({ch347::Start}, {}, false); }
    void stopp() { befehl({ch347::Stopp}, {}, true); }
    // Bytes out, each with its status.
    void sende(const std::uint8_t* bytes, std::size_t anzahl);
    // `anzahl` bytes into ziel[0 ..]; all acknowledged but the last, which ends
    // the read.
    void empfange(std::uint8_t* ziel, std::size_t anzahl);

    // The packets, each closed with the end mark.
    std::vector<Paket> pakete() const;

private:
    // Room for commands in a packet: all but the stream byte and the end mark.
    static constexpr std::size_t Befehlsraum = ch347::PaketGroesse - 2;

    void befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort, bool nachLesen);
    // The last packet, or a new one where it has no room for `bytes` command
    // bytes and `antworten` answer bytes, or holds a read that must not be
    // followed.
    Paket& mitRaum(std::size_t bytes, std::size_t antworten, bool nachLesen);

    std::vector<Paket> pakete_;
    bool liest_ = false;
};

}  // namespace varnok
