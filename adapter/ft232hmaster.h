#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bus/i2cmaster.h"
#include "bus/uhr.h"
#include "ft232hstrom.h"
#include "ft232hzugang.h"
#include "usbprogrammer.h"

namespace varnok {

// An FT232H (or FT2232H, FT4232H channel A) in MPSSE mode: whole messages
// as its command stream, many bytes to a USB request, every acknowledge
// read back and looked at once the request's answers are in.
class Ft232hMaster final : public I2cMaster {
public:
    static constexpr unsigned WarteMs = 1000;  // for each answer

    // Opens the chip `rest` names ("" the first, "1-7" bus 1, device 7),
    // takes it from the kernel's ftdi_sio for the run, claims it, switches
    // it to MPSSE and sets the clock ("" 100k). Throws GeraeteFehler naming the fix.
    // With `spur`, every USB transfer and request goes into it as well.
    Ft232hMaster(FtdiZugang& zugang, const std::string& rest, const std::string& takt, Uhr& uhr,
                 PaketSpur* spur = nullptr);
    ~Ft232hMaster() override;
    Ft232hMaster(const Ft232hMaster&) = delete;
    Ft232hMaster& operator=(const Ft232hMaster&) = delete;

    Antwort uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder = nullptr) override;
    // Finds the command stream again, frees the bus from a device left in
    // the middle of a transaction without committing a write, and checks
    // that both lines are high. Throws BusFehler.
    void pruefeBus() override;
    void WarteSchreibzyklus() override { warteSchreibzyklus(uhr_); }
    std::size_t laengsteLesung() const override { return 4096; }
    bool kannLeereNachricht() const override { return true; }
    Uhr& uhr() override { return uhr_; }

    // "ft232h:1-7", for messages.
    const std::string& bezeichnung() const { return bezeichnung_; }

private:
    void belege(const UsbGeraet& geraet);
    void richteEin();
    // Sends the bogus command and reads until its echo: what comes before it is stale.
    void synchronisiere();
    // Releases the chip and gives ftdi_sio back what it had.
    void gibZurueck();
    Antwort uebertrageEinmal(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder);
    // Once into a copy, then as asked; throws BusFehler where the two differ.
    Antwort uebertrageZweimal(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder);
    // Sends the requests one by one; false as soon as an acknowledge is missing.
    bool fuehreAus(const Ft232hStrom& strom, LeseMelder* melder);
    void sende(const Ft232hStrom::Anfrage& anfrage, std::uint8_t* antwort);
    void lies(std::uint8_t* ziel, std::size_t anzahl);
    [[noreturn]] void busFehler(UsbFehler fehler);

    Uhr& uhr_;
    const Ft232hTakt& takt_;
    Ft232hAusgang ausgang_ = Ft232hAusgang::Gegentakt;
    std::string bezeichnung_;
    std::unique_ptr<FtdiVerbindung> ftdi_;
    bool belegt_ = false;
    bool treiberGeloest_ = false;
    // A transfer failed: what the chip still holds must not be taken for the next answers.
    bool gestoert_ = false;
};

// How the FT232H names itself where the USB programmers say the same.
extern const UsbProgrammerArt Ft232hProgrammer;
// The --takt values the chip takes; the first is the default.
inline constexpr const char* Ft232hTakte = "100k 400k 1m";
// The FT232H, FT2232H and FT4232H plugged in, in the order the bus lists
// them. Throws GeraeteFehler when USB can't be searched.
std::vector<UsbGeraet> ft232hBoards(FtdiZugang& zugang);
// The clock for a --takt value ("" is the first), or null.
const Ft232hTakt* ft232hTakt(const std::string& takt);

}  // namespace varnok
