#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "adapter/port.h"
#include "doubles/kunstuhr.h"

namespace varnok::test {

// Drives the bus by hand through the adapter's data register (a set bit pulls
// the line low) and reads SDA from status bit 5, in the textbook shape: SDA
// changes only while SCL is low. Each write comes `schritt` after the one
// before, so every phase is long enough for the device; tests move the clock
// further themselves.
class HandBus {
public:
    HandBus(Port& port, KunstUhr& uhr, std::uint16_t basis = 0x378) : port_(port), uhr_(uhr), basis_(basis) {}

    std::chrono::nanoseconds schritt{1000};

    void scl(bool hoch) { setze(0x04, hoch); }
    void sda(bool hoch) { setze(0x08, hoch); }
    bool sdaHoch() { return (port_.lese(static_cast<std::uint16_t>(basis_ + 1)) & 0x20) == 0; }

    void start()
    {
        sda(true);
        scl(true);
        sda(false);
        scl(false);
    }
    void stop()
    {
        scl(false);
        sda(false);
        scl(true);
        sda(true);
    }

    // Eight bits, MSB first, then the ninth clock; true when acknowledged.
    bool sende(std::uint8_t b)
    {
        for (int i = 7; i >= 0; --i)
            takt((b >> i) & 1);
        sda(true);
        scl(true);
        const bool quittiert = !sdaHoch();
        scl(false);
        return quittiert;
    }

    // Eight bits in; the ninth clock with the master's ACK (SDA low) or NACK.
    std::uint8_t empfange(bool quittung)
    {
        const std::uint8_t b = empfangeOhneNeunten();
        sda(!quittung);
        scl(true);
        scl(false);
        sda(true);
        return b;
    }
    std::uint8_t empfangeOhneNeunten()
    {
        sda(true);
        std::uint8_t b = 0;
        for (int i = 0; i < 8; ++i) {
            scl(true);
            b = static_cast<std::uint8_t>((b << 1) | (sdaHoch() ? 1 : 0));
            scl(false);
        }
        return b;
    }

    // A whole write transaction; the acks of every byte sent, in order.
    std::vector<bool> schreibe(std::uint16_t adresse, const std::vector<std::uint8_t>& daten,
                               std::uint8_t steuer = 0xA0)
    {
        std::vector<bool> acks;
        start();
        acks.push_back(sende(steuer));
        acks.push_back(sende(static_cast<std::uint8_t>(adresse >> 8)));
        acks.push_back(sende(static_cast<std::uint8_t>(adresse & 0xFF)));
        for (auto b : daten)
            acks.push_back(sende(b));
        stop();
        return acks;
    }

    // Dummy write of the address, repeated START, then `n` bytes, the last NACKed.
    std::vector<std::uint8_t> liesAb(std::uint16_t adresse, int n)
    {
        start();
        sende(0xA0);
        sende(static_cast<std::uint8_t>(adresse >> 8));
        sende(static_cast<std::uint8_t>(adresse & 0xFF));
        start();
        sende(0xA1);
        std::vector<std::uint8_t> daten;
        for (int i = 0; i < n; ++i)
            daten.push_back(empfange(i + 1 < n));
        stop();
        return daten;
    }

    // Read at the device's address counter.
    std::uint8_t liesAktuell()
    {
        start();
        sende(0xA1);
        const std::uint8_t b = empfange(false);
        stop();
        return b;
    }

    // START and control byte only: does the device answer?
    bool frage()
    {
        start();
        const bool ack = sende(0xA0);
        stop();
        return ack;
    }

private:
    void takt(bool bit)
    {
        sda(bit);
        scl(true);
        scl(false);
    }
    void setze(std::uint8_t maske, bool hoch)
    {
        if (hoch)
            bild_ &= static_cast<std::uint8_t>(~maske);
        else
            bild_ |= maske;
        uhr_.vorstellen(schritt);
        port_.schreibe(basis_, bild_);
    }

    Port& port_;
    KunstUhr& uhr_;
    std::uint16_t basis_;
    std::uint8_t bild_ = 0;
};

}  // namespace varnok::test
