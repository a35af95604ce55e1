#pragma once

// The MPSSE of an FT232H (or FT2232H, FT4232H channel A), for tests; its
// USB face is in ft232husb.h. It reads the command stream as FTDI's command
// processor note describes it for the high-speed chips, and as the I2C
// notes use it: ADBUS0 is SCL, ADBUS1 (data out) and ADBUS2 (data in) are
// tied together as SDA, both lines have pull-ups. It drives the wire-level simulated 24C256 (or an
// empty socket) on the test clock and answers as the chip does. Written from
// the notes, not from the adapter's code, so that the two check each other.
//
// It stands for all three chips, so it takes only what all of them
// understand and what the notes promise for I2C, and drive-zero mode where
// the product is an FT232H; everything else, and SDA driven high while the
// EEPROM pulls it low, is written into `fehler` with the offending bytes.
// It measures SCL's phases by the test clock.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adapter/ft232hzugang.h"
#include "doubles/kunstuhr.h"
#include "sim/eeprom24c256.h"

namespace varnok::test {

class Ft232hBoard {
public:
    // The receive buffer of the smallest of the three chips (FT232H: 1 KB).
    static constexpr std::size_t Empfangspuffer = 1024;
    // How long a set-bits command holds the pins at the least: FTDI's I2C
    // note counts four of them for 600 ns.
    static constexpr std::chrono::nanoseconds SetzDauer{150};

    explicit Ft232hBoard(KunstUhr& uhr, std::uint16_t produkt = 0x6014) : uhr_(uhr), produkt_(produkt)
    {
        Eeprom24c256::Speicher leer;
        leer.fill(0xFF);
        eeprom = std::make_unique<Eeprom24c256>(leer);
    }

    // What the tests set.
    bool mitEeprom = true;          // a chip on the board's I2C pins
    int eepromStummNach = -1;       // the EEPROM stops answering from this request on
    bool sdaKlemmt = false;         // something on the board holds SDA low
    int kippeBitNach = -1;          // the bit read in after this many more comes wrong, as a late EEPROM's may
    std::chrono::nanoseconds rundreise = std::chrono::milliseconds(1);  // a request and its answer
    std::unique_ptr<Eeprom24c256> eeprom;

    // What the tests read.
    std::vector<std::string> anfragen;  // every write of commands, as hex bytes
    std::vector<std::string> fehler;    // what the chip would not have understood or the notes don't promise
    int transfers = 0;
    unsigned latenz = 16;               // the latency timer, ms (the chip's default)
    // The shortest phases of SCL so far, by the test clock.
    std::chrono::nanoseconds kuerzestesHoch = std::chrono::nanoseconds::max();
    std::chrono::nanoseconds kuerzestesTief = std::chrono::nanoseconds::max();

    // The clock on SCL, Hz (a bit of data takes one and a half of its periods).
    double sckHz() const { return (div5_ ? 12e6 : 60e6) / ((1.0 + teiler_) * 2); }

    // The memory as it is once a running write cycle has ended.
    const Eeprom24c256::Speicher& speicher()
    {
        eeprom->beendeSchreibzyklus();
        return eeprom->speicher();
    }

    // A USB request reaching the chip costs a round trip. Returns its number, counted from 0.
    int anfrage()
    {
        const int nummer = transfers++;
        if (eepromStummNach >= 0 && nummer >= eepromStummNach)
            mitEeprom = false;
        uhr_.vorstellen(rundreise);
        return nummer;
    }

    void setzeModus(FtdiModus modus)
    {
        mpsse_ = modus == FtdiModus::Mpsse;
        // Entering the mode resets the engine: divide by five on, two-phase
        // clocking, every pin an input.
        div5_ = true;
        dreiPhasen_ = false;
        teiler_ = 0;
        wert_ = richtung_ = nurNull_ = 0;
        rest_.clear();
        leitungen();
    }
    // The commands not yet carried out, and the answers not yet sent.
    void leereEingang() { rest_.clear(); }
    void leereAusgang()
    {
        antwort_.clear();
        unversandt_ = false;
    }

    void schreibe(const std::uint8_t* daten, std::size_t laenge)
    {
        anfragen.push_back(hex(daten, laenge));
        if (!mpsse_) {
            fehler.push_back("bytes outside MPSSE mode: " + anfragen.back());
            return;
        }
        rest_.insert(rest_.end(), daten, daten + laenge);
        std::size_t i = 0;
        while (i < rest_.size()) {
            kampf_ = false;
            const std::size_t n = befehl(i);
            if (n == 0)
                break;  // the rest of a command comes with the next write
            if (kampf_)
                verweigere("bus fight: ADBUS1 drives SDA high while the EEPROM pulls it low", i, n);
            i += n;
        }
        rest_.erase(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(i));
        if (antwort_.size() > Empfangspuffer)
            fehler.push_back("answers overflow the receive buffer: " + std::to_string(antwort_.size()) +
                             " bytes waiting after " + anfragen.back());
    }

