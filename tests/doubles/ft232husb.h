#pragma once

// An FT232H (or FT2232H, FT4232H) as the host sees it on USB: its
// descriptors, the vendor requests libftdi1 sends to channel A, the bulk
// endpoints with the MPSSE of ft232hemulator.h behind them. Every packet in
// begins with the two modem status bytes, as in FTDI's data sheets; the
// chip sends one each latency period also when it has nothing else.
// Requests outside that are stalled and written into `fehler`.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "doubles/ft232hemulator.h"
#include "doubles/usbdevfsboard.h"

namespace varnok::test {

class Ft232hUsbBoard final : public Ft232hBoard, public UsbdevfsBoard {
public:
    static constexpr std::size_t Paket = 512;  // bulk packets at high speed
    // Modem status (CTS, DSR) and line status (transmitter empty) of an idle channel.
    static constexpr std::uint8_t Status[2] = {0x32, 0x60};

    // What goes wrong from a request on, as the host would see it.
    enum class Stoerung {
        Keine,
        Abgezogen,  // the chip is gone: every request fails with ENODEV
        Stumm,      // the answers of the commands never come
        Kurz,       // the last byte of the request's answers is lost
        Spaet,      // the request's answers wait in the chip for SpaetUm
        Blockiert,  // the IN endpoint and control requests stall
        NackAnAdresse,  // the EEPROM falls silent before the request
        NackInDaten,    // the third data byte's acknowledge comes back as a NACK
    };
    static constexpr std::chrono::milliseconds SpaetUm{1500};

    Ft232hUsbBoard(KunstUhr& uhr, int bus, int adresse, std::uint16_t produkt = 0x6014)
        : Ft232hBoard(uhr, produkt), uhr_(uhr), bus_(bus), adresse_(adresse), produkt_(produkt)
    {
    }

    // The failure from the first write of commands that `bei` picks (by its
    // hex bytes, as in `anfragen`) on; without `bei`, from the next request.
    void stoere(Stoerung art, std::function<bool(const std::string& befehle)> bei = {})
    {
        stoerung = art;
        stoertBei = std::move(bei);
        getroffen_ = false;
    }
    // The n-th write of commands from now on (0: the next).
    static std::function<bool(const std::string&)> nach(int n)
    {
        return [n](const std::string&) mutable { return n-- == 0; };
    }

    // What the tests read: the control requests as they came.
    std::vector<std::string> steuerungen;

    // The master's requests: libftdi sends one in pieces of at most 4,096
    // bytes, and each ends with a send-immediate.
    std::vector<std::string> ganzeAnfragen() const
    {
        std::vector<std::string> ganze;
        std::string teil;
        for (const auto& a : anfragen) {
            teil += (teil.empty() ? "" : " ") + a;
            if (a.size() >= 2 && a.compare(a.size() - 2, 2, "87") == 0) {
                ganze.push_back(teil);
                teil.clear();
            }
        }
        if (!teil.empty())
            ganze.push_back(teil);
        return ganze;
    }

    int bus() const override { return bus_; }
    int adresse() const override { return adresse_; }
    // The chip's own descriptors: bcdDevice tells libftdi which chip it is.
    std::vector<std::uint8_t> deskriptoren() const override
    {
        const int kanaele = produkt_ == 0x6010 ? 2 : produkt_ == 0x6011 ? 4 : 1;
        const std::uint8_t version = produkt_ == 0x6010 ? 0x07 : produkt_ == 0x6011 ? 0x08 : 0x09;
        std::vector<std::uint8_t> d = {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x03, 0x04,
                                       static_cast<std::uint8_t>(produkt_ & 0xFF), static_cast<std::uint8_t>(produkt_ >> 8),
                                       0x00, version, 0x01, 0x02, 0x03, 0x01};
        const auto gesamt = static_cast<std::uint8_t>(9 + kanaele * (9 + 2 * 7));
        const std::uint8_t konfiguration[] = {0x09, 0x02, gesamt, 0x00, static_cast<std::uint8_t>(kanaele),
                                              0x01, 0x00, 0x80, 0x2D};
        d.insert(d.end(), std::begin(konfiguration), std::end(konfiguration));
        for (int k = 0; k < kanaele; ++k) {
            const auto ein = static_cast<std::uint8_t>(0x81 + 2 * k);
            const auto aus = static_cast<std::uint8_t>(0x02 + 2 * k);
            const std::uint8_t schnittstelle[] = {0x09, 0x04, static_cast<std::uint8_t>(k), 0x00, 0x02,
                                                  0xFF, 0xFF, 0xFF, 0x02,
                                                  0x07, 0x05, ein, 0x02, 0x00, 0x02, 0x00,
                                                  0x07, 0x05, aus, 0x02, 0x00, 0x02, 0x00};
            d.insert(d.end(), std::begin(schnittstelle), std::end(schnittstelle));
        }
        return d;
    }

