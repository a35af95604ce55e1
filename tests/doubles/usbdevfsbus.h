#pragma once

// The kernel's USB side under umockdev, for the boards a test plugs in:
// sysfs and udev list them, their nodes answer the usbdevfs ioctls libusb
// makes, and what the kernel itself keeps (the driver bound to an
// interface, claims, URBs in flight, discarding) is kept here, the same for
// every board. libusb contexts made while it exists see these boards only.
// One at a time in a process; the test binary links umockdev's preload
// library.

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
// GLib names a field `signals`, which Qt makes a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doubles/usbdevfsboard.h"

namespace varnok::test {

class UsbdevfsBus {
public:
    // The kernel's side of a board's interfaces.
    struct Kernelseite {
        std::string treiber;           // bound to interface 0 while nobody claims it ("" none)
        bool treiberLaesstLos = true;  // ... and lets go when asked
        bool belegt = false;           // interface 0 claimed
        bool abgezogen = false;        // every ioctl fails with ENODEV
    };

    UsbdevfsBus() : testbed_(umockdev_testbed_new()) {}
    ~UsbdevfsBus()
    {
        for (auto& [knoten, s] : steckplaetze_) {
            umockdev_testbed_detach_ioctl(testbed_, knoten.c_str(), nullptr);
            g_object_unref(s->griff);
        }
        g_object_unref(testbed_);
    }
    UsbdevfsBus(const UsbdevfsBus&) = delete;
    UsbdevfsBus& operator=(const UsbdevfsBus&) = delete;

    // Plugs the board in, `treiber` bound to its first interface.
    Kernelseite& stecke(UsbdevfsBoard& board, const std::string& treiber = {})
    {
        const std::string knoten = UsbdevfsBus::knoten(board);
        auto s = std::make_unique<Steckplatz>();
        s->bus = this;
        s->board = &board;
        s->kernel.treiber = treiber;
        s->griff = umockdev_ioctl_base_new();
        g_signal_connect_after(s->griff, "handle-ioctl", G_CALLBACK(&UsbdevfsBus::ioctl), s.get());
        g_signal_connect(s->griff, "client-vanished", G_CALLBACK(&UsbdevfsBus::geschlossen), s.get());
        // The handler first, so that no client finds the node without it.
        umockdev_testbed_attach_ioctl(testbed_, knoten.c_str(), s->griff, nullptr);
        std::string hex;
        for (std::uint8_t b : board.deskriptoren()) {
            char t[3];
            std::snprintf(t, sizeof t, "%02x", b);
            hex += t;
        }
        char beschreibung[512];
        std::snprintf(beschreibung, sizeof beschreibung,
                      "P: /devices/usb%1$d/%1$d-%2$d\nN: bus/usb/%1$03d/%2$03d\nE: SUBSYSTEM=usb\n"
                      "E: DEVTYPE=usb_device\nE: DEVNAME=%3$s\nE: BUSNUM=%1$03d\nE: DEVNUM=%2$03d\n"
                      "A: busnum=%1$d\\n\nA: devnum=%2$d\\n\nA: bConfigurationValue=1\\n\nA: speed=480\\n\n",
                      board.bus(), board.adresse(), knoten.c_str());
        const std::string geraet = beschreibung + ("H: descriptors=" + hex + "\n");
        GError* fehler = nullptr;
        if (!umockdev_testbed_add_from_string(testbed_, geraet.c_str(), &fehler)) {
            std::fprintf(stderr, "umockdev: %s\n", fehler->message);
            g_error_free(fehler);
        }
        Kernelseite& k = s->kernel;
        steckplaetze_[knoten] = std::move(s);
        return k;
    }

    // Called with each ioctl before it is carried out, on umockdev's thread.
    std::function<void(unsigned long anfrage)> vorIoctl;

    Kernelseite& seite(const UsbdevfsBoard& board)
    {
        for (auto& [knoten, s] : steckplaetze_)
            if (s->board == &board)
                return s->kernel;
        std::abort();
    }

    // The board's node as often as this process holds it open: umockdev
    // learns of a close only later, the process's descriptors at once.
    int offen(const UsbdevfsBoard& board) const
    {
        const std::string ziel = wurzel() + knoten(board);
        int n = 0;
        if (DIR* fds = opendir("/proc/self/fd")) {
            while (const dirent* e = readdir(fds)) {
                char pfad[512] = {};
                const std::string fd = std::string("/proc/self/fd/") + e->d_name;
                if (readlink(fd.c_str(), pfad, sizeof pfad - 1) > 0 && ziel == pfad)
                    ++n;
            }
            closedir(fds);
        }
        return n;
    }

    // Interface 0 claimed: a claim lasts while its node is open.
    bool belegt(const UsbdevfsBoard& board) { return seite(board).belegt && offen(board) > 0; }