    std::size_t wartend() const { return antwort_.size(); }
    // Up to `platz` of the answers waiting. Without a send-immediate the chip
    // keeps short answers until its latency timer runs out.
    std::size_t gib(std::uint8_t* daten, std::size_t platz)
    {
        if (unversandt_ && !antwort_.empty())
            uhr_.vorstellen(std::chrono::milliseconds(latenz));
        unversandt_ = false;
        std::size_t n = 0;
        for (; n < platz && !antwort_.empty(); antwort_.pop_front())
            daten[n++] = antwort_.front();
        return n;
    }

protected:
    static std::string hex(const std::uint8_t* daten, std::size_t laenge)
    {
        std::string zeile;
        char t[4];
        for (std::size_t i = 0; i < laenge; ++i) {
            std::snprintf(t, sizeof t, "%02x", daten[i]);
            zeile += (i ? " " : "") + std::string(t);
        }
        return zeile;
    }

private:
    void verweigere(const std::string& was, std::size_t ab, std::size_t n)
    {
        fehler.push_back(was + ": " + hex(rest_.data() + ab, std::min(n, rest_.size() - ab)));
    }
    void antworte(std::uint8_t byte)
    {
        antwort_.push_back(byte);
        unversandt_ = true;
    }

    // Carries out the command at rest_[i]; returns its length, 0 when it is not complete.
    std::size_t befehl(std::size_t i)
    {
        const std::uint8_t op = rest_[i];
        const std::size_t da = rest_.size() - i;
        auto arg = [&](std::size_t k) { return rest_[i + k]; };
        switch (op) {
        case 0x80:  // low byte: values, directions
        case 0x82:  // high byte: nothing is wired there
            if (da < 3)
                return 0;
            if (op == 0x80)
                setzePins(arg(1), arg(2), i);
            return 3;
        case 0x81:  // low byte: the pins as they are
            antworte(pins());
            return 1;
        case 0x85:  // loopback off
        case 0x97:  // adaptive clocking off
            return 1;
        case 0x86:
            if (da < 3)
                return 0;
            teiler_ = arg(1) | arg(2) << 8;
            return 3;
        case 0x87:  // send immediate
            unversandt_ = false;
            return 1;
        case 0x9E:  // drive-zero: masked pins drive their lows only, a high is released
            if (da < 3)
                return 0;
            if (produkt_ != 0x6014)
                verweigere("drive-zero mode only on the FT232H", i, 3);
            else
                nurNull_ = arg(1);
            return 3;
        case 0x8A:
        case 0x8B:
            div5_ = op == 0x8B;
            return 1;
        case 0x8C:
        case 0x8D:
            dreiPhasen_ = op == 0x8C;
            return 1;
        case 0xAA:
        case 0xAB:
            // The notes' bogus commands for finding the stream: answered as bad.
            antworte(0xFA);
            antworte(op);
            return 1;
        default:
            break;
        }
        if ((op & 0xC0) == 0 && (op & 0x30) != 0)
            return schiebe(i);
        verweigere("command outside the I2C dialect of the notes", i, 1);
        antworte(0xFA);
        antworte(op);
        return 1;
    }

    // A data-shifting command: bit 0 out on the falling edge, 1 bits instead
    // of bytes, 2 in on the falling edge, 3 LSB first, 4 out, 5 in.
    std::size_t schiebe(std::size_t i)
    {
        const std::uint8_t op = rest_[i];
        const bool bits = op & 0x02;
        const bool aus = op & 0x10;
        const bool ein = op & 0x20;
        const std::size_t kopf = bits ? 2 : 3;
        if (rest_.size() - i < kopf)
            return 0;
        const std::size_t n = bits ? rest_[i + 1] + 1u : (rest_[i + 1] | rest_[i + 2] << 8) + 1u;
        const std::size_t daten = aus ? (bits ? 1 : n) : 0;
        if (rest_.size() - i < kopf + daten)
            return 0;
        const std::size_t laenge = kopf + daten;
        if (op & 0x08)
            verweigere("LSB first: I2C sends the MSB first", i, laenge);
        else if (aus && ein)
            verweigere("out and in at once: SDA can't both drive and listen", i, laenge);
        else if (aus && !(op & 0x01))
            verweigere("data out on the rising edge: SDA would change while SCL is high", i, laenge);
        else if (!dreiPhasen_)
            verweigere("data clocked without three-phase clocking", i, laenge);
        else if (!(richtung_ & 0x01) || (wert_ & 0x01))
            verweigere("data clocked while SCL is not driven low", i, laenge);
        else if (bits)
            schiebeBits(op, n, aus ? rest_[i + 2] : 0);
        else
            for (std::size_t k = 0; k < n; ++k)
                schiebeBits(op, 8, aus ? rest_[i + 3 + k] : 0);
        return laenge;
    }

