#pragma once

#include <cstddef>
#include <vector>

#include "bus/i2cmaster.h"
#include "ch341strom.h"
#include "usb.h"

namespace varnok {

// The packets of a stream as USB requests. Answers land where the stream
// says; the run stops at the first acknowledge that is missing.
class Ch341Paketfolge final : public UsbFolge {
public:
    Ch341Paketfolge(const std::vector<Ch341Strom::Paket>& pakete, LeseMelder* melder) : pakete_(pakete), melder_(melder)
    {
    }

    bool naechste(UsbAnfrage& anfrage) override;

    // Puts the answer where the stream says; false once an acknowledge is
    // missing or an answer has the wrong length.
    bool erledigt(const UsbAnfrage& anfrage) override;

    bool quittiert() const { return quittiert_; }
    bool alleGesendet() const { return gesendet_ == pakete_.size(); }
    // After the last packet sent, a read is open.
    bool liestNoch() const { return gesendet_ > 0 && pakete_[gesendet_ - 1].liest; }
    // An answer of the wrong length: how long it was and should have been.
    bool falscheLaenge(std::size_t& erhalten, std::size_t& erwartet) const
    {
        erhalten = erhalten_;
        erwartet = erwartet_;
        return falscheLaenge_;
    }

private:
    const std::vector<Ch341Strom::Paket>& pakete_;
    LeseMelder* melder_;
    std::size_t gesendet_ = 0;
    std::size_t fertig_ = 0;
    bool quittiert_ = true;
    bool falscheLaenge_ = false;
    std::size_t erhalten_ = 0;
    std::size_t erwartet_ = 0;
};

}  // namespace varnok
