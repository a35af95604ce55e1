/*
 * Runs an FTDI chip's MPSSE as an I2C master. The constructor picks the chip from the USB list,
 * detaches the kernel's serial driver, claims the chip, resets it into MPSSE mode, finds the
 * command stream again and checks that the bus is free. gibZurueck undoes the claim and the
 * detach, both in the destructor and when the constructor fails. Each transfer is built as an
 * Ft232hStrom, and fuehreAus sends its requests one at a time, checking each request's
 * acknowledges before the next request goes out. Every USB failure passes through busFehler, which
 * marks the connection as disturbed so that the next synchronisiere empties the chip's buffers
 * first.
 */
#include "ft232hmaster.h"

#include <algorithm>
#include <cstdio>

#include "bus/busfehler.h"
#include "geraetearten.h"

namespace varnok {

namespace {

// The bogus command FTDI's notes send to find the stream: the chip answers 0xFA and the command.
constexpr std::uint8_t Falsch = 0xAA;
constexpr std::uint8_t FalschEcho = 0xFA;
constexpr std::uint8_t SofortSenden = 0x87;
constexpr unsigned LatenzMs = 1;

const Ft232hTakt& gewaehlterTakt(const std::string& takt)
{
    // An empty value matches the first clock, which is the default.
    if (const Ft232hTakt* t = ft232hTakt(takt))
        return *t;
    std::string moeglich = Ft232hTakte;
    // The next search starts two places on, past the comma and space just put in, so each space is
    // replaced once: "100k 400k 1m" becomes "100k, 400k, 1m".
    for (auto stelle = moeglich.find(' '); stelle != std::string::npos; stelle = moeglich.find(' ', stelle + 2))
        moeglich.replace(stelle, 1, ", ");
    throw GeraeteFehler("Gerät ft232h: --takt " + takt + " nicht verstanden. Möglich sind: " + moeglich + ".",
                        Fehlerort::amGeraet("ft232h"));
}

}  // namespace

const UsbProgrammerArt Ft232hProgrammer = {
    "ft232h",
    "FT232H",
    "FT232H/FT2232H/FT4232H an USB (I2C über MPSSE)",
    "FT232H, FT2232H oder FT4232H (USB-Kennung 0403:6014, 6010 oder 6011) gefunden. Ist er eingesteckt? lsusb "
    "muss ihn mit einer dieser Kennungen zeigen.",
    "60-varnok-ft232h.rules",
    "ftdi_sio",
    [](const UsbGeraet& g) {
        // A device matches on vendor 0x0403 together with any one of the three product IDs.
        return g.hersteller == ftdi::Hersteller &&
               std::find(std::begin(ftdi::Produkte), std::end(ftdi::Produkte), g.produkt) != std::end(ftdi::Produkte);
    },
};

std::vector<UsbGeraet> ft232hBoards(FtdiZugang& zugang)
{
    std::vector<UsbGeraet> alle;
    const UsbFehler f = zugang.geraete(alle);
    // The listing's result goes to usbProgrammer along with the list, and usbProgrammer decides
    // what a failed search means.
    return usbProgrammer(Ft232hProgrammer, f, alle);
}

const Ft232hTakt* ft232hTakt(const std::string& takt)
{
    const auto& takte = ft232hTakte();
    // The first entry matches both its own name and the empty string, so "" picks the default
    // clock.
    for (const auto& t : takte)
        if (takt.empty() || takt == t.name)
            return &t;
    return nullptr;
}

Ft232hMaster::Ft232hMaster(FtdiZugang& zugang, const std::string& rest, const std::string& takt, Uhr& uhr,
                           PaketSpur* spur)
    : uhr_(uhr), takt_(gewaehlterTakt(takt))
{
    const UsbGeraet g = waehleUsbProgrammer(Ft232hProgrammer, ft232hBoards(zugang), rest);
    bezeichnung_ = "ft232h:" + usbStelle(g);
    // Only the FT232H has drive-zero; the FT2232H and FT4232H drive their highs.
    ausgang_ = g.produkt == ftdi::Produkte[0] ? Ft232hAusgang::NurNull : Ft232hAusgang::Gegentakt;
    if (const UsbFehler f = zugang.oeffne(g, uhr_, ftdi_); f != UsbFehler::Keiner)
        usbNichtGeoeffnet(Ft232hProgrammer, bezeichnung_, g, f);
    // The trace is set before belege and richteEin, so the claim and every setup request are
    // recorded as well.
    ftdi_->zeichneAuf(spur);
    belege(g);
    // A constructor that throws gets no destructor call, so this catch gives the chip back itself
    // before turning the BusFehler into a GeraeteFehler.
    try {
        richteEin();
        pruefeBus();
    } catch (const BusFehler& e) {
        gibZurueck();
        throw GeraeteFehler(e.what(), e.ort());
    }
}

void Ft232hMaster::belege(const UsbGeraet& geraet)
{
    bool aktiv = false;
    // The kernel binds its USB serial driver to these chips; it must let go for the run.
    if (ftdi_->treiberAktiv(aktiv) == UsbFehler::Keiner && aktiv) {
        const UsbFehler f = ftdi_->loeseTreiber();
        if (f != UsbFehler::Keiner)
            usbTreiberHaelt(Ft232hProgrammer, bezeichnung_, f);
        // This is set only after a successful detach, so gibZurueck rebinds only a driver that
        // this object took away.
        treiberGeloest_ = true;
    }
    const UsbFehler f = ftdi_->belege();
    if (f != UsbFehler::Keiner) {
        // On a failed claim, the detached driver is bound again before the failure is reported.
        if (treiberGeloest_)
            ftdi_->bindeTreiber();
        // libftdi opens the node again here; refused for its permissions, the fix is the node's.
        if (f == UsbFehler::KeinZugriff)
            usbNichtGeoeffnet(Ft232hProgrammer, bezeichnung_, geraet, f);
        usbNichtBelegt(bezeichnung_, f);
    }
    belegt_ = true;
}

void Ft232hMaster::richteEin()
{
    // As the notes start it: the channel reset with empty buffers, the MPSSE
    // afresh, and answers sent after a millisecond even without a send-immediate.
    for (const auto schritt : {&FtdiVerbindung::setzeZurueck, &FtdiVerbindung::leerePuffer})
        if (const UsbFehler f = (ftdi_.get()->*schritt)(); f != UsbFehler::Keiner)
            busFehler(f);
    if (const UsbFehler f = ftdi_->setzeLatenz(LatenzMs); f != UsbFehler::Keiner)
        busFehler(f);
    // Switching to serial first and then to MPSSE starts the command processor afresh.
    for (const auto modus : {FtdiModus::Seriell, FtdiModus::Mpsse})
        if (const UsbFehler f = ftdi_->setzeModus(modus); f != UsbFehler::Keiner)
            busFehler(f);
    // This runs before the setup stream, so no stale byte is later taken for an answer.
    synchronisiere();
    Ft232hStrom strom(takt_, ausgang_);
    strom.richteEin();
    // The setup stream has no answer places, so its requests are only written and nothing is read
    // back.
    fuehreAus(strom, nullptr);
}

Ft232hMaster::~Ft232hMaster()
{
    gibZurueck();
}

void Ft232hMaster::gibZurueck()
{
    // Back to the serial mode the driver expects; a chip already gone is no failure.
    if (belegt_)
        ftdi_->setzeModus(FtdiModus::Seriell);
    // The chip is released only if it was claimed; if the release fails, the driver is not
    // rebound.
    UsbFehler f = belegt_ ? ftdi_->gibFrei() : UsbFehler::Keiner;
    if (treiberGeloest_ && f == UsbFehler::Keiner)
        f = ftdi_->bindeTreiber();
    // Errors are only printed, never thrown, because the destructor calls this method.
    if (f != UsbFehler::Keiner && f != UsbFehler::Abgezogen)
        std::fprintf(stderr, "%s: Freigeben fehlgeschlagen: %s\n", bezeichnung_.c_str(), usbFehlertext(f).c_str());
    // Clearing both flags makes any later call do nothing.
    belegt_ = false;
    treiberGeloest_ = false;
}

void Ft232hMaster::busFehler(UsbFehler fehler)
{
    // The flag is set before busFehler throws, so the next synchronisiere empties whatever the
    // chip still holds.
    gestoert_ = true;
    usbBusFehler(Ft232hProgrammer, bezeichnung_, fehler, WarteMs);
}

void Ft232hMaster::lies(std::uint8_t* ziel, std::size_t anzahl)
{
    std::size_t bewegt = 0;
    // A short read comes back as an error, so on success all anzahl bytes are in ziel and the
    // count is not needed.
    if (const UsbFehler f = ftdi_->lese(ziel, anzahl, bewegt, WarteMs); f != UsbFehler::Keiner)
        busFehler(f);
}

void Ft232hMaster::synchronisiere()
{
    // After a failure, answers of a request given up on may still be on their way.
    if (gestoert_) {
        gestoert_ = false;
        if (const UsbFehler f = ftdi_->leerePuffer(); f != UsbFehler::Keiner)
            busFehler(f);
    }
    const std::uint8_t befehl[] = {Falsch, SofortSenden};
    if (const UsbFehler f = ftdi_->schreibe(befehl, sizeof befehl); f != UsbFehler::Keiner)
        busFehler(f);
    std::uint8_t echo[2] = {0, 0};
    lies(echo, 2);
    // This is a two-byte window that shifts one byte at a time. For example, a stale 0x12 followed
    // by 0xFA 0xAA gives {0x12,0xFA}, then {0xFA,0xAA} after one more read, which matches.
    for (int weitere = 0; !(echo[0] == FalschEcho && echo[1] == Falsch); ++weitere) {
        // At most 64 bytes beyond the first two are skipped before the chip counts as
        // unresponsive.
        if (weitere == 64)
            throw BusFehler("FT232H " + bezeichnung_ + " antwortet nicht wie ein FTDI-Chip im MPSSE-Modus. "
                            "Abhilfe: den Adapter abziehen und wieder einstecken.",
                            Fehlerort::amGeraet(bezeichnung_));
        echo[0] = echo[1];
        lies(&echo[1], 1);
    }
}

void Ft232hMaster::sende(const Ft232hStrom::Anfrage& anfrage, std::uint8_t* antwort)
{
    if (const UsbFehler f = ftdi_->schreibe(anfrage.bytes.data(), anfrage.bytes.size()); f != UsbFehler::Keiner)
        busFehler(f);
    // Reads happen only for requests with answer places, because only those get a send-immediate
    // appended.
    if (!anfrage.antwort.empty())
        lies(antwort, anfrage.antwort.size());
}

bool Ft232hMaster::fuehreAus(const Ft232hStrom& strom, LeseMelder* melder)
{
    // Ft232hStrom::befehl starts a new request before one would exceed this many answers.
    std::uint8_t antwort[Ft232hStrom::AntwortenJeAnfrage];
    const auto anfragen = strom.anfragen();
    for (std::size_t a = 0; a < anfragen.size(); ++a) {
        sende(anfragen[a], antwort);
        // Once an acknowledge is missing, the later data bytes of the same request are left
        // unstored.
        bool quittiert = true;
        for (std::size_t i = 0; i < anfragen[a].antwort.size(); ++i) {
            const auto& platz = anfragen[a].antwort[i];
            switch (platz.art) {
            case Ft232hStrom::Platz::Art::Quittung:
                // The bit read last lands in bit 0; high is no acknowledge.
                quittiert = quittiert && (antwort[i] & 0x01) == 0;
                break;
            case Ft232hStrom::Platz::Art::Daten:
                // After a missing acknowledge the bytes read are nobody's.
                if (!quittiert)
                    break;
                if (melder)
                    melder->vorByte(platz.index);
                *platz.ziel = antwort[i];
                if (melder)
                    melder->nachByte(platz.index);
                break;
            case Ft232hStrom::Platz::Art::Leitungen:
                *platz.ziel = antwort[i];
                break;
            }
        }
        if (quittiert)
            continue;
        // The rest of the stream stays unsent; a stop of its own frees the bus.
        if (a + 1 < anfragen.size()) {
            Ft232hStrom stopp(takt_, ausgang_, false);
            stopp.stopp();
            sende(stopp.anfragen().front(), antwort);
        }
        return false;
    }
    return true;
}

Antwort Ft232hMaster::uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    // Only clocks marked zweimalLesen, and only transfers containing a read, take the two-pass
    // path.
    const bool liest = std::any_of(nachrichten, nachrichten + anzahl, [](const Nachricht& n) { return n.lesen; });
    if (takt_.zweimalLesen && liest)
        return uebertrageZweimal(nachrichten, anzahl, melder);
    return uebertrageEinmal(nachrichten, anzahl, melder);
}

