#include "ch347paketfolge.h"

namespace varnok {

bool Ch347Paketfolge::naechste(UsbAnfrage& anfrage)
{
    if (gesendet_ == pakete_.size())
        return false;
    const auto& p = pakete_[gesendet_++];
    anfrage.aus = p.bytes;
    // A packet that asks nothing gets no IN transfer: the chip sends nothing for
    // it.
    anfrage.einPlatz = p.antwort.empty() ? 0 : ch347::EinPlatz;
    return true;
}

bool Ch347Paketfolge::erledigt(const UsbAnfrage& anfrage)
{
    const auto& p = pakete_[fertig_++];
    // Answers after a byte that was not acknowledged are drained and checked,
    // never taken as data.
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
            quittiert_ = anfrage.ein[i] == ch347::Quittiert;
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

}  // namespace varnok
