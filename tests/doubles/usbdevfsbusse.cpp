/*
 * Emulates Linux usbdevfs device nodes inside a umockdev testbed, so that a USB client can talk to
 * in-process board doubles. stecke creates a node, a sysfs entry and an ioctl handler for each
 * board. Each ioctl arrives on umockdev's thread in Knoten::handle, which takes the shared mutex
 * and dispatches through the Bearbeiter table. Submitted URBs sit in the node's flug list in
 * submission order; the board ends them at once or later through bedieneEin, and each client reaps
 * its own in the order they ended, optionally advancing a test clock. ziehe, steckeWieder and
 * verweigereZugriff simulate unplugging, replugging and loss of permission.
 */
#include "doubles/usbdevfsbusse.h"

#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <umockdev.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <list>
#include <stdexcept>
#include <string>

namespace varnok::test {

namespace {

// What the kernel reports of itself to libusb at open.
constexpr std::uint32_t Faehigkeiten = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                       USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_BULK_SCATTER_GATHER |
                                       USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// Renders each byte as two lowercase hex digits with no separator, so {0x12, 0x01} gives "1201";
// this is the form the H: descriptors line of the sysfs record uses.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Two digits plus the terminating NUL that snprintf writes.
    char b[3];
    for (const auto x : bytes) {
        std::snprintf(b, sizeof b, "%02x", x);
        text += b;
    }
    return text;
}

// The endpoints the configuration names.
std::vector<std::uint8_t> endpunkte(const std::vector<std::uint8_t>& d)
{
    std::vector<std::uint8_t> liste;
    // Starts past the first descriptor, whose length is its first byte, and steps by each
    // descriptor's own length; a zero length ends the walk so it cannot loop, and i + 2 < size
    // keeps all three bytes read in range. Example: a first byte of 18 starts at index 18, and a
    // 9-byte descriptor there moves i to 27. Type 5 with at least 7 bytes is a USB endpoint
    // descriptor, and its third byte, the endpoint address including the direction bit, is kept.
    for (std::size_t i = d.empty() ? 0 : d[0]; i + 2 < d.size() && d[i] > 0; i += d[i])
        if (d[i + 1] == 5 && d[i] >= 7)
            liste.push_back(d[i + 2]);
    return liste;
}

// Owns one GObject reference to a umockdev ioctl data block and drops it on destruction; it moves
// but never copies, so each reference is released once. A null pointer is allowed and releases
// nothing.
struct DatenRef {
    UMockdevIoctlData* d = nullptr;
    DatenRef() = default;
    explicit DatenRef(UMockdevIoctlData* daten) : d(daten) {}
    DatenRef(const DatenRef&) = delete;
    DatenRef& operator=(const DatenRef&) = delete;
    DatenRef(DatenRef&& o) noexcept : d(o.d) { o.d = nullptr; }
    // Swapping hands the old block to the moved-from object, whose destructor releases it.
    DatenRef& operator=(DatenRef&& o) noexcept
    {
        std::swap(d, o.d);
        return *this;
    }
    ~DatenRef()
    {
        if (d)
            g_object_unref(d);
    }
};

// What the client's ioctl argument points to.
DatenRef aufgeloest(UMockdevIoctlData* arg, std::size_t laenge)
{
    GError* fehler = nullptr;
    // Resolves the pointer held in arg, at offset 0, into a block of laenge bytes of the client's
    // memory; the error object is freed here and not reported.
    UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, laenge, &fehler);
    if (fehler)
        g_error_free(fehler);
    return DatenRef(d);
}

// The interface number a claim or a release names.
unsigned schnittstelle(UMockdevIoctlData* arg)
{
    const DatenRef d = aufgeloest(arg, sizeof(unsigned));
    // Reads the unsigned interface number straight out of the resolved client memory.
    return *reinterpret_cast<const unsigned*>(d.d->data);
}

}  // namespace

// One emulated device node: its board, its paths, the URBs in flight and which clients opened,
// claimed or lost it. handle, vorbei and the UsbdevfsBusse methods that change a node hold
// Innen::sperre while they do.
struct UsbdevfsBusse::Knoten {
    // One submitted URB: daten is the client's usbdevfs_urb, read and written in place through
    // urb(), and puffer its data buffer when buffer_length is positive.
    struct Urb {
        UMockdevIoctlClient* client;
        DatenRef daten;
        DatenRef puffer;
        // Set once a status and length have been written; only finished URBs can be reaped.
        bool fertig = false;
        // A silent URB stays in flight but is never handed to the board, so only a discard, an
        // unplug or a close ends it.
        bool stumm = false;
        std::uint64_t reihe = 0;  // order of ending
        // Clock time in nanoseconds at which the answer counts as back; 0 means at once.
        std::int64_t zurueck = 0;

        usbdevfs_urb& urb() const { return *reinterpret_cast<usbdevfs_urb*>(daten.d->data); }
        std::uint8_t* bytes() const { return puffer.d ? puffer.d->data : nullptr; }
        // Bit 7 of the endpoint address marks an IN endpoint.
        bool ein() const { return (urb().endpoint & 0x80) != 0; }
    };