Antwort Ft232hMaster::uebertrageZweimal(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    // Read targets in the copy point into buffers owned here, while writes keep the caller's data.
    std::vector<Nachricht> erste(nachrichten, nachrichten + anzahl);
    std::vector<std::vector<std::uint8_t>> gelesen(anzahl);
    for (std::size_t i = 0; i < anzahl; ++i) {
        if (!erste[i].lesen)
            continue;
        gelesen[i].resize(erste[i].laenge);
        erste[i].daten = gelesen[i].data();
    }
    // The first pass runs without the reporter, so it sees only the second pass. A missing
    // acknowledge on the first pass ends the transfer without a second one.
    if (const Antwort a = uebertrageEinmal(erste.data(), anzahl, nullptr); a != Antwort::Ok)
        return a;
    const Antwort a = uebertrageEinmal(nachrichten, anzahl, melder);
    // The two passes are compared only when the second one was acknowledged throughout.
    for (std::size_t i = 0; a == Antwort::Ok && i < anzahl; ++i)
        if (nachrichten[i].lesen && !std::equal(gelesen[i].begin(), gelesen[i].end(), nachrichten[i].daten))
            throw BusFehler("FT232H " + bezeichnung_ + " hat bei --takt " + takt_.name +
                                " zweimal Verschiedenes gelesen: das EEPROM ist für diesen Takt zu langsam. "
                                "Abhilfe: --takt 400k, oder ein EEPROM für 1 MHz (24FC256, AT24C256C).",
                            Fehlerort::amGeraet(bezeichnung_));
    return a;
}

