#pragma once

// Another USB device on an emulated bus (a mouse, a chip of no interest):
// listed by its descriptors, stalling whatever is asked of it.

#include <cerrno>
#include <cstdint>
#include <vector>

#include "doubles/usbdevfsboard.h"

namespace varnok::test {

class Fremdgeraet final : public UsbdevfsBoard {
public:
    Fremdgeraet(int bus, int adresse, std::uint16_t hersteller, std::uint16_t produkt)
        : bus_(bus), adresse_(adresse), hersteller_(hersteller), produkt_(produkt)
    {
    }

    int bus() const override { return bus_; }
    int adresse() const override { return adresse_; }
    std::vector<std::uint8_t> deskriptoren() const override
    {
        // One configuration, one interface without endpoints.
        return {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40,
                static_cast<std::uint8_t>(hersteller_), static_cast<std::uint8_t>(hersteller_ >> 8),
                static_cast<std::uint8_t>(produkt_), static_cast<std::uint8_t>(produkt_ >> 8),
                0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                0x09, 0x02, 0x12, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,
                0x09, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
    }
    int steuerung(const UsbSetup&, std::vector<std::uint8_t>&) override { return -EPIPE; }
    int bulkAus(std::uint8_t, const std::uint8_t*, std::size_t) override { return -EPIPE; }
    bool bulkEin(std::uint8_t, std::size_t, std::vector<std::uint8_t>&, int& status) override
    {
        status = -EPIPE;
        return true;
    }

private:
    int bus_;
    int adresse_;
    std::uint16_t hersteller_;
    std::uint16_t produkt_;
};

}  // namespace varnok::test
