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
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adapter/usb.h"
#include "doubles/kunstuhr.h"
#include "doubles/usbbusse.h"
#include "sim/eeprom24c256.h"

namespace varnok::test {

class Ch341Board : public EmulierteSchnittstelle {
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
    int abziehenNach = -1;            // gone from this bulk transfer on (counted from 0)
    int eepromStummNach = -1;         // the chip stops answering from this transfer on
    int zeitNach = -1;                // the board stops answering USB from this transfer on
    int spaetBei = -1;                // this IN transfer times out; its answer comes with the next
    std::chrono::nanoseconds rundreise = std::chrono::milliseconds(1);  // of one USB request
    std::size_t hoechstensImFlug = 0;  // the host's limit on requests in flight; 0: none
    std::unique_ptr<Eeprom24c256> eeprom;

    // What the tests read.
    std::vector<std::string> pakete;  // every OUT packet, as hex bytes
    std::vector<std::string> fehler;  // what the chip would not have understood, with the packet
    int transfers = 0;
    int stufe = -1;                   // the speed last set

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
        liest_ = false;
        antworten_.clear();
    }

    // The memory as it is once a running write cycle has ended.
    const Eeprom24c256::Speicher& speicher()
    {
        eeprom->beendeSchreibzyklus();
        return eeprom->speicher();
    }

    // One bulk OUT transfer: it goes through when the board takes its packet.
    UsbFehler aus(const std::uint8_t* daten, std::size_t laenge, unsigned ms)
    {
        if (const UsbFehler f = transfer(ms); f != UsbFehler::Keiner)
            return f;
        const std::int64_t start = std::max(uhr_.nanos() + rundreise.count() / 2, zeit_);
        uhr_.vorstellen(std::chrono::nanoseconds(start - uhr_.nanos()));
        nimm(daten, laenge, start);
        return UsbFehler::Keiner;
    }

    // One bulk IN transfer: the oldest answer, half a round trip after it is ready.
    UsbFehler ein(std::uint8_t* daten, std::size_t platz, std::size_t& bewegt, unsigned ms)
    {
        bewegt = 0;
        std::vector<std::uint8_t> antwort;
        std::int64_t fertig = 0;
        const UsbFehler f = holeAntwort(platz, ms, uhr_.nanos(), antwort, fertig);
        uhr_.vorstellen(std::chrono::nanoseconds(std::max<std::int64_t>(0, fertig - uhr_.nanos())));
        std::copy(antwort.begin(), antwort.end(), daten);
        bewegt = antwort.size();
        return f;
    }

    // Requests in flight, up to `imFlug`; each one's IN waits before its OUT goes.
    UsbFehler frage(UsbFolge& folge, std::size_t imFlug, unsigned ms)
    {
        struct Flug {
            UsbAnfrage anfrage;
            std::int64_t fertig;
            UsbFehler fehler;
        };
        std::deque<Flug> flug;
        bool weiter = true;
        for (;;) {
            const std::size_t tiefe = hoechstensImFlug > 0 ? std::min(imFlug, hoechstensImFlug) : imFlug;
            while (weiter && flug.size() < std::max<std::size_t>(1, tiefe)) {
                Flug f{};
                if (!folge.naechste(f.anfrage))
                    break;
                f.fehler = bearbeite(f.anfrage, ms, f.fertig);
                // After a failure nothing more goes out.
                weiter = f.fehler == UsbFehler::Keiner;
                flug.push_back(std::move(f));
            }
            if (flug.empty())
                return UsbFehler::Keiner;
            Flug f = std::move(flug.front());
            flug.pop_front();
            uhr_.vorstellen(std::chrono::nanoseconds(std::max<std::int64_t>(0, f.fertig - uhr_.nanos())));
            if (f.fehler != UsbFehler::Keiner)
                return f.fehler;
            if (!folge.erledigt(f.anfrage))
                weiter = false;
        }
    }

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

    // One request of a run: its OUT, then the answer its IN was waiting for.
    UsbFehler bearbeite(UsbAnfrage& anfrage, unsigned ms, std::int64_t& fertig)
    {
        const std::int64_t abgeschickt = uhr_.nanos();
        fertig = abgeschickt;
        if (const UsbFehler f = transfer(0); f != UsbFehler::Keiner) {
            fertig += f == UsbFehler::Zeit ? std::int64_t(ms) * 1'000'000 : 0;
            return f;
        }
        const std::int64_t start = std::max(abgeschickt + rundreise.count() / 2, zeit_);
        nimm(anfrage.aus.data(), anfrage.aus.size(), start);
        fertig = start;
        if (anfrage.einPlatz == 0)
            return UsbFehler::Keiner;
        return holeAntwort(anfrage.einPlatz, ms, abgeschickt, anfrage.ein, fertig);
    }

