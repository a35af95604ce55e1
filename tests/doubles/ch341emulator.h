#pragma once

// A CH341A board on an emulated USB bus, for tests. It reads the I2C command
// stream packet by packet as the chip's protocol description has it, drives
// SCL and SDA of the wire-level simulated 24C256 (or of an empty socket) on
// the test clock, and answers as the chip does. Written from the description,
// not from the adapter's code, so that the two check each other.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adapter/usb.h"
#include "doubles/kunstuhr.h"
#include "sim/eeprom24c256.h"

namespace varnok::test {

class Ch341Board {
public:
    Ch341Board(KunstUhr& uhr, int bus, int adresse) : uhr_(uhr), geraet_{bus, adresse, 0x1A86, 0x5512}
    {
        Eeprom24c256::Speicher leer;
        leer.fill(0xFF);
        eeprom = std::make_unique<Eeprom24c256>(leer);
    }

    // What the tests set.
    bool mitEeprom = true;            // a chip in the socket
    bool zugriff = true;              // this user may open the node
    bool serienTreiber = false;       // the kernel's ch341 serial driver holds the interface
    bool treiberLaesstLos = true;     // ... and lets go when asked
    int abziehenNach = -1;            // gone from this bulk transfer on (counted from 0)
    int eepromStummNach = -1;         // the chip stops answering from this transfer on
    int zeitNach = -1;                // the board stops answering USB from this transfer on
    int spaetBei = -1;                // this IN transfer times out; its answer comes with the next
    std::unique_ptr<Eeprom24c256> eeprom;

    // What the tests read.
    std::vector<std::string> pakete;  // every OUT packet, as hex bytes
    std::vector<std::string> fehler;  // what the chip would not have understood
    int transfers = 0;
    int stufe = -1;                   // the speed last set
    const void* belegtVon = nullptr;

    const UsbGeraet& geraet() const { return geraet_; }
    bool abgezogen() const { return abziehenNach >= 0 && transfers >= abziehenNach; }

    // Plugged in again: the socket was without power, the chip starts afresh
    // with what it had stored.
    void neuEingesteckt()
    {
        *eeprom = Eeprom24c256(speicher());
        abziehenNach = zeitNach = -1;
        scl_ = sdaMaster_ = true;
        tief_ = false;
        antwort_.clear();
    }

    // The memory as it is once a running write cycle has ended.
    const Eeprom24c256::Speicher& speicher()
    {
        eeprom->beendeSchreibzyklus();
        return eeprom->speicher();
    }

    UsbFehler aus(const std::uint8_t* daten, std::size_t laenge)
    {
        if (const UsbFehler f = transfer(); f != UsbFehler::Keiner)
            return f;
        std::string zeile;
        for (std::size_t i = 0; i < laenge; ++i)
            zeile += (i ? " " : "") + hex(daten[i]);
        pakete.push_back(zeile);
        // The endpoint takes 32 bytes a packet; a longer transfer is several packets.
        for (std::size_t ab = 0; ab < laenge; ab += 32)
            paket(daten + ab, std::min<std::size_t>(32, laenge - ab));
        return UsbFehler::Keiner;
    }

    UsbFehler ein(std::uint8_t* daten, std::size_t platz, std::size_t& bewegt)
    {
        bewegt = 0;
        if (transfers == spaetBei) {
            ++transfers;
            return UsbFehler::Zeit;
        }
        if (const UsbFehler f = transfer(); f != UsbFehler::Keiner)
            return f;
        if (antwort_.empty())
            return UsbFehler::Zeit;  // the chip has nothing to say: the host waits in vain
        if (antwort_.size() > platz)
            return UsbFehler::Ueberlauf;
        for (; !antwort_.empty(); antwort_.pop_front())
            daten[bewegt++] = antwort_.front();
        return UsbFehler::Keiner;
    }

private:
    static std::string hex(unsigned b)
    {
        char t[4];
        std::snprintf(t, sizeof t, "%02x", b);
        return t;
    }