    int steuerung(const UsbSetup& s, std::vector<std::uint8_t>& daten) override
    {
        char zeile[64];
        std::snprintf(zeile, sizeof zeile, "%02x %02x %04x %04x %u", s.bmRequestType, s.bRequest, s.wValue, s.wIndex,
                      static_cast<unsigned>(daten.size()));
        steuerungen.push_back(zeile);
        if (!getroffen_ && stoerung != Stoerung::Keine && !stoertBei)
            triff(wartend());
        if (abgezogen_)
            return -ENODEV;
        if (getroffen_ && stoerung == Stoerung::Blockiert)
            return -EPIPE;
        // Vendor requests to the device, without data, for port A (wIndex's low byte).
        if (s.bmRequestType != 0x40 || s.wLength != 0 || (s.wIndex & 0xFF) != 1)
            return verweigert(zeile);
        switch (s.bRequest) {
        case 0x00:  // reset: the port, or one of its buffers
            if (s.wValue > 2)
                return verweigert(zeile);
            anfrage();
            if (s.wValue != 2)
                leereEingang();
            if (s.wValue != 1) {
                leereAusgang();
                zurueck_.clear();
                spaet_.clear();
                verlorenNach_ = -1;
            }
            return 0;
        case 0x03:  // baud rate: no matter to the MPSSE
            anfrage();
            return 0;
        case 0x09:  // latency timer
            if ((s.wValue & 0xFF) == 0 || s.wValue > 0xFF)
                return verweigert(zeile);
            anfrage();
            latenz = s.wValue;
            return 0;
        case 0x0B:  // bit mode: reset (serial), or the MPSSE
            if ((s.wValue >> 8) != 0x00 && (s.wValue >> 8) != 0x02)
                return verweigert(zeile);
            anfrage();
            setzeModus((s.wValue >> 8) == 0x02 ? FtdiModus::Mpsse : FtdiModus::Seriell);
            return 0;
        default:
            return verweigert(zeile);
        }
    }

    int bulkAus(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge) override
    {
        if (abgezogen_)
            return -ENODEV;
        if (endpunkt != 0x02) {
            fehler.push_back("bulk OUT on endpoint " + std::to_string(endpunkt));
            return -EPIPE;
        }
        anfrage();
        const std::size_t vorher = wartend();
        const bool hier = !getroffen_ && stoerung != Stoerung::Keine && (!stoertBei || stoertBei(hex(daten, laenge)));
        // On the bus the failure comes while the chip carries the request out.
        if (hier && (stoerung == Stoerung::NackAnAdresse || stoerung == Stoerung::NackInDaten)) {
            getroffen_ = true;
            if (stoerung == Stoerung::NackAnAdresse)
                mitEeprom = false;
            else
                kippeBitNach = 5;  // acknowledges of the three address bytes, then of two data bytes
        }
        Ft232hBoard::schreibe(daten, laenge);
        if (hier && !getroffen_)
            triff(vorher);
        return abgezogen_ ? -ENODEV : 0;
    }

