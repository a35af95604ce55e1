#pragma once

// A CH341A board on an emulated USB bus, for tests. It reads the I2C command
// stream packet by packet as the chip's protocol description has it, drives
// SCL and SDA of the wire-level simulated 24C256 (or of an empty socket) in
// its own time, and answers as the chip does. Written from the description,
// not from the adapter's code, so that the two check each other.
//
// It takes only what every public implementation of the chip sends: one
// packet a request, `AA` first and `00` after the commands, at most one
// status-returning `80` and 32 answer bytes a packet, every read ended with a
// bare `C0`, every answer read before the next packet. Anything else lands in
// `fehler` with the packet, and the packet is not carried out.
//
// USB time: a request costs a round trip on the test clock, half on the way
// out and half on the way back with its answer. Requests in flight overlap;
// the board works through their packets one after the other.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adapter/usb.h"
#include "doubles/i2cdrahtchip.h"
#include "doubles/kunstuhr.h"
#include "doubles/usbdevfsboard.h"
#include "doubles/usbdevfsbusse.h"

namespace varnok::test {

class Ch341Board final : public UsbdevfsBoard, public UsbdevfsZeit, public I2cDrahtChip {
public:
    Ch341Board(KunstUhr& uhr, int bus, int adresse) : uhr_(uhr), bus_(bus), adresse_(adresse) {}

    // What the tests set.
    int eepromStummNach = -1;         // the chip stops answering from this transfer on
    // An answer as it should not be, the first from this transfer on: one
    // byte short, or one byte too many.
    enum class Stoerung { Keine, Kurz, Lang };
    Stoerung stoerung = Stoerung::Keine;
    int stoerBei = -1;
    std::chrono::nanoseconds rundreise = std::chrono::milliseconds(1);  // of one USB request

    // What the tests read.
    std::vector<std::string> pakete;  // every OUT packet, as hex bytes
    std::vector<std::string> fehler;  // what the chip would not have understood, with the packet
    int transfers = 0;                // bulk transfers the chip took part in

    // Plugged in again: the socket was without power, the chip starts afresh
    // with what it had stored.
    void neuEingesteckt()
    {
        neuGestartet();
        liest_ = false;
        antworten_.clear();
    }

    int bus() const override { return bus_; }
    int adresse() const override { return adresse_; }

    // As the chip reports itself: full speed, vendor class, one interface
    // with its two bulk endpoints and the interrupt one.
    std::vector<std::uint8_t> deskriptoren() const override
    {
        return {
            18, 1, 0x10, 0x01, 0xFF, 0x00, 0x00, 0x08, 0x86, 0x1A, 0x12, 0x55, 0x04, 0x03, 0x00, 0x00, 0x00, 0x01,
            9, 2, 39, 0, 1, 1, 0, 0x80, 0x30,
            9, 4, 0, 0, 3, 0xFF, 0x01, 0x02, 0,
            7, 5, 0x82, 0x02, 0x20, 0x00, 0x00,
            7, 5, 0x02, 0x02, 0x20, 0x00, 0x00,
            7, 5, 0x81, 0x03, 0x08, 0x00, 0x01,
        };
    }

    // The I2C stream needs no control requests; the chip stalls what it does not know.
    int steuerung(const UsbSetup&, std::vector<std::uint8_t>&) override { return -EPIPE; }

    // One packet: taken half a round trip after the host sent it, or once
    // the board is done with the last one.
    int bulkAus(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge) override
    {
        if (endpunkt != 0x02)
            return -EPIPE;
        zaehle();
        const std::int64_t start = std::max(uhr_.nanos() + rundreise.count() / 2, zeit);
        nimm(daten, laenge, start);
        zurueck_ = start;
        return 0;
    }

    // The oldest answer, back at the host half a round trip after it is ready.
    bool bulkEin(std::uint8_t endpunkt, std::size_t, std::vector<std::uint8_t>& antwort, int& status) override
    {
        if (endpunkt != 0x82 || antworten_.empty())
            return false;  // the chip has nothing to say: the host waits in vain
        const int nummer = transfers;
        zaehle();
        Antwort a = std::move(antworten_.front());
        antworten_.pop_front();
        zurueck_ = std::max(uhr_.nanos(), a.bereit) + rundreise.count() / 2;
        antwort = stoerBei >= 0 && nummer >= stoerBei ? gestoert(a.bytes) : a.bytes;
        if (stoerBei >= 0 && nummer >= stoerBei)
            stoerBei = -1;
        status = 0;
        return true;
    }

    std::int64_t zurueckBei() const override { return zurueck_; }

private:
    struct Antwort {
        std::vector<std::uint8_t> bytes;
        std::int64_t bereit;  // board time its last byte was in
    };

