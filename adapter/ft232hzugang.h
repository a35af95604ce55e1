#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bus/uhr.h"
#include "usb.h"

namespace varnok {

class PaketSpur;

// The FTDI chips whose channel A has the MPSSE with the high-speed commands:
// FT232H, FT2232H and FT4232H.
namespace ftdi {
constexpr std::uint16_t Hersteller = 0x0403;
constexpr std::uint16_t Produkte[] = {0x6014, 0x6010, 0x6011};
}  // namespace ftdi

// What the chip's channel is switched to (libftdi's bit modes).
enum class FtdiModus { Seriell, Mpsse };

// Channel A of one opened FTDI chip, as far as the I2C master needs it. The
// destructor closes it.
class FtdiVerbindung {
public:
    virtual ~FtdiVerbindung() = default;

    // Whether the kernel's ftdi_sio holds the channel; detaching it and giving it back.
    virtual UsbFehler treiberAktiv(bool& aktiv) = 0;
    virtual UsbFehler loeseTreiber() = 0;
    virtual UsbFehler bindeTreiber() = 0;

    virtual UsbFehler belege() = 0;
    virtual UsbFehler gibFrei() = 0;

    // Resets the channel, empties the chip's buffers both ways, sets the
    // latency timer (1 to 255 ms) and the mode.
    virtual UsbFehler setzeZurueck() = 0;
    virtual UsbFehler leerePuffer() = 0;
    virtual UsbFehler setzeLatenz(unsigned ms) = 0;
    virtual UsbFehler setzeModus(FtdiModus modus) = 0;

    // The command stream out, all of it; its answers in: `laenge` bytes, or
    // what came until `ms` had passed on the clock it was opened with (then Zeit).
    virtual UsbFehler schreibe(const std::uint8_t* daten, std::size_t laenge) = 0;
    virtual UsbFehler lese(std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt, unsigned ms) = 0;

    // Every transfer and request from here on goes into `spur` as well; null: none.
    void zeichneAuf(PaketSpur* spur) { spur_ = spur; }

protected:
    PaketSpur* spur_ = nullptr;
};

// The USB buses as the FTDI backend sees them. Tests put emulated chips behind it.
class FtdiZugang {
public:
    virtual ~FtdiZugang() = default;

    // Every USB device, from the descriptors the kernel keeps.
    virtual UsbFehler geraete(std::vector<UsbGeraet>& liste) = 0;
    virtual UsbFehler oeffne(const UsbGeraet& geraet, Uhr& uhr, std::unique_ptr<FtdiVerbindung>& verbindung) = 0;

    // libftdi and libusb on the running system.
    static FtdiZugang& echt();
    // The same with a libusb context of its own, made now: it lists what is
    // plugged in from now on (a test's emulated buses).
    static std::unique_ptr<FtdiZugang> neu();
};

}  // namespace varnok
