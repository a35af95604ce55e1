#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varnok {

class PaketSpur;

// How a USB request ended; the real seam maps libusb's codes onto these.
enum class UsbFehler {
    Keiner,
    KeinZugriff,     // the device node may not be opened by this user
    Belegt,          // another program (or driver) holds the interface
    Abgezogen,       // the device is gone
    NichtGefunden,   // no such device, interface or endpoint
    Zeit,            // the device did not answer in time
    Blockiert,       // the endpoint stalled
    Ueberlauf,       // the device sent more than was asked for
    NichtUnterstuetzt,
    Sonstiger,
};

// Why, in German, for messages to the user ("Zugriff verweigert").
std::string usbFehlertext(UsbFehler fehler);

// A device as the kernel lists it, without opening it.
struct UsbGeraet {
    int bus = 0;
    int adresse = 0;  // the device number lsusb shows
    std::uint16_t hersteller = 0;
    std::uint16_t produkt = 0;
};

// The node libusb opens for the device ("/dev/bus/usb/001/007").
std::string usbKnoten(const UsbGeraet& geraet);

// One request of a run: one packet out and, where one is due, its answer in.
struct UsbAnfrage {
    std::vector<std::uint8_t> aus;
    std::size_t einPlatz = 0;       // room for the answer; 0 when none is due
    std::vector<std::uint8_t> ein;  // the answer as it came
};

// Where the requests of a run come from and where their answers go.
class UsbFolge {
public:
    virtual ~UsbFolge() = default;
    // The next request; false when there is none.
    virtual bool naechste(UsbAnfrage& anfrage) = 0;
    // A request has ended, answer and all; told in the order they were sent.
    // False: send no further ones (those in flight still end and are told).
    virtual bool erledigt(const UsbAnfrage& anfrage) = 0;
};

// One opened device and the few requests the adapters make of it. The
// destructor closes it.
class UsbVerbindung {
public:
    virtual ~UsbVerbindung() = default;

    // Whether a kernel driver is bound to the interface; loosening and binding it again.
    virtual UsbFehler treiberAktiv(int schnittstelle, bool& aktiv) = 0;
    virtual UsbFehler loeseTreiber(int schnittstelle) = 0;
    virtual UsbFehler bindeTreiber(int schnittstelle) = 0;

    virtual UsbFehler belege(int schnittstelle) = 0;
    virtual UsbFehler gibFrei(int schnittstelle) = 0;

    // Bulk transfers; `bewegt` is what went through, also on a failure.
    virtual UsbFehler schreibe(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge,
                               std::size_t& bewegt, unsigned ms) = 0;
    virtual UsbFehler lese(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                           unsigned ms) = 0;

    // The requests of `folge`, up to `imFlug` of them in flight: each
    // request's IN transfer on `ein` is queued before its OUT on `aus`, so
    // that its answer finds it waiting. Returns the first failure; nothing is
    // sent after it, and what was in flight is cancelled. This one sends them
    // one after the other.
    virtual UsbFehler frage(std::uint8_t aus, std::uint8_t ein, UsbFolge& folge, std::size_t imFlug, unsigned ms);

    // Every transfer from here on goes into `spur` as well; null: none.
    void zeichneAuf(PaketSpur* spur) { spur_ = spur; }

protected:
    PaketSpur* spur_ = nullptr;
};

// The USB buses, as far as the adapters need them. Tests put an emulated
// board behind it.
class Usb {
public:
    virtual ~Usb() = default;

    // Every device on every bus, from the descriptors the kernel keeps.
    virtual UsbFehler geraete(std::vector<UsbGeraet>& liste) = 0;
    virtual UsbFehler oeffne(const UsbGeraet& geraet, std::unique_ptr<UsbVerbindung>& verbindung) = 0;

    // libusb on the running system.
    static Usb& echt();
    // A libusb of its own, started at its first use, for tests whose emulated
    // buses must exist before libusb looks. No transfer waits longer than
    // `hoechstensMs` (0: as long as asked), so a test's time-outs come soon.
    static std::unique_ptr<Usb> neu(unsigned hoechstensMs = 0);
};

}  // namespace varnok
