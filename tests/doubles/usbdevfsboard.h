#pragma once

// A board as the kernel's usbdevfs shows it to libusb: its descriptors and
// what becomes of each transfer. The emulated kernel side (claims, the
// serial driver, URBs in flight, discarding) is the same for every board and
// lives beside it; a board only says what its chip would do.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok::test {

// The 8-byte setup packet of a control transfer, in host order.
struct UsbSetup {
    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
    std::uint16_t wLength = 0;
};

class UsbdevfsBoard {
public:
    virtual ~UsbdevfsBoard() = default;

    // Where the kernel lists it: /dev/bus/usb/BBB/DDD.
    virtual int bus() const = 0;
    virtual int adresse() const = 0;
    // The device descriptor, then the whole configuration (configuration,
    // interface and endpoint descriptors), as sysfs' `descriptors` has them.
    virtual std::vector<std::uint8_t> deskriptoren() const = 0;
    // The interface its programmer claims, and a serial driver may hold.
    virtual unsigned schnittstelle() const { return 0; }
    // A request named another interface; the kernel refuses it with ENOENT.
    virtual void fremdeSchnittstelle(unsigned) {}

    // A control transfer. `daten` holds the OUT stage, or receives the IN
    // stage (at most wLength bytes). 0, or -errno (-EPIPE: the chip stalls).
    virtual int steuerung(const UsbSetup& setup, std::vector<std::uint8_t>& daten) = 0;
    // A bulk OUT transfer, taken whole. 0, or -errno.
    virtual int bulkAus(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge) = 0;
    // A bulk IN transfer with room for `platz` bytes. True when it ends now,
    // with `antwort` and `status` (0, or -errno); false while the chip has
    // nothing to send: the transfer waits for a later OUT, or for the host
    // to give up on it.
    virtual bool bulkEin(std::uint8_t endpunkt, std::size_t platz, std::vector<std::uint8_t>& antwort,
                         int& status) = 0;
};

}  // namespace varnok::test
