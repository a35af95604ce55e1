// The USB seam on libusb-1.0. The only file that sees libusb.
#include <libusb.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "spur/paketspur.h"
#include "usb.h"

namespace varnok {

namespace {

// Maps libusb return codes to UsbFehler; unlisted codes such as LIBUSB_ERROR_IO become Sonstiger.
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

// The same for the status of a finished asynchronous transfer; a cancelled transfer falls to
// Sonstiger.
UsbFehler fehler(libusb_transfer_status status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return UsbFehler::Keiner;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return UsbFehler::Zeit;
    case LIBUSB_TRANSFER_STALL:
        return UsbFehler::Blockiert;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return UsbFehler::Abgezogen;
    case LIBUSB_TRANSFER_OVERFLOW:
        return UsbFehler::Ueberlauf;
    default:
        return UsbFehler::Sonstiger;
    }
}

// A transfer's bytes and end into the packet log, if there is one.
void protokolliere(PaketSpur* spur, unsigned char endpunkt, const unsigned char* daten, int laenge, int ergebnis)
{
    if (!spur)
        return;
    const bool ein = endpunkt & LIBUSB_ENDPOINT_IN;
    spur->transfer(ein ? "ein" : "aus", endpunkt, daten, laenge > 0 ? static_cast<std::size_t>(laenge) : 0,
                   libusb_error_name(ergebnis));
}

// One request in flight: its transfers, and what became of them.
struct Flug {
    PaketSpur* spur = nullptr;
    UsbAnfrage anfrage;
    libusb_transfer* transfers[2] = {nullptr, nullptr};  // IN (where an answer is due), OUT
    // Transfers submitted and not yet finished; beendet counts it down, and frage waits for zero
    // before it drops a request.
    int offen = 0;
    // The first failure among its transfers; later ones do not overwrite it.
    UsbFehler fehler = UsbFehler::Keiner;

    Flug() = default;
    Flug(const Flug&) = delete;
    Flug& operator=(const Flug&) = delete;
    // The transfers point into anfrage and at this object, so none may still be in flight when it
    // is destroyed.
    ~Flug()
    {
        for (auto* t : transfers)
            libusb_free_transfer(t);
    }
};

// Completion callback of every transfer, run inside libusb's event handling in frage; user_data is
// the owning Flug.
void LIBUSB_CALL beendet(libusb_transfer* t)
{
    auto* flug = static_cast<Flug*>(t->user_data);
    --flug->offen;
    const bool ein = t->endpoint & LIBUSB_ENDPOINT_IN;
    protokolliere(flug->spur, t->endpoint, t->buffer, ein ? t->actual_length : t->length, t->status);
    UsbFehler f = fehler(t->status);
    // An answer may be short; a packet out must go whole.
    if (f == UsbFehler::Keiner && !(t->endpoint & LIBUSB_ENDPOINT_IN) && t->actual_length != t->length)
        f = UsbFehler::Sonstiger;
    // Only the first failure is kept.
    if (flug->fehler == UsbFehler::Keiner)
        flug->fehler = f;
}

class EchteVerbindung final : public UsbVerbindung {
public:
    // The context stays owned by the EchtesUsb that opened the handle; that object must outlive
    // this connection, since frage handles events on it.
    EchteVerbindung(libusb_context* kontext, libusb_device_handle* griff, unsigned hoechstensMs)
        : kontext_(kontext), griff_(griff), hoechstensMs_(hoechstensMs)
    {
    }
    ~EchteVerbindung() override { libusb_close(griff_); }
    EchteVerbindung(const EchteVerbindung&) = delete;
    EchteVerbindung& operator=(const EchteVerbindung&) = delete;

