#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/i2cmaster.h"
#include "usb.h"
#include "usbprogrammer.h"

namespace varnok {

// Where a bridge's command stream goes on its interface, and how long the
// drain at opening waits for answers a run cut off left on the way.
struct BrueckenEnden {
    std::uint8_t aus;
    std::uint8_t ein;
    std::size_t einPlatz;  // room for one answer
    unsigned leereMs;      // for each answer
    int leereRunden;       // answers at most
};

// The USB side of a bridge that speaks I2C as a command stream over two bulk
// endpoints of one interface, as the CH341A and the CH347 do: choosing the
// board, taking the interface from a kernel driver for the run and giving it
// back, reading away answers a run cut off left behind, and a run of
// requests with its failures as BusFehler.
class UsbBruecke {
public:
    // Opens the board `rest` names among `boards` and claims its interface.
    // Throws GeraeteFehler naming the fix. With `spur`, every USB transfer
    // goes into it as well.
    UsbBruecke(const UsbProgrammerArt& art, Usb& usb, const std::vector<UsbGeraet>& boards, const std::string& rest,
               int (*schnittstelle)(const UsbGeraet& geraet), const BrueckenEnden& enden, PaketSpur* spur);
    ~UsbBruecke();
    UsbBruecke(const UsbBruecke&) = delete;
    UsbBruecke& operator=(const UsbBruecke&) = delete;

    // "ch341:1-7", for messages.
    const std::string& bezeichnung() const { return bezeichnung_; }

    // The requests of `folge`, up to `imFlug` in flight. Throws BusFehler
    // where a transfer failed or, as `falscheLaenge` then tells, an answer
    // had the wrong length.
    template <typename Folge>
    void frage(Folge& folge, std::size_t imFlug, unsigned warteMs)
    {
        const UsbFehler f = usb_->frage(enden_.aus, enden_.ein, folge, imFlug, warteMs);
        std::size_t erhalten = 0;
        std::size_t erwartet = 0;
        const bool falsch = folge.falscheLaenge(erhalten, erwartet);
        pruefe(f, falsch, erhalten, erwartet, warteMs);
    }
    // Before a command: what a run cut off may have left is read away.
    void leereWoNoetig();
    void leereEingang();

private:
    void belege();
    // Releases the board and gives a kernel driver back what it had.
    void gibZurueck();
    void pruefe(UsbFehler fehler, bool falsch, std::size_t erhalten, std::size_t erwartet, unsigned warteMs);

    const UsbProgrammerArt& art_;
    BrueckenEnden enden_;
    std::string bezeichnung_;
    int schnittstelle_ = 0;
    std::unique_ptr<UsbVerbindung> usb_;
    bool belegt_ = false;
    bool treiberGeloest_ = false;
    // A transfer failed or an answer was wrong: answers may still come, and
    // must not be taken for the next command's.
    bool vielleichtVerspaetet_ = false;
};

// Sends the packets of `strom` as `Folge` requests; false as soon as an
// acknowledge is missing. The rest of the stream then stays unsent; a read
// left open ends with its unacknowledged byte, and a stop of its own frees
// the bus.
template <typename Folge, typename Strom>
bool fuehreStromAus(UsbBruecke& usb, const Strom& strom, LeseMelder* melder, std::size_t imFlug, unsigned warteMs)
{
    const auto pakete = strom.pakete();
    Folge folge(pakete, melder);
    usb.frage(folge, imFlug, warteMs);
    if (folge.quittiert())
        return true;
    if (!folge.alleGesendet()) {
        Strom schluss;
        std::uint8_t egal = 0;
        if (folge.liestNoch())
            schluss.empfange(&egal, 1);
        schluss.stopp();
        fuehreStromAus<Folge>(usb, schluss, nullptr, imFlug, warteMs);
    }
    return false;
}

}  // namespace varnok
