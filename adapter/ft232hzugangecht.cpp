// The FTDI seam on libftdi1. The only file that sees libftdi; listing,
// opening the node and the kernel driver go through the USB seam.
#include <ftdi.h>

#include <chrono>

#include "ft232hzugang.h"

namespace varnok {

namespace {

constexpr int KanalA = 0;  // channel A is USB interface 0

class EchteFtdiVerbindung final : public FtdiVerbindung {
public:
    EchteFtdiVerbindung(const UsbGeraet& geraet, std::unique_ptr<UsbVerbindung> usb)
        : geraet_(geraet), usb_(std::move(usb))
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
        // -5: the interface could not be claimed; -8: libusb refused it for its permissions.
        if (r == -5)
            return UsbFehler::Belegt;
        return r == -8 ? UsbFehler::KeinZugriff : wasWar();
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

    UsbFehler setzeZurueck() override { return ergebnis(ftdi_usb_reset(ftdi_)); }
    UsbFehler leerePuffer() override { return ergebnis(ftdi_tcioflush(ftdi_)); }
    UsbFehler setzeLatenz(unsigned ms) override
    {
        return ergebnis(ftdi_set_latency_timer(ftdi_, static_cast<unsigned char>(ms)));
    }
    UsbFehler setzeModus(FtdiModus modus) override
    {
        return ergebnis(ftdi_set_bitmode(ftdi_, 0, modus == FtdiModus::Mpsse ? BITMODE_MPSSE : BITMODE_RESET));
    }

    UsbFehler schreibe(const std::uint8_t* daten, std::size_t laenge) override
    {
        const int n = ftdi_write_data(ftdi_, daten, static_cast<int>(laenge));
        return n == static_cast<int>(laenge) ? UsbFehler::Keiner : wasWar();
    }
    UsbFehler lese(std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt, unsigned ms) override
    {
        // The chip sends what it has each latency period, possibly nothing; so read until it's all there.
        bewegt = 0;
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (bewegt < laenge) {
            const int n = ftdi_read_data(ftdi_, daten + bewegt, static_cast<int>(laenge - bewegt));
            if (n < 0)
                return wasWar();
            bewegt += static_cast<std::size_t>(n);
            if (bewegt < laenge && std::chrono::steady_clock::now() > ende)
                return UsbFehler::Zeit;
        }
        return UsbFehler::Keiner;
    }

private:
    UsbFehler ergebnis(int r) { return r == 0 ? UsbFehler::Keiner : wasWar(); }
    // libftdi keeps libusb's reason to itself; the node tells whether the chip is still there.
    UsbFehler wasWar()
    {
        bool aktiv = false;
        return usb_->treiberAktiv(KanalA, aktiv) == UsbFehler::Abgezogen ? UsbFehler::Abgezogen
                                                                         : UsbFehler::Sonstiger;
    }

    UsbGeraet geraet_;
    std::unique_ptr<UsbVerbindung> usb_;
    ftdi_context* ftdi_ = nullptr;
};

class EchterFtdiZugang final : public FtdiZugang {
public:
    UsbFehler geraete(std::vector<UsbGeraet>& liste) override { return Usb::echt().geraete(liste); }
    UsbFehler oeffne(const UsbGeraet& geraet, std::unique_ptr<FtdiVerbindung>& verbindung) override
    {
        std::unique_ptr<UsbVerbindung> usb;
        const UsbFehler f = Usb::echt().oeffne(geraet, usb);
        if (f == UsbFehler::Keiner)
            verbindung = std::make_unique<EchteFtdiVerbindung>(geraet, std::move(usb));
        return f;
    }
};

}  // namespace

FtdiZugang& FtdiZugang::echt()
{
    static EchterFtdiZugang zugang;
    return zugang;
}

}  // namespace varnok
