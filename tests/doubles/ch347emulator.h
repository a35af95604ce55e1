#pragma once

// A CH347 board on an emulated USB bus, for tests. It reads the I2C command
// stream of its vendor interface packet by packet as the public drivers for
// the chip describe it, drives the wires of the simulated 24C256 (or of an
// empty socket) in its own time, and answers as they say the chip does: a
// status for each byte sent (01 acknowledged, 00 not), the bytes read where
// their commands stand. Written from that description, not from the
// adapter's code, so that the two check each other.
//
// It refuses, noting it in `fehler` with the packet and carrying nothing of
// it out: a packet over 512 bytes, one not `AA` first and `00` last, an
// unknown command, a speed code above 3, a read not ended with a bare `C0`,
// a transfer on another endpoint, a request for another interface, a new
// packet while an answer is unread, an IN transfer with less room than the
// answer waiting; and, when asked by `meldeErfolg`, a command reported done
// although the chip refused a byte of it that was never sent again.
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
#include <set>
#include <string>
#include <vector>

#include "adapter/usb.h"
#include "doubles/i2cdrahtchip.h"
#include "doubles/kunstuhr.h"
#include "doubles/usbdevfsboard.h"
#include "doubles/usbdevfsbusse.h"

namespace varnok::test {

class Ch347Board final : public UsbdevfsBoard, public UsbdevfsZeit, public I2cDrahtChip {
public:
    // `produkt`: 0x55DB or 0x55DD carry I2C on interface 2, 0x55DE (CH347F) on 4.
    Ch347Board(KunstUhr& uhr, int bus, int adresse, std::uint16_t produkt = 0x55DB)
        : uhr_(uhr), bus_(bus), adresse_(adresse), produkt_(produkt)
    {
    }

    static constexpr std::uint8_t Aus = 0x06;
    static constexpr std::uint8_t Ein = 0x86;

    // What the tests set.
    int eepromStummNach = -1;  // the chip stops answering from this transfer on
    int eepromStummNachBytes = -1;  // ... or once this many more bytes were sent to it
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

    // Plugged in again: the chip starts afresh with what it had stored.
    void neuEingesteckt()
    {
        neuGestartet();
        liest_ = false;
        antworten_.clear();
        vorgang_ = {};
        verweigert_.clear();
    }

    // The command under test reported success: every write or read the chip
    // refused a byte of must have been done again whole since.
    void meldeErfolg()
    {
        for (const auto& t : verweigert_)
            fehler.push_back("a refused byte was taken as acknowledged: " + t);
        verweigert_.clear();
    }

    // An answer a run cut off before reading it left on the board: the next
    // command must not take it for one of its own.
    void hinterlasse(std::vector<std::uint8_t> bytes) { antworten_.push_back({std::move(bytes), zeit}); }

    int bus() const override { return bus_; }
    int adresse() const override { return adresse_; }
    unsigned schnittstelle() const override { return produkt_ == 0x55DE ? 4 : 2; }
    void fremdeSchnittstelle(unsigned nummer) override
    {
        fehler.push_back("a request for interface " + std::to_string(nummer));
    }

    // High speed, the UART's two interfaces, then the vendor interface with
    // its two bulk endpoints of 512 bytes.
    std::vector<std::uint8_t> deskriptoren() const override
    {
        const auto lo = static_cast<std::uint8_t>(produkt_ & 0xFF);
        const auto hi = static_cast<std::uint8_t>(produkt_ >> 8);
        const auto nummer = static_cast<std::uint8_t>(schnittstelle());
        return {
            18,   1,    0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0x86,   0x1A, lo,   hi,   0x41, 0x02, 0x01,
            0x02, 0x03, 0x01, 9,    2,    55,   0,    3,    1,      0,    0x80, 0x32, 9,    4,    0,
            0,    1,    0x02, 0x02, 0x01, 0,    7,    5,    0x83,   0x03, 0x10, 0x00, 0x01, 9,    4,
            1,    0,    2,    0x0A, 0x00, 0x00, 0,    7,    5,      0x02, 0x02, 0x00, 0x02, 0x00, 7,
            5,    0x82, 0x02, 0x00, 0x02, 0x00, 9,    4,    nummer, 0,    2,    0xFF, 0x00, 0x00, 0,
            7,    5,    Aus,  0x02, 0x00, 0x02, 0x00, 7,    5,      Ein,  0x02, 0x00, 0x02, 0x00,
        };
    }

    // The I2C stream needs no control requests; the chip stalls what it does not
    // know.
    int steuerung(const UsbSetup&, std::vector<std::uint8_t>&) override { return -EPIPE; }

    // One packet: taken half a round trip after the host sent it, or once
    // the board is done with the last one.
    int bulkAus(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge) override
    {
        if (endpunkt != Aus) {
            fehler.push_back("OUT on endpoint " + hex(endpunkt));
            return -EPIPE;
        }
        zaehle();
        const std::int64_t start = std::max(uhr_.nanos() + rundreise.count() / 2, zeit);
        nimm(daten, laenge, start);
        zurueck_ = start;
        return 0;
    }

