#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bus/i2cmaster.h"
#include "usb.h"

namespace varnok {

// The packets of a bridge's I2C command stream as USB requests. Every answer
// is checked in order: its length always, its acknowledges and data only
// while all went well, so that answers after a missing acknowledge are
// drained and checked, never taken as data. The run stops at the first
// acknowledge that is missing. `Paket` has the bytes, where each byte of its
// answer goes (`antwort`, a null `ziel` for an acknowledge) and whether a
// read is open after it (`liest`); `istQuittung` reads an acknowledge, and an
// answer gets `einPlatz` bytes of room, so that a board that says too much
// is seen.
template <typename Paket, bool (*istQuittung)(std::uint8_t), std::size_t einPlatz>
class StromPaketfolge final : public UsbFolge {
public:
    StromPaketfolge(const std::vector<Paket>& pakete, LeseMelder* melder) : pakete_(pakete), melder_(melder) {}

    bool naechste(UsbAnfrage& anfrage) override
    {
        if (gesendet_ == pakete_.size())
            return false;
        const auto& p = pakete_[gesendet_++];
        anfrage.aus = p.bytes;
        // A packet that asks nothing gets no IN transfer: the chip sends nothing for it.
        anfrage.einPlatz = p.antwort.empty() ? 0 : einPlatz;
        return true;
    }

    // Puts the answer where the stream says; false once an acknowledge is
    // missing or an answer has the wrong length.
    bool erledigt(const UsbAnfrage& anfrage) override
    {
        const auto& p = pakete_[fertig_++];
        if (anfrage.ein.size() != p.antwort.size()) {
            if (!falscheLaenge_) {
                erhalten_ = anfrage.ein.size();
                erwartet_ = p.antwort.size();
            }
            falscheLaenge_ = true;
            return false;
        }
        if (!quittiert_ || falscheLaenge_)
            return false;
        for (std::size_t i = 0; i < p.antwort.size(); ++i) {
            const auto& platz = p.antwort[i];
            if (!platz.ziel) {
                quittiert_ = istQuittung(anfrage.ein[i]);
                if (!quittiert_)
                    return false;
                continue;
            }
            if (melder_)
                melder_->vorByte(platz.index);
            *platz.ziel = anfrage.ein[i];
            if (melder_)
                melder_->nachByte(platz.index);
        }
        return true;
    }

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
    const std::vector<Paket>& pakete_;
    LeseMelder* melder_;
    std::size_t gesendet_ = 0;
    std::size_t fertig_ = 0;
    bool quittiert_ = true;
    bool falscheLaenge_ = false;
    std::size_t erhalten_ = 0;
    std::size_t erwartet_ = 0;
};

}  // namespace varnok