    bool bulkEin(std::uint8_t endpunkt, std::size_t platz, std::vector<std::uint8_t>& antwort, int& status) override
    {
        antwort.clear();
        status = 0;
        if (abgezogen_ || endpunkt != 0x81 || (getroffen_ && stoerung == Stoerung::Blockiert)) {
            if (!abgezogen_ && endpunkt != 0x81)
                fehler.push_back("bulk IN on endpoint " + std::to_string(endpunkt));
            status = abgezogen_ ? -ENODEV : -EPIPE;
            return true;
        }
        if (!spaet_.empty() && uhr_.nanos() >= spaetAb_) {
            // What comes late goes out before anything the MPSSE produced since.
            std::vector<std::uint8_t> rest(wartend());
            rest.resize(gib(rest.data(), rest.size()));
            zurueck_.insert(zurueck_.end(), spaet_.begin(), spaet_.end());
            zurueck_.insert(zurueck_.end(), rest.begin(), rest.end());
            spaet_.clear();
        }
        // Packets of two status bytes and up to 510 of data; a short one ends the transfer.
        while (platz - antwort.size() >= 2) {
            const std::size_t frei = std::min(Paket, platz - antwort.size()) - 2;
            std::vector<std::uint8_t> paket(Status, Status + 2);
            std::vector<std::uint8_t> daten(frei);
            daten.resize(nimm(daten.data(), frei));
            paket.insert(paket.end(), daten.begin(), daten.end());
            antwort.insert(antwort.end(), paket.begin(), paket.end());
            if (paket.size() < Paket)
                break;
        }
        if (antwort.size() == 2)
            uhr_.vorstellen(std::chrono::milliseconds(latenz));  // nothing to send until the timer ran out
        return true;
    }

private:
    int verweigert(const char* zeile)
    {
        fehler.push_back(std::string("control request not for the I2C MPSSE: ") + zeile);
        return -EPIPE;
    }

    // The failure starts with this write of commands, whose answers begin at `vorher`.
    void triff(std::size_t vorher)
    {
        getroffen_ = true;
        std::vector<std::uint8_t> neu(wartend());
        switch (stoerung) {
        case Stoerung::Abgezogen:
            abgezogen_ = true;
            break;
        case Stoerung::Kurz:
            if (wartend() > vorher)
                verlorenNach_ = static_cast<std::ptrdiff_t>(zurueck_.size() + wartend()) - 1;
            break;
        case Stoerung::Spaet:
            neu.resize(gib(neu.data(), neu.size()));
            vorher = std::min(vorher, neu.size());
            zurueck_.insert(zurueck_.end(), neu.begin(), neu.begin() + static_cast<std::ptrdiff_t>(vorher));
            spaet_.assign(neu.begin() + static_cast<std::ptrdiff_t>(vorher), neu.end());
            spaetAb_ = uhr_.nanos() + std::chrono::nanoseconds(SpaetUm).count();
            break;
        default:
            break;
        }
    }

    // The next answers to send, after a failure as it shapes them.
    std::size_t nimm(std::uint8_t* ziel, std::size_t platz)
    {
        if (getroffen_ && stoerung == Stoerung::Stumm)
            return 0;
        std::size_t n = 0;
        while (n < platz && (!zurueck_.empty() || wartend() > 0)) {
            std::uint8_t b = 0;
            if (!zurueck_.empty()) {
                b = zurueck_.front();
                zurueck_.pop_front();
            } else {
                gib(&b, 1);
            }
            if (verlorenNach_ == 0) {
                --verlorenNach_;
                continue;
            }
            if (verlorenNach_ > 0)
                --verlorenNach_;
            ziel[n++] = b;
        }
        return n;
    }

    Stoerung stoerung = Stoerung::Keine;
    std::function<bool(const std::string& befehle)> stoertBei;
    KunstUhr& uhr_;
    int bus_;
    int adresse_;
    std::uint16_t produkt_;
    bool getroffen_ = false;
    bool abgezogen_ = false;
    std::ptrdiff_t verlorenNach_ = -1;  // answers to pass before the lost one
    std::vector<std::uint8_t> spaet_;   // held back until spaetAb_
    std::int64_t spaetAb_ = 0;
    std::deque<std::uint8_t> zurueck_;  // taken from the MPSSE, not yet sent
};

}  // namespace varnok::test