    void schiebeBits(std::uint8_t op, std::size_t n, std::uint8_t aus)
    {
        const bool ein = op & 0x20;
        const bool fallendLesen = op & 0x04;
        std::uint8_t gelesen = 0;
        const auto halb = std::chrono::nanoseconds(static_cast<long>(1e9 / sckHz() / 2 + 0.5));
        for (std::size_t k = 0; k < n; ++k) {
            // Three phases: data set up, clock high, data held.
            if (op & 0x10)
                wert_ = static_cast<std::uint8_t>((wert_ & ~0x02) | ((aus >> (7 - k)) & 1) << 1);
            leitungen();
            uhr_.vorstellen(halb);
            wert_ |= 0x01;
            leitungen();
            const bool steigend = sda();
            uhr_.vorstellen(halb);
            const bool bit = (fallendLesen ? sda() : steigend) != (ein && kippeBitNach >= 0 && kippeBitNach-- == 0);
            wert_ &= ~0x01;
            leitungen();
            uhr_.vorstellen(halb);
            gelesen = static_cast<std::uint8_t>(gelesen << 1 | (bit ? 1 : 0));
        }
        if (ein)
            antworte(gelesen);
    }

    void setzePins(std::uint8_t wert, std::uint8_t richtung, std::size_t i)
    {
        if (richtung & 0x04)
            verweigere("ADBUS2 (data in) made an output against SDA", i, 3);
        wert_ = wert;
        richtung_ = richtung;
        leitungen();
        uhr_.vorstellen(SetzDauer);
    }

    // The wires. SCL is the master's alone; SDA is pulled up, the EEPROM only
    // pulls it low, and ADBUS1 drives it both ways while it is an output,
    // only low in drive-zero mode.
    bool scl() const { return !(richtung_ & 0x01) || (wert_ & 0x01); }
    bool treibtTief() const { return (richtung_ & 0x02) && !(wert_ & 0x02); }
    bool treibtHoch() const { return (richtung_ & 0x02) && (wert_ & 0x02) && !(nurNull_ & 0x02); }
    bool sda() const { return !sdaKlemmt && !treibtTief() && (treibtHoch() || !tief_); }
    std::uint8_t pins() const
    {
        return static_cast<std::uint8_t>(0xF8 | (scl() ? 0x01 : 0) | (sda() ? 0x06 : 0));
    }
    void leitungen()
    {
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = mitEeprom && eeprom->leitungen(scl(), sda(), uhr_.nanos());
            if (neu == tief_)
                break;
            tief_ = neu;
        }
        if (!mitEeprom)
            tief_ = false;
        // Two drivers against each other, however short: the device's acknowledge
        // starts at SCL's falling edge, before a set-bits command could release ADBUS1.
        kampf_ = kampf_ || (treibtHoch() && tief_);
        miss();
    }
    void miss()
    {
        if (scl() == sclHoch_)
            return;
        const std::chrono::nanoseconds phase(uhr_.nanos() - sclSeit_);
        auto& kuerzeste = sclHoch_ ? kuerzestesHoch : kuerzestesTief;
        kuerzeste = std::min(kuerzeste, phase);
        sclHoch_ = scl();
        sclSeit_ = uhr_.nanos();
    }

    KunstUhr& uhr_;
    bool mpsse_ = false;
    bool div5_ = true;
    bool dreiPhasen_ = false;
    std::uint16_t produkt_;  // which of the three chips: only the FT232H has drive-zero
    unsigned teiler_ = 0;
    std::uint8_t wert_ = 0;
    std::uint8_t richtung_ = 0;
    std::uint8_t nurNull_ = 0;  // ADBUS pins in drive-zero mode
    bool tief_ = false;
    bool sclHoch_ = true;
    std::int64_t sclSeit_ = 0;
    bool kampf_ = false;  // in the command being carried out
    bool unversandt_ = false;
    std::vector<std::uint8_t> rest_;
    std::deque<std::uint8_t> antwort_;
};

}  // namespace varnok::test
