// The USB seam on libusb-1.0. The only file that sees libusb.
#include <libusb.h>

#include "usb.h"

namespace varnok {

namespace {

UsbFehler fehler(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return UsbFehler::Keiner;
    case LIBUSB_ERROR_ACCESS:
        return UsbFehler::KeinZugriff;
    case LIBUSB_ERROR_BUSY:
        return UsbFehler::Belegt;
    case LIBUSB_ERROR_NO_DEVICE:
        return UsbFehler::Abgezogen;
    case LIBUSB_ERROR_NOT_FOUND:
        return UsbFehler::NichtGefunden;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbFehler::Zeit;
    case LIBUSB_ERROR_PIPE:
        return UsbFehler::Blockiert;
    case LIBUSB_ERROR_OVERFLOW:
        return UsbFehler::Ueberlauf;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return UsbFehler::NichtUnterstuetzt;
    default:
        return UsbFehler::Sonstiger;
    }
}

class EchteVerbindung final : public UsbVerbindung {
public:
    explicit EchteVerbindung(libusb_device_handle* griff) : griff_(griff) {}
    ~EchteVerbindung() override { libusb_close(griff_); }
    EchteVerbindung(const EchteVerbindung&) = delete;
    EchteVerbindung& operator=(const EchteVerbindung&) = delete;

    UsbFehler treiberAktiv(int schnittstelle, bool& aktiv) override
    {
        const int r = libusb_kernel_driver_active(griff_, schnittstelle);
        aktiv = r == 1;
        return r < 0 ? fehler(r) : UsbFehler::Keiner;
    }
    UsbFehler loeseTreiber(int schnittstelle) override
    {
        return fehler(libusb_detach_kernel_driver(griff_, schnittstelle));
    }
    UsbFehler bindeTreiber(int schnittstelle) override
    {
        return fehler(libusb_attach_kernel_driver(griff_, schnittstelle));
    }
    UsbFehler belege(int schnittstelle) override { return fehler(libusb_claim_interface(griff_, schnittstelle)); }
    UsbFehler gibFrei(int schnittstelle) override { return fehler(libusb_release_interface(griff_, schnittstelle)); }

    UsbFehler schreibe(std::uint8_t endpunkt, const std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                       unsigned ms) override
    {
        // libusb takes a non-const buffer for both directions; it does not write to an OUT one.
        return bulk(endpunkt, const_cast<std::uint8_t*>(daten), laenge, bewegt, ms);
    }
    UsbFehler lese(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt,
                   unsigned ms) override
    {
        return bulk(endpunkt, daten, laenge, bewegt, ms);
    }

private:
    UsbFehler bulk(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt, unsigned ms)
    {
        int n = 0;
        const int r = libusb_bulk_transfer(griff_, endpunkt, daten, static_cast<int>(laenge), &n, ms);
        bewegt = n > 0 ? static_cast<std::size_t>(n) : 0;
        return fehler(r);
    }

    libusb_device_handle* griff_;
};

class EchtesUsb final : public Usb {
public:
    ~EchtesUsb() override
    {
        if (kontext_)
            libusb_exit(kontext_);
    }

    UsbFehler geraete(std::vector<UsbGeraet>& liste) override
    {
        liste.clear();
        return durchlaufe([&](libusb_device*, const UsbGeraet& g) {
            liste.push_back(g);
            return false;
        });
    }

    UsbFehler oeffne(const UsbGeraet& gesucht, std::unique_ptr<UsbVerbindung>& verbindung) override
    {
        int ergebnis = LIBUSB_ERROR_NOT_FOUND;
        const UsbFehler f = durchlaufe([&](libusb_device* d, const UsbGeraet& g) {
            if (g.bus != gesucht.bus || g.adresse != gesucht.adresse)
                return false;
            libusb_device_handle* griff = nullptr;
            ergebnis = libusb_open(d, &griff);
            if (ergebnis == LIBUSB_SUCCESS)
                verbindung = std::make_unique<EchteVerbindung>(griff);
            return true;
        });
        return f != UsbFehler::Keiner ? f : fehler(ergebnis);
    }

private:
    // Calls `tue` for every device until it returns true.
    template <typename Tue>
    UsbFehler durchlaufe(Tue tue)
    {
        if (!kontext_) {
            const int r = libusb_init(&kontext_);
            if (r < 0) {
                kontext_ = nullptr;
                return fehler(r);
            }
        }
        libusb_device** geraete = nullptr;
        const ssize_t anzahl = libusb_get_device_list(kontext_, &geraete);
        if (anzahl < 0)
            return fehler(static_cast<int>(anzahl));
        for (ssize_t i = 0; i < anzahl; ++i) {
            libusb_device_descriptor beschreibung{};
            if (libusb_get_device_descriptor(geraete[i], &beschreibung) < 0)
                continue;
            const UsbGeraet g{libusb_get_bus_number(geraete[i]), libusb_get_device_address(geraete[i]),
                              beschreibung.idVendor, beschreibung.idProduct};
            if (tue(geraete[i], g))
                break;
        }
        libusb_free_device_list(geraete, 1);
        return UsbFehler::Keiner;
    }

    libusb_context* kontext_ = nullptr;
};

}  // namespace

Usb& Usb::echt()
{
    static EchtesUsb usb;
    return usb;
}

}  // namespace varnok