Antwort Ft232hMaster::uebertrageEinmal(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder)
{
    Ft232hStrom strom(takt_, ausgang_);
    for (std::size_t i = 0; i < anzahl; ++i) {
        const Nachricht& n = nachrichten[i];
        // Each message gets its own start, so every message after the first follows a repeated
        // start, and one stop ends them all.
        strom.start();
        // For example, address 0x50 with a read gives the byte 0xA1.
        strom.sendeQuittiert(static_cast<std::uint8_t>(n.adresse << 1 | (n.lesen ? 1 : 0)));
        if (n.lesen)
            strom.empfange(n.daten, n.laenge);
        else
            for (std::size_t k = 0; k < n.laenge; ++k)
                strom.sendeQuittiert(n.daten[k]);
    }
    strom.stopp();
    return fuehreAus(strom, melder) ? Antwort::Ok : Antwort::KeineQuittung;
}

void Ft232hMaster::pruefeBus()
{
    // This empties the buffers first if an earlier transfer failed.
    synchronisiere();
    Ft232hStrom strom(takt_, ausgang_);
    strom.gibBusFrei();
    std::uint8_t leitungen = 0;
    strom.liesLeitungen(&leitungen);
    // The stream has no acknowledge places, so fuehreAus always returns true here. With mask 0x05,
    // a reading of 0x01 means SDA is held low, and the bus check throws.
    fuehreAus(strom, nullptr);
    // SCL is ADBUS0, SDA is read on ADBUS2; both must be high on a free bus.
    if ((leitungen & 0x05) != 0x05)
        throw BusFehler(KeinAdapter, Fehlerort::amGeraet(bezeichnung_));
}

}  // namespace varnok