    UsbFehler transfer()
    {
        const int nummer = transfers++;
        if (abziehenNach >= 0 && nummer >= abziehenNach)
            return UsbFehler::Abgezogen;
        if (zeitNach >= 0 && nummer >= zeitNach)
            return UsbFehler::Zeit;
        uhr_.vorstellen(std::chrono::microseconds(100));  // the bus's frames
        if (eepromStummNach >= 0 && nummer >= eepromStummNach)
            mitEeprom = false;
        return UsbFehler::Keiner;
    }

    void paket(const std::uint8_t* p, std::size_t n)
    {
        if (p[0] != 0xAA) {
            fehler.push_back("packet without the stream command: " + hex(p[0]));
            return;
        }
        const std::size_t vorher = antwort_.size();
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint8_t b = p[i];
            if (b == 0x00)
                break;
            if (b == 0x74) {
                start();
            } else if (b == 0x75) {
                stopp();
            } else if ((b & 0xFC) == 0x60) {
                stufe = b & 3;
            } else if ((b & 0xF0) == 0x40) {
                uhr_.vorstellen(std::chrono::microseconds(b & 0x0F));
            } else if ((b & 0xC0) == 0x80) {
                const std::size_t k = b & 0x3F;
                const std::size_t bytes = k == 0 ? 1 : k;
                if (i + bytes >= n) {
                    fehler.push_back("output runs past the packet");
                    return;
                }
                for (std::size_t j = 1; j <= bytes; ++j) {
                    const bool quittiert = sendeByte(p[i + j]);
                    if (k == 0)
                        antwort_.push_back(quittiert ? 0x00 : 0x80);
                }
                i += bytes;
            } else if ((b & 0xC0) == 0xC0) {
                const std::size_t k = b & 0x3F;
                if (k > 32)
                    fehler.push_back("input longer than a packet: " + hex(b));
                for (std::size_t j = 0; j < (k == 0 ? 1 : k); ++j)
                    antwort_.push_back(empfangeByte(k != 0));
            } else {
                fehler.push_back("unknown command " + hex(b));
            }
        }
        if (antwort_.size() - vorher > 32)
            fehler.push_back("one packet asked for more than 32 bytes of answer");
    }

    // The wires: both open drain; the device sees the level both together make.
    void setze(bool scl, bool sda)
    {
        scl_ = scl;
        sdaMaster_ = sda;
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = mitEeprom && eeprom->leitungen(scl_, sdaMaster_ && !tief_, uhr_.nanos());
            if (neu == tief_)
                break;
            tief_ = neu;
        }
        if (!mitEeprom)
            tief_ = false;
    }
    bool sda() const { return sdaMaster_ && !tief_; }
    void halb()
    {
        static const long halbNs[] = {25000, 5000, 1250, 667};
        uhr_.vorstellen(std::chrono::nanoseconds(halbNs[stufe < 0 ? 1 : stufe]));
    }

    void start()
    {
        if (!scl_ || !sda()) {
            setze(false, true);
            halb();
            setze(true, true);
            halb();
        }
        setze(true, false);
        halb();
        setze(false, false);
    }
    void stopp()
    {
        setze(false, false);
        halb();
        setze(true, false);
        halb();
        setze(true, true);
        halb();
    }
    void sendeBit(bool bit)
    {
        setze(false, bit);
        halb();
        setze(true, bit);
        halb();
        setze(false, bit);
    }
    bool leseBit()
    {
        setze(false, true);
        halb();
        setze(true, true);
        const bool bit = sda();
        halb();
        setze(false, true);
        return bit;
    }
    bool sendeByte(std::uint8_t byte)
    {
        for (int i = 7; i >= 0; --i)
            sendeBit((byte >> i) & 1);
        return !leseBit();
    }
    std::uint8_t empfangeByte(bool quittieren)
    {
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i)
            byte = static_cast<std::uint8_t>(byte << 1 | (leseBit() ? 1 : 0));
        sendeBit(!quittieren);
        return byte;
    }

    KunstUhr& uhr_;
    UsbGeraet geraet_;
    bool scl_ = true;
    bool sdaMaster_ = true;
    bool tief_ = false;
    std::deque<std::uint8_t> antwort_;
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