    // Takes this user's access to the board's node away. False where the
    // process opens it all the same (run as root).
    bool verweigereZugriff(const UsbdevfsBoard& board)
    {
        const std::string datei = wurzel() + knoten(board);
        return chmod(datei.c_str(), 0) == 0 && access(datei.c_str(), R_OK | W_OK) != 0;
    }

private:
    static std::string knoten(const UsbdevfsBoard& board)
    {
        char k[32];
        std::snprintf(k, sizeof k, "/dev/bus/usb/%03d/%03d", board.bus(), board.adresse());
        return k;
    }
    std::string wurzel() const
    {
        gchar* w = umockdev_testbed_get_root_dir(testbed_);
        std::string s = w;
        g_free(w);
        return s;
    }

    struct Urb {
        UMockdevIoctlClient* client;
        UMockdevIoctlData* daten;   // the client's usbdevfs_urb, resolved
        UMockdevIoctlData* puffer;  // and its buffer
    };
    struct Steckplatz {
        UsbdevfsBus* bus;
        UsbdevfsBoard* board;
        UMockdevIoctlBase* griff;
        Kernelseite kernel;
        const void* belegtVon = nullptr;
        std::string geloest;    // the driver that let go, bound again on request
        std::list<Urb> warten;  // IN transfers the board has no answer for yet
        std::list<Urb> fertig;  // ended, for the client to reap
    };

    static usbdevfs_urb& urbVon(const Urb& u) { return *reinterpret_cast<usbdevfs_urb*>(u.daten->data); }

    // Closing the node releases the claim and drops its URBs, as the kernel does.
    static void geschlossen(UMockdevIoctlBase*, UMockdevIoctlClient* client, Steckplatz* s)
    {
        std::lock_guard<std::mutex> l(s->bus->mutex_);
        if (s->belegtVon == client) {
            s->belegtVon = nullptr;
            s->kernel.belegt = false;
        }
        for (auto* liste : {&s->warten, &s->fertig})
            for (auto it = liste->begin(); it != liste->end();)
                it = it->client == client ? (gib(*it), liste->erase(it)) : std::next(it);
    }
    static void gib(const Urb& u)
    {
        g_object_unref(u.puffer);
        g_object_unref(u.daten);
    }

    static gboolean ioctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, Steckplatz* s)
    {
        std::lock_guard<std::mutex> l(s->bus->mutex_);
        int ergebnis = 0;
        const int fehler = s->bus->fuehreAus(*s, client, ergebnis);
        umockdev_ioctl_client_complete(client, fehler ? -1 : ergebnis, fehler);
        // A reaped URB is written back on completing, so it is let go only now.
        for (const Urb& u : s->bus->geerntet_)
            gib(u);
        s->bus->geerntet_.clear();
        return TRUE;
    }