    // The oldest answer, back at the host half a round trip after it is ready.
    bool bulkEin(std::uint8_t endpunkt, std::size_t platz, std::vector<std::uint8_t>& antwort, int& status) override
    {
        if (endpunkt != Ein) {
            fehler.push_back("IN on endpoint " + hex(endpunkt));
            return false;
        }
        if (antworten_.empty())
            return false;  // the chip has nothing to say: the host waits in vain
        const int nummer = transfers;
        zaehle();
        Antwort a = std::move(antworten_.front());
        antworten_.pop_front();
        if (platz < a.bytes.size())
            fehler.push_back("an IN transfer with room for " + std::to_string(platz) + " of " +
                             std::to_string(a.bytes.size()) + " answer bytes");
        zurueck_ = std::max(uhr_.nanos(), a.bereit) + rundreise.count() / 2;
        const bool gestoert = stoerBei >= 0 && nummer >= stoerBei;
        antwort = gestoert ? verdorben(a.bytes) : a.bytes;
        if (gestoert)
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
    // What a write or read from its start to its stop sent, and whether the chip
    // refused a byte of it.
    struct Vorgang {
        std::string bytes;
        bool verweigert = false;
        int gesendet = 0;  // bytes sent, the address among them
        bool gelesen = false;
        bool mitDaten() const { return gesendet > 1 || gelesen; }  // more than an address alone
    };

    static std::string hex(unsigned b)
    {
        char t[4];
        std::snprintf(t, sizeof t, "%02x", b);
        return t;
    }

    std::vector<std::uint8_t> verdorben(std::vector<std::uint8_t> bytes) const
    {
        if (stoerung == Stoerung::Kurz && !bytes.empty())
            bytes.pop_back();
        else if (stoerung == Stoerung::Lang)
            bytes.push_back(0x01);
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
        if (n > 512)
            return "packet longer than 512 bytes";
        if (n == 0 || p[0] != 0xAA)
            return "packet not starting with AA";
        if (!antworten_.empty())
            return "new OUT while answers of the last one are unread";
        bool liest = liest_;
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint8_t b = p[i];
            const std::size_t k = b & 0x3F;
            if (b == 0x00)
                return i + 1 == n ? "" : "bytes after the 00 end";
            if (liest && (b == 0x74 || b == 0x75 || (b & 0xC0) == 0x80))
                return "a read ended without a bare C0";
            if ((b & 0xF8) == 0x60 && (b & 7) > 3)
                return "speed code " + std::to_string(b & 7);
            if (b == 0x74 || b == 0x75 || (b & 0xFC) == 0x60)
                continue;
            if ((b & 0xC0) == 0x80) {
                i += k == 0 ? 1 : k;
                if (i >= n)
                    return "output runs past the packet";
            } else if ((b & 0xC0) == 0xC0) {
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
                // Only a start begins one: a C0 before it ends a read some earlier run left open.
                if (vorgang_.bytes.rfind("74", 0) != 0)
                    vorgang_ = {};
                vorgang_.bytes += vorgang_.bytes.empty() ? "74" : " 74";
            } else if (b == 0x75) {
                stopp();
                beendeVorgang();
            } else if ((b & 0xFC) == 0x60) {
                stufe = b & 3;
            } else if ((b & 0xC0) == 0x80) {
                for (std::size_t j = 1; j <= (k == 0 ? 1 : k); ++j) {
                    if (eepromStummNachBytes >= 0 && eepromStummNachBytes-- == 0)
                        mitEeprom = false;
                    const bool quittiert = sendeByte(p[i + j]);
                    antwort.bytes.push_back(quittiert ? 0x01 : 0x00);
                    vorgang_.verweigert = vorgang_.verweigert || !quittiert;
                    ++vorgang_.gesendet;
                    vorgang_.bytes += " " + hex(p[i + j]);
                }
                i += k == 0 ? 1 : k;
            } else {
                for (std::size_t j = 0; j < (k == 0 ? 1 : k); ++j)
                    antwort.bytes.push_back(empfangeByte(k != 0));
                liest_ = k != 0;
                vorgang_.gelesen = true;
                vorgang_.bytes += " " + hex(b);
            }
        }
        antwort.bereit = zeit;
        if (!antwort.bytes.empty())
            antworten_.push_back(std::move(antwort));
    }

    // At a stop: a refused write or read stays owed until it is done again whole.
    void beendeVorgang()
    {
        if (vorgang_.verweigert && vorgang_.mitDaten())
            verweigert_.insert(vorgang_.bytes);
        else if (!vorgang_.verweigert)
            verweigert_.erase(vorgang_.bytes);
        vorgang_ = {};
    }

    KunstUhr& uhr_;
    int bus_;
    int adresse_;
    std::uint16_t produkt_;
    std::int64_t zurueck_ = 0;  // when the answer to the last transfer is back at the host
    bool liest_ = false;        // a read is open: the next thing must be a C0
    std::deque<Antwort> antworten_;
    Vorgang vorgang_;
    std::set<std::string> verweigert_;
};

}  // namespace varnok::test
