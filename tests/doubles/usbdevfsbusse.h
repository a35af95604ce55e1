#pragma once

// The kernel's side of emulated USB boards, for the real libusb: each board
// gets a sysfs entry and a device node in a umockdev testbed, and its node
// answers the usbdevfs ioctls libusb issues. URBs wait in flight in the order
// they came; each transfer goes to the board. What the kernel keeps about a
// board (its serial driver, who claimed it, whether this user may open it,
// whether it is still plugged in) lives here, and reaches libusb as the errno
// the kernel gives.
//
// Make one before the Usb under test looks at the buses: libusb reads sysfs
// once, at its start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doubles/kunstuhr.h"
#include "doubles/usbdevfsboard.h"

namespace varnok::test {

// A board that keeps time on the test's clock: when the transfer it ended
// last is back at the host. The host's clock moves there when it reaps that
// transfer, as it would wait for it.
class UsbdevfsZeit {
public:
    virtual ~UsbdevfsZeit() = default;
    virtual std::int64_t zurueckBei() const = 0;
};

// What the kernel knows of one plugged-in board.
struct UsbdevfsAnschluss {
    bool serienTreiber = false;    // a kernel driver holds the board's interface
    std::string treiberName = "usbserial";  // ... as the kernel names it: ch341, ftdi_sio
    bool treiberLaesstLos = true;  // ... and lets go when asked
    bool belegenVerweigert = false;  // claims refused (EACCES), as to a process that dropped its privileges
    int abziehenNach = -1;         // gone from this URB on (counted from 0)
    int stummNach = -1;            // no URB ends from this one on: the board NAKs everything
    int spaetBei = -1;             // this IN URB gets its answer only after the host gave up on it
    int stoerBei = -1;             // this URB ends with `stoerStatus` and never reaches the board
    int stoerStatus = 0;           // as the host controller reports it: -EPROTO, -ENOENT, ...
    int urbs = 0;                  // URBs submitted so far
    // Shown each bulk OUT before the board takes it (on umockdev's thread,
    // the buses' lock held): to stage a failure from a packet on.
    std::function<void(const std::uint8_t* daten, std::size_t laenge)> vorAus;
    bool belegt = false;           // the board's interface is claimed through a node
    bool weg = false;              // unplugged
};

class UsbdevfsBusse {
public:
    // `uhr`: the clock the boards' time is charged to, or none.
    explicit UsbdevfsBusse(KunstUhr* uhr = nullptr);
    ~UsbdevfsBusse();
    UsbdevfsBusse(const UsbdevfsBusse&) = delete;
    UsbdevfsBusse& operator=(const UsbdevfsBusse&) = delete;

    // Plugs a board in where it says; it must outlive these buses.
    UsbdevfsAnschluss& stecke(UsbdevfsBoard& board);
    // Another device beside them, that no adapter takes (a mouse, a serial adapter).
    void steckeFremdes(int bus, int adresse, std::uint16_t hersteller, std::uint16_t produkt);
    // Unplugged now: what is in flight ends with -ESHUTDOWN, the node refuses
    // everything with ENODEV.
    void ziehe(UsbdevfsBoard& board);
    // Plugged in again at the same place.
    void steckeWieder(UsbdevfsBoard& board);
    UsbdevfsAnschluss& anschluss(UsbdevfsBoard& board);
    // Its node may not be opened by this user (EACCES), as without the udev
    // rule; with `nachOeffnungen`, only once it was opened that often (a
    // rule that changed in between). Run as root, the test's thread gives up
    // overriding file modes until these buses go.
    void verweigereZugriff(UsbdevfsBoard& board, int nachOeffnungen = 0);
    // How often this process holds the board's node open: umockdev learns
    // of a close only later, the process's descriptors at once.
    int offen(UsbdevfsBoard& board) const;
    // The board's interface claimed: a claim lasts while its node is open, also where
    // umockdev has not yet heard of the close.
    bool belegt(UsbdevfsBoard& board) const;
    // Called with each request before it is carried out, on umockdev's thread.
    void vorIoctl(std::function<void(unsigned long anfrage)> tue);

    // Held while a board works for the client; take it to look at a board
    // while libusb may be busy.
    std::mutex& sperre();

    struct Knoten;

private:
    struct Innen;
    std::unique_ptr<Innen> innen_;
};

}  // namespace varnok::test