    UsbdevfsBusse::Innen* busse;
    UsbdevfsBoard* board;
    UsbdevfsAnschluss anschluss;
    std::string pfad;
    std::string datei;         // the node in the testbed
    std::string sysfs;         // the device's place under /sys
    std::string beschreibung;  // its sysfs entry, as umockdev reads it
    bool ausSysfs = false;     // unplugged by the test: gone from sysfs too
    UMockdevIoctlBase* handler = nullptr;
    // URBs in submission order; bedieneEin relies on that order to serve each IN endpoint first
    // come, first served.
    std::list<Urb> flug;
    // Last completion number handed out; beende increments it so reaping goes oldest first.
    std::uint64_t reihe = 0;
    // Endpoint addresses taken from the board's descriptors; a bulk URB to any other endpoint
    // fails with ENOENT.
    std::vector<std::uint8_t> endpunkte;
    const void* belegtVon = nullptr;
    std::vector<const void*> wartend;  // clients whose last reap found nothing ready
    std::vector<const void*> offene;   // clients that asked something since they opened the node
    // Clients that had the node open when the board went: as in the kernel,
    // their node stays gone once the board is back; only a new opening sees it.
    std::vector<const void*> tote;
    // Distinct clients counted by zaehle; a client that closes and opens again counts again,
    // because vorbei removes it from offene.
    int oeffnungen = 0;
    int zugriffBis = -1;  // the node's mode is taken away once it was opened this often

    // Keeps anschluss.belegt in step with belegtVon; every claim change goes through here.
    void belegtDurch(const void* client)
    {
        belegtVon = client;
        anschluss.belegt = client != nullptr;
    }