    // Carries out the client's ioctl; returns its errno, 0 when it went through.
    int fuehreAus(Steckplatz& s, UMockdevIoctlClient* client, int& ergebnis)
    {
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        const unsigned long anfrage = umockdev_ioctl_client_get_request(client);
        Kernelseite& k = s.kernel;
        if (vorIoctl)
            vorIoctl(anfrage);
        if (k.abgezogen)
            return ENODEV;
        switch (anfrage) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr);
            const std::uint32_t faehig = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
            std::memcpy(d->data, &faehig, sizeof faehig);
            g_object_unref(d);
            return 0;
        }
        case USBDEVFS_GETDRIVER: {
            UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
            auto* g = reinterpret_cast<usbdevfs_getdriver*>(d->data);
            const std::string name = g->interface != 0 ? "" : k.belegt ? "usbfs" : k.treiber;
            std::snprintf(g->driver, sizeof g->driver, "%s", name.c_str());
            g_object_unref(d);
            return name.empty() ? ENODATA : 0;
        }
        case USBDEVFS_IOCTL: {
            UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
            const usbdevfs_ioctl befehl = *reinterpret_cast<usbdevfs_ioctl*>(d->data);
            g_object_unref(d);
            if (befehl.ifno != 0)
                return EINVAL;
            if (befehl.ioctl_code == USBDEVFS_DISCONNECT) {
                if (k.treiber.empty() || k.belegt)
                    return ENODATA;
                if (!k.treiberLaesstLos)
                    return EPERM;
                s.geloest = k.treiber;
                k.treiber.clear();
                return 0;
            }
            if (befehl.ioctl_code == USBDEVFS_CONNECT) {
                if (k.belegt || !k.treiber.empty())
                    return EBUSY;
                k.treiber = s.geloest;
                ergebnis = 1;  // bound
                return 0;
            }
            return ENOTTY;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE: {
            UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
            unsigned int schnittstelle = 0;
            std::memcpy(&schnittstelle, d->data, sizeof schnittstelle);
            g_object_unref(d);
            if (schnittstelle != 0)
                return EINVAL;
            if (anfrage == USBDEVFS_CLAIMINTERFACE) {
                if (!k.treiber.empty() || (s.belegtVon && s.belegtVon != client))
                    return EBUSY;
                s.belegtVon = client;
                k.belegt = true;
                return 0;
            }
            if (s.belegtVon != client)
                return EINVAL;
            s.belegtVon = nullptr;
            k.belegt = false;
            return 0;
        }
        case USBDEVFS_SUBMITURB:
            return reiche(s, client, arg);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            for (auto it = s.fertig.begin(); it != s.fertig.end(); ++it) {
                if (it->client != client)
                    continue;
                UMockdevIoctlData* zeiger = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
                umockdev_ioctl_data_set_ptr(zeiger, 0, it->daten);
                g_object_unref(zeiger);
                geerntet_.push_back(*it);
                s.fertig.erase(it);
                return 0;
            }
            return EAGAIN;
        case USBDEVFS_DISCARDURB: {
            const auto adresse = reinterpret_cast<gulong>(*reinterpret_cast<void**>(arg->data));
            for (auto it = s.warten.begin(); it != s.warten.end(); ++it) {
                if (it->client != client || it->daten->client_addr != adresse)
                    continue;
                urbVon(*it).status = -ENOENT;
                s.fertig.splice(s.fertig.end(), s.warten, it);
                return 0;
            }
            return EINVAL;
        }
        default:
            return ENOTTY;
        }
    }

    // A URB handed to the board; it ends at once unless an IN finds no answer yet.
    int reiche(Steckplatz& s, UMockdevIoctlClient* client, UMockdevIoctlData* arg)
    {
        Urb u{client, umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr), nullptr};
        usbdevfs_urb& urb = urbVon(u);
        u.puffer = umockdev_ioctl_data_resolve(u.daten, offsetof(usbdevfs_urb, buffer),
                                               static_cast<gsize>(urb.buffer_length), nullptr);
        urb.status = 0;
        urb.actual_length = 0;
        int status = 0;
        if (urb.type == USBDEVFS_URB_TYPE_CONTROL) {
            UsbSetup setup;
            const std::uint8_t* p = u.puffer->data;
            setup.bmRequestType = p[0];
            setup.bRequest = p[1];
            setup.wValue = static_cast<std::uint16_t>(p[2] | p[3] << 8);
            setup.wIndex = static_cast<std::uint16_t>(p[4] | p[5] << 8);
            setup.wLength = static_cast<std::uint16_t>(p[6] | p[7] << 8);
            const bool ein = setup.bmRequestType & 0x80;
            std::vector<std::uint8_t> daten;
            if (!ein)
                daten.assign(p + 8, p + 8 + setup.wLength);
            status = s.board->steuerung(setup, daten);
            if (status == 0) {
                if (ein)
                    schreibeZurueck(u, 8, daten.data(), std::min<std::size_t>(daten.size(), setup.wLength));
                else
                    urb.actual_length = setup.wLength;
            }
        } else if (urb.type != USBDEVFS_URB_TYPE_BULK) {
            gib(u);
            return EINVAL;
        } else if (urb.endpoint & 0x80) {
            s.warten.push_back(u);
            beantworte(s);
            return s.kernel.abgezogen ? ENODEV : 0;
        } else {
            status = s.board->bulkAus(urb.endpoint, u.puffer->data, static_cast<std::size_t>(urb.buffer_length));
            if (status == 0)
                urb.actual_length = urb.buffer_length;
        }
        if (status == -ENODEV) {
            s.kernel.abgezogen = true;
            gib(u);
            return ENODEV;
        }
        urb.status = status;
        s.fertig.push_back(u);
        beantworte(s);
        return 0;
    }

    // The waiting IN transfers, in order, as far as the board has answers.
    void beantworte(Steckplatz& s)
    {
        while (!s.warten.empty()) {
            Urb& u = s.warten.front();
            usbdevfs_urb& urb = urbVon(u);
            std::vector<std::uint8_t> antwort;
            int status = 0;
            if (!s.board->bulkEin(urb.endpoint, static_cast<std::size_t>(urb.buffer_length), antwort, status))
                return;
            if (status == -ENODEV)
                s.kernel.abgezogen = true;
            urb.status = status;
            schreibeZurueck(u, 0, antwort.data(), std::min(antwort.size(), static_cast<std::size_t>(urb.buffer_length)));
            s.fertig.splice(s.fertig.end(), s.warten, s.warten.begin());
        }
    }

    // Into the client's buffer (the same process) and into umockdev's copy of it.
    static void schreibeZurueck(Urb& u, std::size_t ab, const std::uint8_t* daten, std::size_t laenge)
    {
        usbdevfs_urb& urb = urbVon(u);
        if (laenge)
            std::memcpy(static_cast<std::uint8_t*>(urb.buffer) + ab, daten, laenge);
        if (laenge)
            std::memcpy(u.puffer->data + ab, daten, laenge);
        urb.actual_length = static_cast<int>(laenge);
    }

    UMockdevTestbed* testbed_;
    std::mutex mutex_;
    std::vector<Urb> geerntet_;
    std::map<std::string, std::unique_ptr<Steckplatz>> steckplaetze_;
};

}  // namespace varnok::test
