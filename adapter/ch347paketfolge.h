#pragma once

#include <cstddef>
#include <vector>

#include "bus/i2cmaster.h"
#include "ch347strom.h"
#include "usb.h"

namespace varnok {

// The packets of a CH347 stream as USB requests. Every answer is checked in
// order: its length always, its statuses and data only while all went well;
// the run stops at the first byte that was not acknowledged.
class Ch347Paketfolge final : public UsbFolge {
public:
    Ch347Paketfolge(const std::vector<Ch347Strom::Paket>& pakete, LeseMelder* melder) : pakete_(pakete), melder_(melder)
    {
    }

    bool naechste(UsbAnfrage& anfrage) override;
    // Puts the answer where the stream says; false once a byte is not
    // acknowledged or an answer has the wrong length.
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
    const std::vector<Ch347Strom::Paket>& pakete_;
    LeseMelder* melder_;
    std::size_t gesendet_ = 0;
    std::size_t fertig_ = 0;
    bool quittiert_ = true;
    bool falscheLaenge_ = false;
    std::size_t erhalten_ = 0;
    std::size_t erwartet_ = 0;
};

}  // namespace varnok