    bool handle(UMockdevIoctlClient* client);
    void vorbei(UMockdevIoctlClient* client);
    void ziehe();

private:
    void zaehle(UMockdevIoctlClient* client);
    // Each request's handler: its errno, 0, or -1 where it answered itself.
    using Handler = int (Knoten::*)(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    // Maps request codes to handlers; handle scans it linearly, and requests not listed answer
    // ENOTTY.
    static const std::pair<unsigned long, Handler> Bearbeiter[];

    int faehigkeiten(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int getDriver(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int steuerIoctl(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int belege(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int gibFrei(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int schicke(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    int holeSofort(UMockdevIoctlData* arg, UMockdevIoctlClient* client) { return hole(arg, client, false); }
    int holeWartend(UMockdevIoctlData* arg, UMockdevIoctlClient* client) { return hole(arg, client, true); }
    int hole(UMockdevIoctlData* arg, UMockdevIoctlClient* client, bool warten);
    int verwirf(UMockdevIoctlData* arg, UMockdevIoctlClient* client);
    void beende(Urb& u, int status, int laenge, bool beimBoard);
    int gingWeg();
    void bedieneEin();
};

// A device with its descriptors only: every transfer stalls.
class FremdesGeraet final : public UsbdevfsBoard {
public:
    FremdesGeraet(int bus, int adresse, std::uint16_t hersteller, std::uint16_t produkt)
        : bus_(bus), adresse_(adresse), hersteller_(hersteller), produkt_(produkt)
    {
    }
    int bus() const override { return bus_; }
    int adresse() const override { return adresse_; }
    std::vector<std::uint8_t> deskriptoren() const override
    {
        // lo and hi split a 16-bit ID into its low and high byte, so 0x1234 is stored as 0x34
        // followed by 0x12.
        const auto lo = [](std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); };
        const auto hi = [](std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); };
        return {18, 1, 0x00, 0x02, 0, 0, 0, 64, lo(hersteller_), hi(hersteller_), lo(produkt_), hi(produkt_),
                0, 1, 0, 0, 0, 1, 9, 2, 18, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 0, 0xFF, 0, 0, 0};
    }
    int steuerung(const UsbSetup&, std::vector<std::uint8_t>&) override { return -EPIPE; }
    int bulkAus(std::uint8_t, const std::uint8_t*, std::size_t) override { return -EPIPE; }
    // Always reports an answer, so an IN URB on this device ends at once with -EPIPE instead of
    // waiting.
    bool bulkEin(std::uint8_t, std::size_t, std::vector<std::uint8_t>&, int& status) override
    {
        status = -EPIPE;
        return true;
    }

private:
    int bus_;
    int adresse_;
    std::uint16_t hersteller_;
    std::uint16_t produkt_;
};

// The calling thread's capabilities, to take away and give back.
struct Rechte {
    // A version 3 header with pid 0 addresses the calling thread; the two data words hold the low
    // and high 32 capability bits.
    __user_cap_header_struct kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct daten[2]{};
    // Read at construction; gelesen records whether capget succeeded.
    bool gelesen = syscall(SYS_capget, &kopf, daten) == 0;

    // Applies the stored sets to the calling thread; the result is not checked.
    void setze() { syscall(SYS_capset, &kopf, daten); }
};

// State shared by all nodes of one UsbdevfsBusse. knoten and fremde are lists, so the addresses
// handed to the signal handlers and to stecke stay valid as more boards are added.
struct UsbdevfsBusse::Innen {
    KunstUhr* uhr;
    std::unique_ptr<Rechte> vorher;  // the thread's rights before it gave some up
    // Called with each request code before it is handled, while sperre is held; it must not call
    // anything that takes sperre, since std::mutex is not recursive.
    std::function<void(unsigned long)> vorIoctl;
    std::list<FremdesGeraet> fremde;
    UMockdevTestbed* testbed = nullptr;
    std::mutex sperre;
    std::list<Knoten> knoten;

    // Linear search by board address; a board never plugged into this object throws
    // std::logic_error.
    Knoten& von(UsbdevfsBoard& board)
    {
        for (auto& k : knoten)
            if (k.board == &board)
                return k;
        throw std::logic_error("board not plugged in");
    }
};

namespace {

// Signal trampoline for handle-ioctl; the user data is the Knoten registered in stecke. handle
// always returns true, so every request on the node is answered here.
gboolean beimIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer knoten)
{
    return static_cast<UsbdevfsBusse::Knoten*>(knoten)->handle(client);
}

// Trampoline for client-vanished, which reports a client that closed the node.
void beimVerlassen(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer knoten)
{
    static_cast<UsbdevfsBusse::Knoten*>(knoten)->vorbei(client);
}

}  // namespace

const std::pair<unsigned long, UsbdevfsBusse::Knoten::Handler> UsbdevfsBusse::Knoten::Bearbeiter[] = {
    {USBDEVFS_GET_CAPABILITIES, &Knoten::faehigkeiten}, {USBDEVFS_GETDRIVER, &Knoten::getDriver},
    {USBDEVFS_IOCTL, &Knoten::steuerIoctl},             {USBDEVFS_CLAIMINTERFACE, &Knoten::belege},
    {USBDEVFS_RELEASEINTERFACE, &Knoten::gibFrei},      {USBDEVFS_SUBMITURB, &Knoten::schicke},
    {USBDEVFS_REAPURBNDELAY, &Knoten::holeSofort},      {USBDEVFS_REAPURB, &Knoten::holeWartend},
    {USBDEVFS_DISCARDURB, &Knoten::verwirf},
};

// Answers one client request under sperre. Handlers return a positive errno or 0, or -1 when they
// have completed the client themselves. Once the board is gone, or for a client that had the node
// open when it went, every request except reap and discard fails with ENODEV without reaching a
// handler; finished URBs, including those ended with -ESHUTDOWN, can still be collected.
bool UsbdevfsBusse::Knoten::handle(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> gesperrt(busse->sperre);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const unsigned long anfrage = umockdev_ioctl_client_get_request(client);
    if (busse->vorIoctl)
        busse->vorIoctl(anfrage);
    // Counted before the gone check, so a request that fails with ENODEV still counts as an
    // opening.
    zaehle(client);
    // What was in flight may still be reaped from a board that is gone.
    const bool ernte = anfrage == USBDEVFS_REAPURB || anfrage == USBDEVFS_REAPURBNDELAY || anfrage == USBDEVFS_DISCARDURB;
    const bool weg = anschluss.weg || std::find(tote.begin(), tote.end(), client) != tote.end();
    // ENOTTY remains the answer when no table entry matches the request.
    int fehler = weg && !ernte ? ENODEV : ENOTTY;
    for (const auto& [art, tue] : Bearbeiter)
        if (art == anfrage && fehler != ENODEV)
            fehler = (this->*tue)(arg, client);
    if (fehler < 0)
        return true;  // answered already
    // The result is -1 with the errno on failure and 0 on success.
    umockdev_ioctl_client_complete(client, fehler ? -1 : 0, fehler);
    return true;
}

// A node's first request after it was opened: one more opening.
void UsbdevfsBusse::Knoten::zaehle(UMockdevIoctlClient* client)
{
    // The opening itself is never seen, only a client's first request. Example: with zugriffBis 2,
    // the second distinct client to ask anything brings the count to 2 and the node's mode becomes
    // 0, so later opens are refused while descriptors already open keep working.
    if (std::find(offene.begin(), offene.end(), client) != offene.end())
        return;
    offene.push_back(client);
    if (++oeffnungen == zugriffBis)
        chmod(datei.c_str(), 0);
}

int UsbdevfsBusse::Knoten::faehigkeiten(UMockdevIoctlData* arg, UMockdevIoctlClient*)
{
    // Writes the fixed capability mask into the client's 32-bit result.
    const DatenRef d = aufgeloest(arg, sizeof(std::uint32_t));
    const std::uint32_t faehig = Faehigkeiten;
    std::memcpy(d.d->data, &faehig, sizeof faehig);
    return 0;
}

int UsbdevfsBusse::Knoten::getDriver(UMockdevIoctlData* arg, UMockdevIoctlClient*)
{
    const DatenRef d = aufgeloest(arg, sizeof(usbdevfs_getdriver));
    auto& frage = *reinterpret_cast<usbdevfs_getdriver*>(d.d->data);
    // Only the board's own interface has a driver: usbfs while a client holds the claim, otherwise
    // the serial driver's name if one is bound, and otherwise nothing, which gives ENODATA.
    const std::string name = frage.interface != board->schnittstelle() ? "" : belegtVon ? "usbfs" : anschluss.serienTreiber ? anschluss.treiberName : "";
    if (name.empty())
        return ENODATA;
    // snprintf truncates the name to the fixed driver field and always terminates it.
    std::snprintf(frage.driver, sizeof frage.driver, "%s", name.c_str());
    return 0;
}

int UsbdevfsBusse::Knoten::steuerIoctl(UMockdevIoctlData* arg, UMockdevIoctlClient*)
{
    const DatenRef d = aufgeloest(arg, sizeof(usbdevfs_ioctl));
    const auto& befehl = *reinterpret_cast<const usbdevfs_ioctl*>(d.d->data);
    // A request for another interface is reported to the board and refused.
    if (static_cast<unsigned>(befehl.ifno) != board->schnittstelle()) {
        board->fremdeSchnittstelle(static_cast<unsigned>(befehl.ifno));
        return EINVAL;
    }
    switch (befehl.ioctl_code) {
    case USBDEVFS_DISCONNECT:
        // Detaching needs a bound driver, ENODATA otherwise; on success the interface can be
        // claimed.
        if (!anschluss.serienTreiber)
            return ENODATA;
        // A process that dropped its privileges may not take a driver's interface.
        if (!anschluss.treiberLaesstLos)
            return EACCES;
        anschluss.serienTreiber = false;
        return 0;
    case USBDEVFS_CONNECT:
        // Reattaching fails while a client holds the claim.
        if (belegtVon)
            return EBUSY;
        anschluss.serienTreiber = true;
        return 0;
    default:
        return ENOTTY;
    }
}

int UsbdevfsBusse::Knoten::belege(UMockdevIoctlData* arg, UMockdevIoctlClient* client)
{
    // A wrong interface gives ENOENT, and the board hears of it. The checks then run in order: a
    // repeated claim by the holder succeeds even when claiming is refused, a refused claim gives
    // EACCES, and a claim held by another client or a bound serial driver gives EBUSY.
    if (const unsigned nummer = schnittstelle(arg); nummer != board->schnittstelle()) {
        board->fremdeSchnittstelle(nummer);
        return ENOENT;
    }
    if (belegtVon == client)
        return 0;
    if (anschluss.belegenVerweigert)
        return EACCES;
    if (belegtVon || anschluss.serienTreiber)
        return EBUSY;
    belegtDurch(client);
    return 0;
}

int UsbdevfsBusse::Knoten::gibFrei(UMockdevIoctlData* arg, UMockdevIoctlClient* client)
{
    // Only the holder may release, and only the board's interface.
    if (schnittstelle(arg) != board->schnittstelle() || belegtVon != client)
        return EINVAL;
    belegtDurch(nullptr);
    return 0;
}

int UsbdevfsBusse::Knoten::schicke(UMockdevIoctlData* arg, UMockdevIoctlClient* client)
{
    Urb u{client, aufgeloest(arg, sizeof(usbdevfs_urb)), DatenRef()};
    const usbdevfs_urb& urb = u.urb();
    // Every submission takes the next number, including those rejected below, and abziehenNach,
    // stummNach, spaetBei and stoerBei are all keyed on it. Example: abziehenNach 3 lets numbers 0
    // to 2 through, and the fourth submission unplugs the board.
    const int nummer = anschluss.urbs++;
    if (anschluss.abziehenNach >= 0 && nummer >= anschluss.abziehenNach) {
        // This URB never enters flight, so nothing is reaped for it; the client just sees ENODEV.
        ziehe();
        return ENODEV;
    }
    if (urb.type != USBDEVFS_URB_TYPE_BULK && urb.type != USBDEVFS_URB_TYPE_CONTROL)
        return EINVAL;
    if (urb.type == USBDEVFS_URB_TYPE_BULK) {
        bool da = false;
        for (const auto e : endpunkte)
            da = da || e == urb.endpoint;
        if (!da)
            return ENOENT;
        // A bulk transfer claims the interface if nobody has.
        if (belegtVon != client && (belegtVon || anschluss.serienTreiber))
            return EBUSY;
        // A bulk URB is accepted only from the holder, or on an unclaimed interface with no bound
        // driver, and then records the claim.
        belegtDurch(client);
    }
    // A control URB must hold at least the 8-byte setup packet.
    if (urb.buffer_length < 0 || (urb.type == USBDEVFS_URB_TYPE_CONTROL && urb.buffer_length < 8))
        return EINVAL;
    if (urb.buffer_length > 0) {
        GError* fehler = nullptr;
        // The buffer pointer sits inside the URB at offsetof buffer, so it is resolved from the
        // URB's own data block; a fault gives EFAULT before the URB is queued.
        u.puffer = DatenRef(umockdev_ioctl_data_resolve(u.daten.d, offsetof(usbdevfs_urb, buffer),
                                                        static_cast<gsize>(urb.buffer_length), &fehler));
        if (fehler) {
            g_error_free(fehler);
            return EFAULT;
        }
    }
    // The test hook sees bulk OUT data before the board does.
    if (anschluss.vorAus && urb.type == USBDEVFS_URB_TYPE_BULK && !(urb.endpoint & 0x80) && u.bytes())
        anschluss.vorAus(u.bytes(), static_cast<std::size_t>(urb.buffer_length));
    // stummNach silences this submission and every later one; spaetBei silences only the one with
    // that number.
    u.stumm = (anschluss.stummNach >= 0 && nummer >= anschluss.stummNach) || nummer == anschluss.spaetBei;
    flug.push_back(std::move(u));
    Urb& neu = flug.back();
    // An injected failure ends the URB with stoerStatus and no data, without the board and without
    // clock time; it is reaped like any other.
    if (nummer == anschluss.stoerBei) {
        beende(neu, anschluss.stoerStatus, 0, false);
        return 0;
    }
    // Silent URBs stay queued unanswered, and bedieneEin skips them too.
    if (neu.stumm)
        return 0;
    if (urb.type == USBDEVFS_URB_TYPE_CONTROL) {
        const std::uint8_t* p = neu.bytes();
        // Setup fields are little-endian: bmRequestType and bRequest, then wValue, wIndex and
        // wLength as byte pairs.
        UsbSetup setup{p[0], p[1], static_cast<std::uint16_t>(p[2] | p[3] << 8),
                       static_cast<std::uint16_t>(p[4] | p[5] << 8), static_cast<std::uint16_t>(p[6] | p[7] << 8)};
        // The data room after the setup packet, capped by wLength. Example: buffer_length 72 with
        // wLength 18 gives 18; buffer_length 8 gives 0.
        const std::size_t raum = std::min<std::size_t>(setup.wLength, static_cast<std::size_t>(urb.buffer_length) - 8);
        const bool herein = (setup.bmRequestType & 0x80) != 0;
        // IN requests start with an empty vector for the board to fill; OUT requests pass the
        // bytes that follow the setup packet.
        std::vector<std::uint8_t> daten(herein ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(p + 8, p + 8 + raum));
        const int status = board->steuerung(setup, daten);
        // The board went away while answering; gingWeg drops this URB, which is still the last in
        // flight.
        if (status == -ENODEV)
            return gingWeg();
        // An IN answer longer than raum is cut to it; only a status of 0 copies data and reports a
        // length.
        std::size_t n = herein ? std::min(daten.size(), raum) : raum;
        if (herein && status == 0)
            std::memcpy(neu.bytes() + 8, daten.data(), n);
        beende(neu, status, status == 0 ? static_cast<int>(n) : 0, true);
    } else if (!neu.ein()) {
        const int status = board->bulkAus(urb.endpoint, neu.bytes(), static_cast<std::size_t>(urb.buffer_length));
        if (status == -ENODEV)
            return gingWeg();
        beende(neu, status, status == 0 ? urb.buffer_length : 0, true);
    }
    // Runs after every submission, since a control or OUT request may have given the board
    // something to answer pending INs with.
    bedieneEin();
    return 0;
}

// Every IN waiting first on its endpoint gets what the board has for it.
void UsbdevfsBusse::Knoten::bedieneEin()
{
    // Endpoints whose oldest pending IN the board could not answer in this pass; later INs on the
    // same endpoint are skipped, so answers stay in order.
    std::vector<std::uint8_t> fertigeEndpunkte;
    for (auto& u : flug) {
        // An unplug during this pass has ended everything else with -ESHUTDOWN, so nothing more is
        // asked.
        if (anschluss.weg)
            return;
        if (u.fertig || !u.ein() || u.urb().type != USBDEVFS_URB_TYPE_BULK)
            continue;
        const std::uint8_t e = u.urb().endpoint;
        bool blockiert = false;
        for (const auto f : fertigeEndpunkte)
            blockiert = blockiert || f == e;
        if (blockiert)
            continue;
        std::vector<std::uint8_t> antwort;
        int status = 0;
        const std::size_t platz = static_cast<std::size_t>(u.urb().buffer_length);
        // false from the board means no data yet, and the URB keeps waiting.
        if (u.stumm || !board->bulkEin(e, platz, antwort, status)) {
            fertigeEndpunkte.push_back(e);  // later INs on it wait behind this one
            continue;
        }
        if (status == -ENODEV) {
            ziehe();  // what is in flight ends with -ESHUTDOWN
            return;
        }
        // More than asked for: the host controller takes what fits and calls it babble.
        const std::size_t n = std::min(antwort.size(), platz);
        if (n > 0)
            std::memcpy(u.bytes(), antwort.data(), n);
        if (status == 0 && antwort.size() > platz)
            status = -EOVERFLOW;
        beende(u, status, static_cast<int>(n), true);
    }
}

// Writes status and actual length straight into the client's usbdevfs_urb and gives the URB the
// next completion number. A completion takes a return time only when the board ended it and the
// board also implements UsbdevfsZeit; injected, discarded and shut-down URBs are back at once.
void UsbdevfsBusse::Knoten::beende(Urb& u, int status, int laenge, bool beimBoard)
{
    u.fertig = true;
    u.reihe = ++reihe;
    u.urb().status = status;
    u.urb().actual_length = laenge;
    u.zurueck = 0;
    if (const auto* zeit = dynamic_cast<const UsbdevfsZeit*>(board); zeit && beimBoard)
        u.zurueck = zeit->zurueckBei();
}

// Picks this client's finished URB with the lowest completion number, whatever order it was
// submitted in. When nothing is finished it gives EAGAIN, or ENODEV once the board is gone; the
// waiting form also returns EAGAIN then instead of blocking.
int UsbdevfsBusse::Knoten::hole(UMockdevIoctlData* arg, UMockdevIoctlClient* client, bool warten)
{
    Urb* naechste = nullptr;
    for (auto& u : flug)
        if (u.client == client && u.fertig && (!naechste || u.reihe < naechste->reihe))
            naechste = &u;
    if (!naechste)
        return anschluss.weg ? ENODEV : EAGAIN;
    // The host has waited for it: its clock is where the answer came back.
    // A client that polls gets what is back by now, and waits only when it
    // polls again having found nothing.
    KunstUhr* uhr = busse->uhr;
    // Example: with the clock at 1000 ns and the answer back at 1500 ns, the first non-waiting
    // reap gives EAGAIN and marks the client; the next reap of either kind moves the clock on by
    // 500 ns and returns the URB.
    if (uhr && naechste->zurueck > uhr->nanos()) {
        auto w = std::find(wartend.begin(), wartend.end(), client);
        if (!warten && w == wartend.end()) {
            wartend.push_back(client);
            return EAGAIN;
        }
        uhr->vorstellen(std::chrono::nanoseconds(naechste->zurueck - uhr->nanos()));
    }
    // A successful reap clears the mark, so the next early answer again costs one empty poll.
    wartend.erase(std::remove(wartend.begin(), wartend.end(), client), wartend.end());
    const DatenRef ziel = aufgeloest(arg, sizeof(void*));
    // The reap result is the client's own URB address, stored into the pointer the client passed.
    umockdev_ioctl_data_set_ptr(ziel.d, 0, naechste->daten.d);
    // Completed here, before the URB is erased, so its data reference is still held; returning -1
    // keeps handle from completing a second time.
    umockdev_ioctl_client_complete(client, 0, 0);
    for (auto it = flug.begin(); it != flug.end(); ++it)
        if (&*it == naechste) {
            flug.erase(it);
            break;
        }
    return -1;
}

int UsbdevfsBusse::Knoten::verwirf(UMockdevIoctlData* arg, UMockdevIoctlClient* client)
{
    gulong adresse = 0;
    // The argument is the URB's address in the client, copied from the ioctl argument itself and
    // matched against each URB's client address.
    std::memcpy(&adresse, arg->data, std::min<std::size_t>(sizeof adresse, static_cast<std::size_t>(arg->data_len)));
    for (auto& u : flug) {
        if (u.client != client || u.daten.d->client_addr != adresse)
            continue;
        // A URB that has already ended cannot be discarded.
        if (u.fertig)
            return EINVAL;
        // A discarded URB ends with -ENOENT and must still be reaped; the next IN on its endpoint
        // may now be served.
        beende(u, -ENOENT, 0, false);
        bedieneEin();
        return 0;
    }
    return EINVAL;
}

// Called when umockdev reports a client gone. It drops every trace of the client, including its
// tote entry and its URBs, finished or not.
void UsbdevfsBusse::Knoten::vorbei(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> gesperrt(busse->sperre);
    // Closing the node kills its URBs and releases its claim.
    flug.remove_if([client](const Urb& u) { return u.client == client; });
    wartend.erase(std::remove(wartend.begin(), wartend.end(), client), wartend.end());
    offene.erase(std::remove(offene.begin(), offene.end(), client), offene.end());
    tote.erase(std::remove(tote.begin(), tote.end(), client), tote.end());
    if (belegtVon == client)
        belegtDurch(nullptr);
}

// The board answered a request by going: the URB just submitted goes with it.
int UsbdevfsBusse::Knoten::gingWeg()
{
    // Relies on the URB schicke just pushed being the last in flight.
    flug.pop_back();
    ziehe();
    return ENODEV;
}

// Marks the board gone and copies every client that has asked something into tote, so those
// clients keep getting ENODEV after a replug. It then drops the claim and ends unfinished URBs
// with -ESHUTDOWN; finished URBs keep their status and stay reapable.
void UsbdevfsBusse::Knoten::ziehe()
{
    anschluss.weg = true;
    tote.insert(tote.end(), offene.begin(), offene.end());
    belegtDurch(nullptr);
    for (auto& u : flug)
        if (!u.fertig)
            beende(u, -ESHUTDOWN, 0, false);
}

UsbdevfsBusse::UsbdevfsBusse(KunstUhr* uhr) : innen_(std::make_unique<Innen>())
{
    innen_->uhr = uhr;
    // One testbed for the whole process: a new one sets $UMOCKDEV_DIR and its
    // end unsets it, and changing the environment races with every thread
    // whose file calls the preload library answers by reading it.
    static UMockdevTestbed* const testbed = umockdev_testbed_new();
    innen_->testbed = testbed;
    // Throws if the process runs without umockdev's preload library.
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("umockdev's preload library is not loaded");
}

UsbdevfsBusse::~UsbdevfsBusse()
{
    // Gives back the capabilities verweigereZugriff dropped, before anything else is torn down.
    if (innen_->vorher)
        innen_->vorher->setze();
    {
        // A node closed just before may still be reported on umockdev's
        // thread: it must find no handler of ours once the nodes are gone.
        std::lock_guard<std::mutex> gesperrt(innen_->sperre);
        for (auto& k : innen_->knoten)
            g_signal_handlers_disconnect_by_data(k.handler, &k);
    }
    // Devices already taken out of the testbed by ziehe are not removed a second time.
    for (auto& k : innen_->knoten) {
        umockdev_testbed_detach_ioctl(innen_->testbed, k.pfad.c_str(), nullptr);
        g_object_unref(k.handler);
        if (!k.ausSysfs)
            umockdev_testbed_remove_device(innen_->testbed, k.sysfs.c_str());
    }
}

UsbdevfsAnschluss& UsbdevfsBusse::stecke(UsbdevfsBoard& board)
{
    // A list element keeps its address, which is handed to the signal handlers as user data.
    innen_->knoten.emplace_back();
    Knoten& k = innen_->knoten.back();
    k.busse = innen_.get();
    k.board = &board;
    k.endpunkte = endpunkte(board.deskriptoren());
    char knoten[32];
    // Bus and address are zero-padded to three digits, so bus 1 with address 5 gives
    // /dev/bus/usb/001/005.
    std::snprintf(knoten, sizeof knoten, "bus/usb/%03d/%03d", board.bus(), board.adresse());
    k.pfad = std::string("/dev/") + knoten;
    gchar* wurzel = umockdev_testbed_get_root_dir(innen_->testbed);
    // The node's real path under the testbed root, used for chmod and for matching open
    // descriptors.
    k.datei = wurzel + k.pfad;
    g_free(wurzel);
    k.handler = umockdev_ioctl_base_new();
    // The signals are connected before the handler is attached, so no request arrives unanswered.
    g_signal_connect(k.handler, "handle-ioctl", G_CALLBACK(beimIoctl), &k);
    g_signal_connect(k.handler, "client-vanished", G_CALLBACK(beimVerlassen), &k);
    GError* fehler = nullptr;
    // Before the node exists, or a client could open it unanswered.
    umockdev_testbed_attach_ioctl(innen_->testbed, k.pfad.c_str(), k.handler, &fehler);
    if (fehler) {
        const std::string text = fehler->message;
        g_error_free(fehler);
        throw std::runtime_error(text);
    }
    char sysfs[80];
    // Example: bus 1 with address 5 ends the path in usb1/1-5.
    std::snprintf(sysfs, sizeof sysfs, "/sys/devices/pci0000:00/0000:00:14.0/usb%d/%d-%d", board.bus(), board.bus(),
                  board.adresse());
    k.sysfs = sysfs;
    char beschreibung[1024];
    // A umockdev record: P is the sysfs path without its /sys prefix, N the node name, E the
    // uevent properties, A the attributes and H the descriptors as hex. The text is kept so that
    // steckeWieder can add the device again.
    std::snprintf(beschreibung, sizeof beschreibung,
                  "P: %s\n"
                  "N: %s\n"
                  "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=%s\n"
                  "E: BUSNUM=%03d\nE: DEVNUM=%03d\n"
                  "A: busnum=%d\nA: devnum=%d\nA: bConfigurationValue=1\nA: speed=12\n"
                  "H: descriptors=%s\n",
                  sysfs + 4, knoten, k.pfad.c_str(), board.bus(), board.adresse(),
                  board.bus(), board.adresse(), hex(board.deskriptoren()).c_str());
    k.beschreibung = beschreibung;
    umockdev_testbed_add_from_string(innen_->testbed, beschreibung, &fehler);
    if (fehler) {
        const std::string text = fehler->message;
        g_error_free(fehler);
        throw std::runtime_error(text);
    }
    // A libusb already running hears of it as of a board plugged in.
    umockdev_testbed_uevent(innen_->testbed, sysfs, "add");
    return k.anschluss;
}

void UsbdevfsBusse::steckeFremdes(int bus, int adresse, std::uint16_t hersteller, std::uint16_t produkt)
{
    // Kept in a list, so the board's address stays valid for the node that refers to it.
    innen_->fremde.emplace_back(bus, adresse, hersteller, produkt);
    stecke(innen_->fremde.back());
}

void UsbdevfsBusse::ziehe(UsbdevfsBoard& board)
{
    std::lock_guard<std::mutex> gesperrt(innen_->sperre);
    // An unknown board throws before any state changes.
    Knoten& k = innen_->von(board);
    k.ziehe();
    // Gone from sysfs too: the next listing does not show it.
    umockdev_testbed_uevent(innen_->testbed, k.sysfs.c_str(), "remove");
    umockdev_testbed_remove_device(innen_->testbed, k.sysfs.c_str());
    k.ausSysfs = true;
}

void UsbdevfsBusse::steckeWieder(UsbdevfsBoard& board)
{
    std::lock_guard<std::mutex> gesperrt(innen_->sperre);
    Knoten& k = innen_->von(board);
    auto& a = k.anschluss;
    // abziehenNach, stummNach and spaetBei are switched off even if the board was never gone;
    // stoerBei stays as set.
    a.abziehenNach = a.stummNach = a.spaetBei = -1;
    if (!a.weg)
        return;
    // tote is kept, so clients that had the node open when it went still get ENODEV; only clients
    // that open it afresh see the board.
    a.weg = false;
    // A board that went through abziehenNach or a failing answer never left sysfs, so nothing is
    // added back.
    if (!k.ausSysfs)
        return;
    k.ausSysfs = false;
    umockdev_testbed_add_from_string(innen_->testbed, k.beschreibung.c_str(), nullptr);
    umockdev_testbed_uevent(innen_->testbed, k.sysfs.c_str(), "add");
}

void UsbdevfsBusse::verweigereZugriff(UsbdevfsBoard& board, int nachOeffnungen)
{
    {
        std::lock_guard<std::mutex> gesperrt(innen_->sperre);
        Knoten& k = innen_->von(board);
        // Example: after one opening, nachOeffnungen 3 takes the mode away once a third distinct
        // client asks; a value of 1 or less takes it away at once.
        if (nachOeffnungen > k.oeffnungen)
            k.zugriffBis = nachOeffnungen;
        else
            chmod(k.datei.c_str(), 0);
    }
    // Root bypasses file modes, so when running as root the thread's capabilities are dropped
    // once; later calls keep the first saved set.
    if (geteuid() != 0 || innen_->vorher)
        return;
    innen_->vorher = std::make_unique<Rechte>();
    Rechte ohne = *innen_->vorher;
    // Clears every effective bit, then restores all but CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH,
    // so only those two are lost, and only on the calling thread.
    for (auto& d : ohne.daten)
        d.effective = 0;
    ohne.daten[0].effective = innen_->vorher->daten[0].effective &
                              ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    ohne.daten[1].effective = innen_->vorher->daten[1].effective;
    ohne.setze();
}

// Counts this process's descriptors whose link target is the node file, by reading /proc/self/fd;
// the directory's own descriptor points elsewhere and is not counted.
int UsbdevfsBusse::offen(UsbdevfsBoard& board) const
{
    const std::string& ziel = innen_->von(board).datei;
    int n = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(fds)) {
            // Zeroed and filled one byte short, since readlink does not terminate its result.
            char pfad[512] = {};
            const std::string fd = std::string("/proc/self/fd/") + e->d_name;
            if (readlink(fd.c_str(), pfad, sizeof pfad - 1) > 0 && ziel == pfad)
                ++n;
        }
        closedir(fds);
    }
    return n;
}

bool UsbdevfsBusse::belegt(UsbdevfsBoard& board) const
{
    // A claim counts only while some descriptor on the node is still open, because a closed
    // client's claim is dropped only when umockdev reports the client gone.
    return innen_->von(board).anschluss.belegt && offen(board) > 0;
}

void UsbdevfsBusse::vorIoctl(std::function<void(unsigned long anfrage)> tue)
{
    std::lock_guard<std::mutex> gesperrt(innen_->sperre);
    innen_->vorIoctl = std::move(tue);
}

UsbdevfsAnschluss& UsbdevfsBusse::anschluss(UsbdevfsBoard& board)
{
    // Returned without taking sperre; a caller that changes it while requests may run can hold the
    // mutex that sperre() returns.
    return innen_->von(board).anschluss;
}

std::mutex& UsbdevfsBusse::sperre()
{
    // The same mutex every request handler holds while it runs.
    return innen_->sperre;
}

}  // namespace varnok::test
