// The FTDI seam on libftdi1. The only file that sees libftdi; listing,
// opening the node and the kernel driver go through the USB seam.
#include <ftdi.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "ft232hzugang.h"
#include "spur/paketspur.h"

namespace varnok {

namespace {

constexpr int KanalA = 0;  // channel A is USB interface 0

class EchteFtdiVerbindung final : public FtdiVerbindung {
public:
    EchteFtdiVerbindung(const UsbGeraet& geraet, Uhr& uhr, Usb& bus, std::unique_ptr<UsbVerbindung> usb)
        : geraet_(geraet), uhr_(uhr), bus_(bus), usb_(std::move(usb))
    {
    }
    ~EchteFtdiVerbindung() override { gibFrei(); }
    EchteFtdiVerbindung(const EchteFtdiVerbindung&) = delete;
    EchteFtdiVerbindung& operator=(const EchteFtdiVerbindung&) = delete;

    UsbFehler treiberAktiv(bool& aktiv) override { return usb_->treiberAktiv(KanalA, aktiv); }
    UsbFehler loeseTreiber() override { return usb_->loeseTreiber(KanalA); }
    UsbFehler bindeTreiber() override { return usb_->bindeTreiber(KanalA); }

    UsbFehler belege() override
    {
        ftdi_ = ftdi_new();
        if (!ftdi_)
            return UsbFehler::Sonstiger;
        ftdi_set_interface(ftdi_, INTERFACE_A);
        // The driver was dealt with above, and is to be given back at the end.
        ftdi_->module_detach_mode = DONT_DETACH_SIO_MODULE;
        const int r = ftdi_usb_open_bus_addr(ftdi_, static_cast<std::uint8_t>(geraet_.bus),
                                             static_cast<std::uint8_t>(geraet_.adresse));
        if (r == 0)
            return UsbFehler::Keiner;
        ftdi_free(ftdi_);
        ftdi_ = nullptr;
        // -5: the interface could not be claimed; -4: libusb could not open the node.
        if (r == -5)
            return UsbFehler::Belegt;
        return r == -4 ? warumNichtOffen() : wasWar();
    }
    UsbFehler gibFrei() override
    {
        if (!ftdi_)
            return UsbFehler::NichtGefunden;
        const int r = ftdi_usb_close(ftdi_);
        ftdi_free(ftdi_);
        ftdi_ = nullptr;
        return r == 0 ? UsbFehler::Keiner : wasWar();
    }

    UsbFehler setzeZurueck() override { return ergebnis("ftdi_usb_reset", ftdi_usb_reset(ftdi_)); }
    UsbFehler leerePuffer() override { return ergebnis("ftdi_tcioflush", ftdi_tcioflush(ftdi_)); }
    UsbFehler setzeLatenz(unsigned ms) override
    {
        return ergebnis(("ftdi_set_latency_timer " + std::to_string(ms)).c_str(),
                        ftdi_set_latency_timer(ftdi_, static_cast<unsigned char>(ms)));
    }
    UsbFehler setzeModus(FtdiModus modus) override
    {
        const bool mpsse = modus == FtdiModus::Mpsse;
        return ergebnis(mpsse ? "ftdi_set_bitmode MPSSE" : "ftdi_set_bitmode RESET",
                        ftdi_set_bitmode(ftdi_, 0, mpsse ? BITMODE_MPSSE : BITMODE_RESET));
    }

    UsbFehler schreibe(const std::uint8_t* daten, std::size_t laenge) override
    {
        const int n = ftdi_write_data(ftdi_, daten, static_cast<int>(laenge));
        // libftdi names the endpoints as the chip sees them: its in_ep is the host's OUT.
        protokolliere("aus", ftdi_->in_ep, daten, n > 0 ? static_cast<std::size_t>(n) : 0, n);
        return n == static_cast<int>(laenge) ? UsbFehler::Keiner : wasWar();
    }
    UsbFehler lese(std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt, unsigned ms) override
    {
        // The chip sends what it has each latency period, possibly nothing; so read until it's all there.
        bewegt = 0;
        const std::int64_t ende = uhr_.nanos() + std::chrono::nanoseconds(std::chrono::milliseconds(ms)).count();
        while (bewegt < laenge) {
            const int n = ftdi_read_data(ftdi_, daten + bewegt, static_cast<int>(laenge - bewegt));
            if (n != 0)
                protokolliere("ein", ftdi_->out_ep, daten + bewegt, n > 0 ? static_cast<std::size_t>(n) : 0, n);
            if (n < 0)
                return wasWar();
            bewegt += static_cast<std::size_t>(n);
            if (bewegt < laenge && uhr_.nanos() > ende)
                return UsbFehler::Zeit;
        }
        return UsbFehler::Keiner;
    }

private:
    UsbFehler ergebnis(const char* was, int r)
    {
        if (spur_)
            spur_->transfer("steuer", 0, nullptr, 0, (std::string(was) + ": " + std::to_string(r)).c_str());
        return r == 0 ? UsbFehler::Keiner : wasWar();
    }
    // libftdi's count of bytes moved, or its negative error code.
    void protokolliere(const char* richtung, int endpunkt, const std::uint8_t* daten, std::size_t laenge, int r)
    {
        if (spur_)
            spur_->transfer(richtung, static_cast<unsigned>(endpunkt), daten, laenge,
                            r < 0 ? ftdi_get_error_string(ftdi_) : "ok");
    }
    // libftdi keeps libusb's reason to itself; the node tells whether the chip is still there.
    UsbFehler wasWar()
    {
        bool aktiv = false;
        return usb_->treiberAktiv(KanalA, aktiv) == UsbFehler::Abgezogen ? UsbFehler::Abgezogen
                                                                         : UsbFehler::Sonstiger;
    }

    // libftdi keeps the reason of its libusb_open to itself: the same open through our libusb gives it.
    UsbFehler warumNichtOffen()
    {
        std::unique_ptr<UsbVerbindung> nochmal;
        const UsbFehler f = bus_.oeffne(geraet_, nochmal);
        return f != UsbFehler::Keiner ? f : wasWar();
    }

    UsbGeraet geraet_;
    Uhr& uhr_;
    Usb& bus_;
    std::unique_ptr<UsbVerbindung> usb_;
    ftdi_context* ftdi_ = nullptr;
};

class EchterFtdiZugang final : public FtdiZugang {
public:
    explicit EchterFtdiZugang(Usb& usb) : usb_(usb) {}
    explicit EchterFtdiZugang(std::unique_ptr<Usb> eigenes) : eigenes_(std::move(eigenes)), usb_(*eigenes_) {}

    UsbFehler geraete(std::vector<UsbGeraet>& liste) override { return usb_.geraete(liste); }
    UsbFehler oeffne(const UsbGeraet& geraet, Uhr& uhr, std::unique_ptr<FtdiVerbindung>& verbindung) override
    {
        std::unique_ptr<UsbVerbindung> usb;
        const UsbFehler f = usb_.oeffne(geraet, usb);
        if (f == UsbFehler::Keiner)
            verbindung = std::make_unique<EchteFtdiVerbindung>(geraet, uhr, usb_, std::move(usb));
        return f;
    }

private:
    std::unique_ptr<Usb> eigenes_;
    Usb& usb_;
};

}  // namespace

FtdiZugang& FtdiZugang::echt()
{
    static EchterFtdiZugang zugang(Usb::echt());
    return zugang;
}

std::unique_ptr<FtdiZugang> FtdiZugang::neu()
{
    return std::make_unique<EchterFtdiZugang>(Usb::neu());
}

}  // namespace varnok
