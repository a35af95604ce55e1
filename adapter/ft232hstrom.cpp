#include "ft232hstrom.h"

namespace varnok {

namespace {

using std::chrono::nanoseconds;

// The MPSSE commands (FTDI's command processor note).
constexpr std::uint8_t PinsSetzen = 0x80;    // value, direction of ADBUS0..7
constexpr std::uint8_t PinsLesen = 0x81;
constexpr std::uint8_t Teiler = 0x86;        // low byte, high byte
constexpr std::uint8_t SofortSenden = 0x87;
constexpr std::uint8_t OhneFuenftel = 0x8A;  // the 60 MHz clock, not 12 MHz
constexpr std::uint8_t DreiPhasen = 0x8C;
constexpr std::uint8_t OhneAdaptiv = 0x97;
constexpr std::uint8_t OhneSchleife = 0x85;
constexpr std::uint8_t NurNullTreiben = 0x9E;  // ADBUS mask, ACBUS mask; FT232H only
constexpr std::uint8_t BytesAus = 0x11;      // MSB first, out on the falling edge
constexpr std::uint8_t BitsAus = 0x13;
constexpr std::uint8_t BytesEin = 0x20;      // MSB first, in on the rising edge
constexpr std::uint8_t BitsEin = 0x22;

constexpr std::uint8_t Scl = 0x01;  // ADBUS0
constexpr std::uint8_t SdaAus = 0x02;  // ADBUS1; ADBUS2 reads SDA and stays an input

// The shortest a set-bits command holds the pins: the I2C note counts four for 600 ns.
constexpr nanoseconds SetzDauer{150};

}  // namespace

const std::vector<Ft232hTakt>& ft232hTakte()
{
    using ns = nanoseconds;
    static const std::vector<Ft232hTakt> takte = {
        // 125 kHz: SCL high 4.0 µs, a bit 12 µs (83 kHz); the next divisor
        // down would leave the high phase short of the standard mode's 4.0 µs.
        {"100k", 239, ns(4700), ns(4000), ns(4700), ns(4000), ns(4000), ns(4700), false},
        {"400k", 49, ns(1300), ns(600), ns(600), ns(600), ns(600), ns(1300), false},
        {"1m", 19, ns(500), ns(260), ns(260), ns(260), ns(260), ns(500), true},
    };
    return takte;
}

Ft232hStrom::Ft232hStrom(const Ft232hTakt& takt, Ft232hAusgang ausgang, bool frei)
    : takt_(takt), ausgang_(ausgang), frei_(frei)
{
}

nanoseconds Ft232hStrom::halbePeriode() const
{
    return nanoseconds((1 + takt_.teiler) * 50 / 3);
}

void Ft232hStrom::befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort)
{
    if (anfragen_.empty() || anfragen_.back().antwort.size() + antwort.size() > AntwortenJeAnfrage)
        anfragen_.emplace_back();
    Anfrage& a = anfragen_.back();
    a.bytes.insert(a.bytes.end(), bytes.begin(), bytes.end());
    a.antwort.insert(a.antwort.end(), antwort.begin(), antwort.end());
}

void Ft232hStrom::pins(bool scl, Sda sda, nanoseconds dauer)
{
    const std::uint8_t wert = static_cast<std::uint8_t>((scl ? Scl : 0) | (sda == Sda::Tief ? 0 : SdaAus));
    const std::uint8_t richtung = static_cast<std::uint8_t>(Scl | (sda == Sda::Frei ? 0 : SdaAus));
    // The command's own time is all the MPSSE gives a level; a longer phase is the same command again.
    for (auto t = nanoseconds(0);; t += SetzDauer) {
        befehl({PinsSetzen, wert, richtung});
        if (t + SetzDauer >= dauer)
            break;
    }
}

void Ft232hStrom::richteEin()
{
    const auto t = takt_.teiler;
    befehl({OhneFuenftel, OhneAdaptiv, DreiPhasen, Teiler, static_cast<std::uint8_t>(t & 0xFF),
            static_cast<std::uint8_t>(t >> 8), OhneSchleife});
    if (ausgang_ == Ft232hAusgang::NurNull)
        befehl({NurNullTreiben, Scl | SdaAus, 0x00});
    pins(true, Sda::Frei, takt_.busFrei);
    frei_ = true;
}