// The USB buses with the boards a test plugs in, and other devices beside them.
class EmulierterUsb final : public Usb {
public:
    std::vector<Ch341Board*> boards;
    std::vector<UsbGeraet> andere;
    UsbFehler aufzaehlen = UsbFehler::Keiner;  // what listing the devices gives
    int offen = 0;                            // connections not closed

    UsbFehler geraete(std::vector<UsbGeraet>& liste) override
    {
        liste.clear();
        if (aufzaehlen != UsbFehler::Keiner)
            return aufzaehlen;
        liste = andere;
        for (auto* b : boards)
            if (!b->abgezogen())
                liste.push_back(b->geraet());
        return UsbFehler::Keiner;
    }

    UsbFehler oeffne(const UsbGeraet& g, std::unique_ptr<UsbVerbindung>& verbindung) override
    {
        for (auto* b : boards) {
            if (b->geraet().bus != g.bus || b->geraet().adresse != g.adresse || b->abgezogen())
                continue;
            if (!b->zugriff)
                return UsbFehler::KeinZugriff;
            verbindung = std::make_unique<Verbindung>(*b, offen);
            return UsbFehler::Keiner;
        }
        return UsbFehler::NichtGefunden;
    }

private:
    class Verbindung final : public UsbVerbindung {
    public:
        Verbindung(Ch341Board& b, int& offen) : b_(b), offen_(offen) { ++offen_; }
        ~Verbindung() override
        {
            // Closing the node releases a claim, as the kernel does.
            if (b_.belegtVon == this)
                b_.belegtVon = nullptr;
            --offen_;
        }
        UsbFehler treiberAktiv(int, bool& aktiv) override
        {
            aktiv = b_.serienTreiber;
            return b_.abgezogen() ? UsbFehler::Abgezogen : UsbFehler::Keiner;
        }
        UsbFehler loeseTreiber(int) override
        {
            if (!b_.treiberLaesstLos)
                return UsbFehler::KeinZugriff;
            b_.serienTreiber = false;
            return UsbFehler::Keiner;
        }
        UsbFehler bindeTreiber(int) override
        {
            if (b_.abgezogen())
                return UsbFehler::Abgezogen;
            b_.serienTreiber = true;
            return UsbFehler::Keiner;
        }
        UsbFehler belege(int schnittstelle) override
        {
            if (b_.abgezogen())
                return UsbFehler::Abgezogen;
            if (schnittstelle != 0)
                return UsbFehler::NichtGefunden;
            if (b_.serienTreiber || (b_.belegtVon && b_.belegtVon != this))
                return UsbFehler::Belegt;
            b_.belegtVon = this;
            return UsbFehler::Keiner;
        }
        UsbFehler gibFrei(int) override
        {
            if (b_.abgezogen())
                return UsbFehler::Abgezogen;
            if (b_.belegtVon != this)
                return UsbFehler::NichtGefunden;
            b_.belegtVon = nullptr;
            return UsbFehler::Keiner;
        }
        UsbFehler schreibe(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                           unsigned) override
        {
            bewegt = 0;
            if (const UsbFehler f = pruefe(endpunkt, 0x02); f != UsbFehler::Keiner)
                return f;
            const UsbFehler f = b_.aus(daten, laenge);
            if (f == UsbFehler::Keiner)
                bewegt = laenge;
            return f;
        }
        UsbFehler lese(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                       unsigned) override
        {
            bewegt = 0;
            if (const UsbFehler f = pruefe(endpunkt, 0x82); f != UsbFehler::Keiner)
                return f;
            return b_.ein(daten, laenge, bewegt);
        }

    private:
        UsbFehler pruefe(std::uint8_t endpunkt, std::uint8_t richtig) const
        {
            if (endpunkt != richtig)
                return UsbFehler::NichtGefunden;
            // Bulk transfers on an interface nobody claimed are refused by the kernel.
            return b_.belegtVon == this || b_.abgezogen() ? UsbFehler::Keiner : UsbFehler::Belegt;
        }

        Ch341Board& b_;
        int& offen_;
    };
};

}  // namespace varnok::test