    UsbFehler treiberAktiv(int schnittstelle, bool& aktiv) override
    {
        // libusb answers 1 for a bound driver, 0 for none and a negative code on failure; aktiv is
        // false in the last case too.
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

    // libusb's asynchronous transfers, as the fast SPI programmers for the
    // CH341A use them: the board works through one packet after the other
    // while the next ones are already on their way.
    UsbFehler frage(std::uint8_t aus, std::uint8_t ein, UsbFolge& folge, std::size_t imFlug, unsigned ms) override
    {
        ms = begrenzt(ms);
        std::deque<std::unique_ptr<Flug>> flug;
        UsbFehler ergebnis = UsbFehler::Keiner;
        bool weiter = true;
        for (;;) {
            // Fills the window up to imFlug requests, at least one, so imFlug 0 means one at a
            // time. New requests stop when the sequence has none left, when an answer said no
            // more, or after any failure.
            while (weiter && ergebnis == UsbFehler::Keiner && flug.size() < std::max<std::size_t>(1, imFlug)) {
                auto f = std::make_unique<Flug>();
                f->spur = spur_;
                if (!folge.naechste(f->anfrage)) {
                    weiter = false;
                    break;
                }
                ergebnis = schicke(*f, ein, aus, ms);
                // Pushed even when sending failed, so transfers already submitted for it stay
                // tracked until their callbacks have run.
                flug.push_back(std::move(f));
                // After a cancel the loop goes on until every callback has ended; the requests are
                // then dropped without being reported.
                if (ergebnis != UsbFehler::Keiner)
                    brichAb(flug);
            }
            // Empty only when nothing is left to send and every request is through, or after a
            // failure once all transfers have ended.
            if (flug.empty())
                return ergebnis;
            Flug& erster = *flug.front();
            // Answers are taken in order: while the oldest request is open, libusb events are
            // handled in slices of 100 ms and the loop starts over.
            if (erster.offen > 0) {
                timeval warte{0, 100000};
                const int r = libusb_handle_events_timeout_completed(kontext_, &warte, nullptr);
                // An interrupted wait is retried; any other event-handling failure cancels the
                // run, unless an earlier failure is already recorded.
                if (r < 0 && r != LIBUSB_ERROR_INTERRUPTED && ergebnis == UsbFehler::Keiner) {
                    ergebnis = fehler(r);
                    brichAb(flug);
                }
                continue;
            }
            // The oldest request's own failure becomes the run's result and cancels the rest.
            if (ergebnis == UsbFehler::Keiner && erster.fehler != UsbFehler::Keiner) {
                ergebnis = erster.fehler;
                brichAb(flug);
            }
            if (ergebnis == UsbFehler::Keiner) {
                const libusb_transfer* antwort = erster.transfers[0];
                // The answer buffer shrinks to what arrived, 0 for a request without an IN
                // transfer: with einPlatz 64 and 3 bytes received, erledigt sees 3 bytes.
                erster.anfrage.ein.resize(antwort ? static_cast<std::size_t>(antwort->actual_length) : 0);
                try {
                    // Every answer is told, also those still in flight after the last request went out.
                    const bool mehr = folge.erledigt(erster.anfrage);
                    weiter = weiter && mehr;
                } catch (...) {
                    // No transfer may outlive its buffers.
                    brichAb(flug);
                    // Waits for each cancelled transfer's callback before the deque and its
                    // buffers go away with the rethrown exception.
                    while (std::any_of(flug.begin(), flug.end(), [](const auto& f) { return f->offen > 0; }))
                        libusb_handle_events(kontext_);
                    throw;
                }
            }
            flug.pop_front();
        }
    }

private:
    // Queues the request's IN transfer, then its OUT.
    UsbFehler schicke(Flug& f, std::uint8_t ein, std::uint8_t aus, unsigned ms)
    {
        // The answer buffer gets einPlatz zeroed bytes before its transfer points at it, and must
        // not be resized while that transfer is pending.
        f.anfrage.ein.assign(f.anfrage.einPlatz, 0);
        // With einPlatz 0 the loop starts at the OUT slot, so only the command goes out and
        // transfers[0] stays null.
        for (int i = f.anfrage.einPlatz > 0 ? 0 : 1; i < 2; ++i) {
            libusb_transfer* t = libusb_alloc_transfer(0);
            if (!t)
                return UsbFehler::Sonstiger;
            f.transfers[i] = t;
            auto& puffer = i == 0 ? f.anfrage.ein : f.anfrage.aus;
            // &f is the callback's user_data and both buffers live in f, so f must keep its
            // address; frage holds each Flug through a unique_ptr.
            libusb_fill_bulk_transfer(t, griff_, i == 0 ? ein : aus, puffer.data(), static_cast<int>(puffer.size()),
                                      beendet, &f, ms);
            const int r = libusb_submit_transfer(t);
            // On a failed allocation or submit, transfers already submitted stay counted in offen,
            // so the caller cancels them and waits.
            if (r < 0)
                return fehler(r);
            ++f.offen;
        }
        return UsbFehler::Keiner;
    }

    // Cancels what is in flight; each ends through its callback all the same.
    static void brichAb(std::deque<std::unique_ptr<Flug>>& flug)
    {
        // Every transfer of a request with offen above 0 is cancelled, finished ones included; the
        // return values are not checked.
        for (auto& f : flug)
            for (auto* t : f->transfers)
                if (t && f->offen > 0)
                    libusb_cancel_transfer(t);
    }

    UsbFehler bulk(std::uint8_t endpunkt, std::uint8_t* daten, std::size_t laenge, std::size_t& bewegt, unsigned ms)
    {
        int n = 0;
        const int r = libusb_bulk_transfer(griff_, endpunkt, daten, static_cast<int>(laenge), &n, begrenzt(ms));
        bewegt = n > 0 ? static_cast<std::size_t>(n) : 0;
        // Reads log the bytes that arrived, writes the whole buffer given.
        protokolliere(spur_, endpunkt, daten, endpunkt & LIBUSB_ENDPOINT_IN ? n : static_cast<int>(laenge), r);
        return fehler(r);
    }

    // 0 means no cap; otherwise the smaller value wins: with a cap of 500, 2000 ms become 500 and
    // 100 ms stay 100.
    unsigned begrenzt(unsigned ms) const { return hoechstensMs_ > 0 && hoechstensMs_ < ms ? hoechstensMs_ : ms; }

    libusb_context* kontext_;
    libusb_device_handle* griff_;
    unsigned hoechstensMs_;
};

class EchtesUsb final : public Usb {
public:
    explicit EchtesUsb(unsigned hoechstensMs = 0) : hoechstensMs_(hoechstensMs) {}
    ~EchtesUsb() override
    {
        // The context exists only after a first listing or opening, since durchlaufe creates it on
        // demand.
        if (kontext_)
            libusb_exit(kontext_);
    }

