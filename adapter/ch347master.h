#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bus/i2cmaster.h"
#include "bus/uhr.h"
#include "ch347strom.h"
#include "usb.h"
#include "usbbruecke.h"
#include "usbprogrammer.h"

namespace varnok {

// The CH347 USB programmer: whole messages as its I2C command stream over
// the bulk endpoints of its vendor interface, up to 510 bytes a packet,
// several packets in flight. Every byte sent comes back with its status, so
// a device that is missing or busy, or a byte it refused, is noticed there.
class Ch347Master final : public I2cMaster {
public:
    static constexpr unsigned WarteMs = 1000;  // for each USB transfer
    // Requests in flight at once: enough that the board never waits for the
    // next packet while a round trip is under way.
    static constexpr std::size_t ImFlug = 4;
    // How long the drain at open waits for an answer left on the way: the
    // slowest clock's longest answer, twice over.
    static constexpr unsigned LeereMs = 500;

    // Opens the board `rest` names ("" the first, "1-7" bus 1, device 7),
    // takes its vendor interface from a kernel driver for the run, claims it
    // and sets the clock ("" 100k). Throws GeraeteFehler naming the fix.
    // With `spur`, every USB transfer goes into it as well.
    Ch347Master(Usb& usb, const std::string& rest, const std::string& takt, Uhr& uhr, PaketSpur* spur = nullptr);
    Ch347Master(const Ch347Master&) = delete;
    Ch347Master& operator=(const Ch347Master&) = delete;

    Antwort uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder = nullptr) override;
    // Sets the clock again and frees the bus: the board still answers.
    void pruefeBus() override;
    void WarteSchreibzyklus() override { warteSchreibzyklus(uhr_); }
    std::size_t laengsteLesung() const override { return 4096; }
    bool kannLeereNachricht() const override { return true; }
    Uhr& uhr() override { return uhr_; }

    // "ch347:1-7", for messages.
    const std::string& bezeichnung() const { return usb_.bezeichnung(); }

private:
    Uhr& uhr_;
    std::uint8_t stufe_;
    UsbBruecke usb_;
};

// How the CH347 names itself where the USB programmers say the same.
extern const UsbProgrammerArt Ch347Programmer;
// The CH347 boards plugged in, in the order the bus lists them. Throws
// GeraeteFehler when USB can't be searched.
std::vector<UsbGeraet> ch347Boards(Usb& usb);
// The --takt values the board takes, its speeds in their order.
inline constexpr const char* Ch347Takte = "20k 100k 400k 750k";

}  // namespace varnok