    // The oldest answer for an IN transfer asked for at `gefragt`, and when it is back.
    UsbFehler holeAntwort(std::size_t platz, unsigned ms, std::int64_t gefragt, std::vector<std::uint8_t>& antwort,
                          std::int64_t& fertig)
    {
        const std::int64_t zeitUeberschritten = gefragt + std::int64_t(ms) * 1'000'000;
        fertig = zeitUeberschritten;
        if (transfers == spaetBei) {
            ++transfers;
            return UsbFehler::Zeit;
        }
        if (const UsbFehler f = transfer(0); f != UsbFehler::Keiner) {
            fertig = f == UsbFehler::Zeit ? zeitUeberschritten : gefragt;
            return f;
        }
        if (antworten_.empty())
            return UsbFehler::Zeit;  // the chip has nothing to say: the host waits in vain
        Antwort a = std::move(antworten_.front());
        antworten_.pop_front();
        fertig = std::max(gefragt, a.bereit) + rundreise.count() / 2;
        if (a.bytes.size() > platz)
            return UsbFehler::Ueberlauf;
        antwort = std::move(a.bytes);
        return UsbFehler::Keiner;
    }

    UsbFehler transfer(unsigned ms)
    {
        const int nummer = transfers++;
        if (abziehenNach >= 0 && nummer >= abziehenNach)
            return UsbFehler::Abgezogen;
        if (zeitNach >= 0 && nummer >= zeitNach) {
            uhr_.vorstellen(std::chrono::milliseconds(ms));
            return UsbFehler::Zeit;
        }
        if (eepromStummNach >= 0 && nummer >= eepromStummNach)
            mitEeprom = false;
        return UsbFehler::Keiner;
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
        zeit_ = std::max(zeit_, start);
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
        antwort.bereit = zeit_;
        if (!antwort.bytes.empty())
            antworten_.push_back(std::move(antwort));
    }

    // The wires: both open drain; the device sees the level both together make.
    void setze(bool scl, bool sda)
    {
        scl_ = scl;
        sdaMaster_ = sda;
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = mitEeprom && eeprom->leitungen(scl_, sdaMaster_ && !tief_, zeit_);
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
        zeit_ += halbNs[stufe < 0 ? 1 : stufe];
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
    std::int64_t zeit_ = 0;  // the board's own time: when it is done with the last packet
    bool scl_ = true;
    bool sdaMaster_ = true;
    bool tief_ = false;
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

// The USB buses with the boards a test plugs in, and other devices beside them.
class EmulierterUsb final : public Usb, public EmulierteUsbBusse<Ch341Board> {
public:
    UsbFehler geraete(std::vector<UsbGeraet>& alle) override { return liste(alle); }

    UsbFehler oeffne(const UsbGeraet& g, std::unique_ptr<UsbVerbindung>& verbindung) override
    {
        Ch341Board* b = nullptr;
        const UsbFehler f = zumOeffnen(g, b);
        if (f == UsbFehler::Keiner)
            verbindung = std::make_unique<Verbindung>(*b, offen);
        return f;
    }

private:
    class Verbindung final : public UsbVerbindung {
    public:
        Verbindung(Ch341Board& b, int& offen) : b_(b), offen_(offen) { ++offen_; }
        ~Verbindung() override
        {
            b_.geschlossen(this);
            --offen_;
        }
        UsbFehler treiberAktiv(int, bool& aktiv) override { return b_.treiberAktiv(b_.abgezogen(), aktiv); }
        UsbFehler loeseTreiber(int) override { return b_.loeseTreiber(); }
        UsbFehler bindeTreiber(int) override { return b_.bindeTreiber(b_.abgezogen()); }
        UsbFehler belege(int schnittstelle) override
        {
            if (schnittstelle != 0 && !b_.abgezogen())
                return UsbFehler::NichtGefunden;
            return b_.belege(b_.abgezogen(), this);
        }
        UsbFehler gibFrei(int) override { return b_.gibFrei(b_.abgezogen(), this); }
        UsbFehler schreibe(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                           unsigned ms) override
        {
            bewegt = 0;
            if (const UsbFehler f = pruefe(endpunkt, 0x02); f != UsbFehler::Keiner)
                return f;
            const UsbFehler f = b_.aus(daten, laenge, ms);
            if (f == UsbFehler::Keiner)
                bewegt = laenge;
            return f;
        }
        UsbFehler lese(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                       unsigned ms) override
        {
            bewegt = 0;
            if (const UsbFehler f = pruefe(endpunkt, 0x82); f != UsbFehler::Keiner)
                return f;
            return b_.ein(daten, laenge, bewegt, ms);
        }
        UsbFehler frage(std::uint8_t aus, std::uint8_t ein, UsbFolge& folge, std::size_t imFlug,
                        unsigned ms) override
        {
            if (const UsbFehler f = pruefe(aus, 0x02); f != UsbFehler::Keiner)
                return f;
            if (const UsbFehler f = pruefe(ein, 0x82); f != UsbFehler::Keiner)
                return f;
            return b_.frage(folge, imFlug, ms);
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