    UsbFehler geraete(std::vector<UsbGeraet>& liste) override
    {
        liste.clear();
        // Returning false keeps the walk going, so every device with a readable descriptor lands
        // in the list.
        return durchlaufe([&](libusb_device*, const UsbGeraet& g) {
            liste.push_back(g);
            return false;
        });
    }

    UsbFehler oeffne(const UsbGeraet& gesucht, std::unique_ptr<UsbVerbindung>& verbindung) override
    {
        // Starts as LIBUSB_ERROR_NOT_FOUND, so no device at that bus and address gives
        // NichtGefunden. The first match ends the walk whether opening worked or not, and a failed
        // listing wins over the open result.
        int ergebnis = LIBUSB_ERROR_NOT_FOUND;
        const UsbFehler f = durchlaufe([&](libusb_device* d, const UsbGeraet& g) {
            if (g.bus != gesucht.bus || g.adresse != gesucht.adresse)
                return false;
            libusb_device_handle* griff = nullptr;
            ergebnis = libusb_open(d, &griff);
            if (ergebnis == LIBUSB_SUCCESS)
                verbindung = std::make_unique<EchteVerbindung>(kontext_, griff, hoechstensMs_);
            return true;
        });
        return f != UsbFehler::Keiner ? f : fehler(ergebnis);
    }

private:
    // Calls `tue` for every device until it returns true.
    template <typename Tue>
    UsbFehler durchlaufe(Tue tue)
    {
        // A failed init leaves kontext_ null, so the next call tries again.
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
        // Frees the list and drops its device references; an opened handle keeps its own reference
        // to its device.
        libusb_free_device_list(geraete, 1);
        return UsbFehler::Keiner;
    }

    libusb_context* kontext_ = nullptr;
    unsigned hoechstensMs_;
};

}  // namespace

Usb& Usb::echt()
{
    // One shared instance without a timeout cap, built on first use.
    static EchtesUsb usb;
    return usb;
}

std::unique_ptr<Usb> Usb::neu(unsigned hoechstensMs)
{
    // A separate instance with its own context and its own cap.
    return std::make_unique<EchtesUsb>(hoechstensMs);
}

}  // namespace varnok