void Ft232hStrom::start()
{
    // SCL has been low since the last bit's hold phase, which counts towards its low time.
    if (!frei_)
        pins(false, Sda::Frei, takt_.tief - halbePeriode());
    pins(true, Sda::Frei, takt_.startVorlauf);
    pins(true, Sda::Tief, takt_.startHalten);
    // The first bit's set-up phase adds the rest of SCL's low time.
    pins(false, Sda::Tief, takt_.tief - halbePeriode());
    frei_ = false;
}

void Ft232hStrom::stopp()
{
    pins(false, Sda::Tief, takt_.tief - halbePeriode());
    pins(true, Sda::Tief, takt_.stopVorlauf);
    pins(true, Sda::Frei, takt_.busFrei);
    frei_ = true;
}

void Ft232hStrom::sendeQuittiert(std::uint8_t byte)
{
    pins(false, Sda::Treibt);
    if (ausgang_ == Ft232hAusgang::NurNull) {
        befehl({BytesAus, 0x00, 0x00, byte});
        // Released for the ninth clock: the device pulls SDA low to acknowledge.
        pins(false, Sda::Frei);
    } else {
        befehl({BitsAus, 0x06, byte});
        letztesBitMitUebergabe(byte);
    }
    befehl({BitsEin, 0x00}, {{Platz::Art::Quittung, nullptr, 0}});
}

void Ft232hStrom::letztesBitMitUebergabe(std::uint8_t byte)
{
    // After a shift command ADBUS1 would hold the bit past the falling edge
    // at which the device starts its acknowledge.
    const Sda bit = (byte & 0x01) ? Sda::Treibt : Sda::Tief;
    pins(false, bit, takt_.tief - halbePeriode());
    pins(true, bit, takt_.hoch);
    // SCL falls and ADBUS1 lets go in one command; SDA rising through its
    // pull-up is far slower than the driven fall of SCL.
    pins(false, Sda::Frei, takt_.tief - halbePeriode());
}

void Ft232hStrom::empfange(std::uint8_t* ziel, std::size_t anzahl)
{
    for (std::size_t i = 0; i < anzahl; ++i) {
        pins(false, Sda::Frei);
        befehl({BytesEin, 0x00, 0x00}, {{Platz::Art::Daten, ziel + i, i}});
        // The master acknowledges every byte but the last: SDA left high tells the device to stop sending.
        if (i + 1 < anzahl) {
            pins(false, Sda::Tief);
            befehl({BitsAus, 0x00, 0x00});
        } else {
            befehl({BitsAus, 0x00, 0xFF});
        }
    }
}

void Ft232hStrom::gibBusFrei()
{
    // A single start after the nine clocks is lost where they end in the
    // device's acknowledge, and the stop would then commit a cut-off page.
    // A device receiving holds SDA low for one clock of nine, one sending
    // lets go at least in the ninth: one of these starts reaches it.
    for (int takt = 0; takt < 9; ++takt) {
        pins(false, Sda::Frei, takt_.tief);
        pins(true, Sda::Frei, takt_.startVorlauf);
        pins(true, Sda::Tief, takt_.startHalten);
        pins(false, Sda::Tief);
    }
    pins(false, Sda::Tief, takt_.tief);
    pins(true, Sda::Tief, takt_.stopVorlauf);
    pins(true, Sda::Frei, takt_.busFrei);
    frei_ = true;
}

void Ft232hStrom::liesLeitungen(std::uint8_t* ziel)
{
    befehl({PinsLesen}, {{Platz::Art::Leitungen, ziel, 0}});
}

std::vector<Ft232hStrom::Anfrage> Ft232hStrom::anfragen() const
{
    std::vector<Anfrage> fertig = anfragen_;
    for (auto& a : fertig)
        if (!a.antwort.empty())
            a.bytes.push_back(SofortSenden);
    return fertig;
}

}  // namespace varnok