    static std::string hex(unsigned b)
    {
        char t[4];
        std::snprintf(t, sizeof t, "%02x", b);
        return t;
    }

public:
    // An answer a run cut off before reading it left on the board: the next
    // command must not take it for one of its own.
    void hinterlasse(std::vector<std::uint8_t> bytes) { antworten_.push_back({std::move(bytes), zeit}); }

private:
    std::vector<std::uint8_t> gestoert(std::vector<std::uint8_t> bytes) const
    {
        switch (stoerung) {
        case Stoerung::Kurz:
            bytes.pop_back();
            break;
        case Stoerung::Lang:
            bytes.push_back(0x00);
            break;
        case Stoerung::Keine:
            break;
        }
        return bytes;
    }

    void zaehle()
    {
        const int nummer = transfers++;
        if (eepromStummNach >= 0 && nummer >= eepromStummNach)
            mitEeprom = false;
    }

    // A packet taken at board time `start`: logged, checked, carried out.
    void nimm(const std::uint8_t* p, std::size_t n, std::int64_t start)
    {
        std::string zeile;
        for (std::size_t i = 0; i < n; ++i)
            zeile += (i ? " " : "") + hex(p[i]);
        pakete.push_back(zeile);
        if (const std::string bruch = regelbruch(p, n); !bruch.empty()) {
            fehler.push_back(bruch + ": " + zeile);
            return;
        }
        zeit = std::max(zeit, start);
        fuehreAus(p);
    }

    // What the chip would not understand in this packet, or nothing.
    std::string regelbruch(const std::uint8_t* p, std::size_t n) const
    {
        if (n > 32)
            return "request longer than one 32-byte packet";
        if (n == 0 || p[0] != 0xAA)
            return "packet not starting with AA";
        if (!antworten_.empty())
            return "new OUT while answers of the last one are unread";
        bool liest = liest_;
        int status = 0;
        std::size_t antwort = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint8_t b = p[i];
            const std::size_t k = b & 0x3F;
            if (b == 0x00) {
                if (status > 1)
                    return "more than one status-returning command in a packet";
                if (antwort > 32)
                    return "more than 32 answer bytes asked by one request";
                return {};
            }
            if (liest && (b == 0x74 || b == 0x75 || (b & 0xC0) == 0x80))
                return "a read ended without a bare C0";
            if (b == 0x74 || b == 0x75 || (b & 0xFC) == 0x60)
                continue;
            if ((b & 0xC0) == 0x80) {
                status += k == 0;
                antwort += k == 0;
                i += k == 0 ? 1 : k;
                if (i >= n)
                    return "output runs past the packet";
            } else if ((b & 0xC0) == 0xC0 && k <= 32) {
                antwort += k == 0 ? 1 : k;
                liest = k != 0;
            } else {
                return "unknown command " + hex(b);
            }
        }
        return "commands with no 00 end";
    }

    void fuehreAus(const std::uint8_t* p)
    {
        Antwort antwort;
        for (std::size_t i = 1; p[i] != 0x00; ++i) {
            const std::uint8_t b = p[i];
            const std::size_t k = b & 0x3F;
            if (b == 0x74) {
                start();
            } else if (b == 0x75) {
                stopp();
            } else if ((b & 0xFC) == 0x60) {
                stufe = b & 3;
            } else if ((b & 0xC0) == 0x80) {
                for (std::size_t j = 1; j <= (k == 0 ? 1 : k); ++j) {
                    const bool quittiert = sendeByte(p[i + j]);
                    if (k == 0)
                        antwort.bytes.push_back(quittiert ? 0x00 : 0x80);
                }
                i += k == 0 ? 1 : k;
            } else {
                for (std::size_t j = 0; j < (k == 0 ? 1 : k); ++j)
                    antwort.bytes.push_back(empfangeByte(k != 0));
                liest_ = k != 0;
            }
        }
        antwort.bereit = zeit;
        if (!antwort.bytes.empty())
            antworten_.push_back(std::move(antwort));
    }

    KunstUhr& uhr_;
    int bus_;
    int adresse_;
    std::int64_t zurueck_ = 0;  // the board's own time: when it is done with the last packet
    bool liest_ = false;     // a read is open: the next thing must be a bare C0
    std::deque<Antwort> antworten_;
};

// The board's clock, handed to the code under test as if it were its own.
class UhrVerweis final : public Uhr {
public:
    explicit UhrVerweis(KunstUhr& uhr) : uhr_(uhr) {}
    std::uint32_t tickMs() override { return uhr_.tickMs(); }
    std::uint64_t mikros() override { return uhr_.mikros(); }
    std::int64_t nanos() override { return uhr_.nanos(); }
    void warte(std::chrono::nanoseconds dauer) override { uhr_.warte(dauer); }

private:
    KunstUhr& uhr_;
};

// USB buses with no board on them, for the tests of other adapters.
class EmulierterUsb final : public Usb {
public:
    UsbFehler geraete(std::vector<UsbGeraet>& alle) override
    {
        alle.clear();
        return UsbFehler::Keiner;
    }
    UsbFehler oeffne(const UsbGeraet&, std::unique_ptr<UsbVerbindung>&) override { return UsbFehler::NichtGefunden; }
};

}  // namespace varnok::test
