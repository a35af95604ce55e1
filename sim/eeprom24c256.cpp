#include "eeprom24c256.h"

namespace varnok {

namespace {
constexpr std::uint8_t Steuerbyte = 0xA0;  // 1010, A2 A1 A0 = 000
constexpr std::uint16_t AdressMaske = 0x7FFF;
constexpr std::uint16_t SeitenMaske = Eeprom24c256::SeitenGroesse - 1;
}  // namespace

Eeprom24c256::Eeprom24c256(const Speicher& inhalt) : speicher_(inhalt) {}

bool Eeprom24c256::leitungen(bool scl, bool sda, std::int64_t nanos)
{
    zeit(nanos);
    const bool sclAlt = scl_;
    const bool sdaAlt = sda_;
    scl_ = scl;
    sda_ = sda;

    if (scl != sclAlt) {
        // A clock edge; an SDA change in the same instant is data, not START/STOP.
        const std::int64_t phase = nanos - sclFlanke_;
        sclFlanke_ = nanos;
        if (scl) {
            if (phase < Zeiten.tief.count())
                verwirf();
            else
                steigend(sda);
        } else {
            const bool gehalten = !nachStart_ || nanos - startZeit_ >= Zeiten.startHalten.count();
            nachStart_ = false;
            if (phase < Zeiten.hoch.count() || !gehalten)
                verwirf();
            else
                fallend();
        }
    } else if (scl && sda != sdaAlt) {
        if (sda)
            stop(nanos);
        else
            start(nanos);
    }
    return sdaTief_;
}

void Eeprom24c256::zeit(std::int64_t nanos)
{
    if (schreibt_ && nanos >= schreibEnde_)
        beendeSchreibzyklus();
}

void Eeprom24c256::verwirf()
{
    phase_ = Phase::Ruhe;
    rolle_ = Rolle::Steuerbyte;  // a stop now commits nothing
    // Let go of SDA while SCL is low; in the high phase that would be a stop.
    if (!scl_)
        sdaTief_ = false;
}

void Eeprom24c256::beendeSchreibzyklus()
{
    if (!schreibt_)
        return;
    for (int i = 0; i < SeitenGroesse; ++i) {
        if (seiteBelegt_[i])
            speicher_[seitenBasis_ + i] = seite_[i];
    }
    seiteBelegt_.reset();
    schreibt_ = false;
    ++schreibzyklen_;
}

void Eeprom24c256::start(std::int64_t nanos)
{
    const bool zuFrueh =
        nanos - sclFlanke_ < Zeiten.startVorlauf.count() || nanos - stopZeit_ < Zeiten.busFrei.count();
    if (zuFrueh) {
        verwirf();
        return;
    }
    startZeit_ = nanos;
    nachStart_ = true;
    // A START in the middle of a write throws the page away: without the
    // data role, no STOP will commit it, and new address bytes clear it.
    sdaTief_ = false;
    phase_ = Phase::Empfangen;
    rolle_ = Rolle::Steuerbyte;
    bits_ = 0;
    schiebe_ = 0;
}

void Eeprom24c256::stop(std::int64_t nanos)
{
    const bool zuFrueh = nanos - sclFlanke_ < Zeiten.stopVorlauf.count();
    stopZeit_ = nanos;
    if (zuFrueh) {
        verwirf();
        return;
    }
    if (!schreibt_ && rolle_ == Rolle::Daten && seiteBelegt_.any()) {
        schreibt_ = true;
        schreibEnde_ = nanos + Schreibzyklus.count();
    }
    sdaTief_ = false;
    phase_ = Phase::Ruhe;
    rolle_ = Rolle::Steuerbyte;
}

void Eeprom24c256::steigend(bool sda)
{
    switch (phase_) {
    case Phase::Empfangen:
        schiebe_ = static_cast<std::uint8_t>((schiebe_ << 1) | (sda ? 1 : 0));
        if (++bits_ == 8)
            byteEmpfangen();
        break;
    case Phase::MasterAntwort:
        // SDA low in the ninth clock asks for the next byte; high ends the read.
        phase_ = sda ? Phase::Ruhe : Phase::Weiter;
        break;
    default:
        break;
    }
}

void Eeprom24c256::fallend()
{
    switch (phase_) {
    case Phase::Ruhe:
        sdaTief_ = false;  // still held from a transaction it gave up
        break;
    case Phase::QuittungFolgt:
        sdaTief_ = true;
        phase_ = Phase::Quittieren;
        break;
    case Phase::Quittieren:
        sdaTief_ = false;
        if (rolle_ == Rolle::Lesen) {
            ladeByte();
        } else {
            phase_ = Phase::Empfangen;
            bits_ = 0;
            schiebe_ = 0;
        }
        break;
    case Phase::Senden:
        if (bits_ < 8) {
            sdaTief_ = (schiebe_ & (0x80 >> bits_)) == 0;
            ++bits_;
        } else {
            sdaTief_ = false;
            phase_ = Phase::MasterAntwort;
        }
        break;
    case Phase::Weiter:
        ladeByte();
        break;
    default:
        break;
    }
}

void Eeprom24c256::byteEmpfangen()
{
    const std::uint8_t b = schiebe_;
    phase_ = Phase::QuittungFolgt;
    switch (rolle_) {
    case Rolle::Steuerbyte:
        // Busy with a write cycle, the device does not even answer its own address.
        if ((b & 0xFE) != Steuerbyte || schreibt_) {
            phase_ = Phase::Ruhe;
            return;
        }
        rolle_ = (b & 1) ? Rolle::Lesen : Rolle::AdresseHoch;
        break;
    case Rolle::AdresseHoch:
        adresseHoch_ = b;
        rolle_ = Rolle::AdresseNieder;
        break;
    case Rolle::AdresseNieder:
        zaehler_ = static_cast<std::uint16_t>(((adresseHoch_ << 8) | b) & AdressMaske);
        seitenBasis_ = static_cast<std::uint16_t>(zaehler_ & ~SeitenMaske);
        seiteBelegt_.reset();
        rolle_ = Rolle::Daten;
        break;
    case Rolle::Daten: {
        const int offset = zaehler_ & SeitenMaske;
        seite_[offset] = b;
        seiteBelegt_.set(offset);
        // The counter rolls over inside the page, never into the next one.
        zaehler_ = static_cast<std::uint16_t>(seitenBasis_ | ((zaehler_ + 1) & SeitenMaske));
        break;
    }
    case Rolle::Lesen:
        break;
    }
}

void Eeprom24c256::ladeByte()
{
    schiebe_ = speicher_[zaehler_];
    zaehler_ = static_cast<std::uint16_t>((zaehler_ + 1) & AdressMaske);
    sdaTief_ = (schiebe_ & 0x80) == 0;
    bits_ = 1;
    phase_ = Phase::Senden;
}

}  // namespace varnok
