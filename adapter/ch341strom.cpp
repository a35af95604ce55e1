#include "ch341strom.h"

#include <algorithm>

namespace varnok {

void Ch341Strom::befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort)
{
    const bool passt = !pakete_.empty() && pakete_.back().bytes.size() + bytes.size() <= ch341::PaketGroesse &&
                       pakete_.back().antwort.size() + antwort.size() <= ch341::PaketGroesse;
    if (!passt)
        pakete_.push_back({{ch341::I2cStrom}, {}});
    Paket& p = pakete_.back();
    p.bytes.insert(p.bytes.end(), bytes.begin(), bytes.end());
    p.antwort.insert(p.antwort.end(), antwort.begin(), antwort.end());
}

void Ch341Strom::empfange(std::uint8_t* ziel, std::size_t anzahl)
{
    if (anzahl == 0)
        return;
    // The master acknowledges every byte but the last: that tells the device to stop sending.
    for (std::size_t ab = 0; ab + 1 < anzahl;) {
        // Room for answers in the packet the command would go into.
        const bool neuesPaket = pakete_.empty() || pakete_.back().bytes.size() >= ch341::PaketGroesse ||
                                pakete_.back().antwort.size() >= ch341::PaketGroesse;
        const std::size_t frei = neuesPaket ? ch341::PaketGroesse : ch341::PaketGroesse - pakete_.back().antwort.size();
        const std::size_t n = std::min({anzahl - 1 - ab, ch341::EinHoechstens, frei});
        std::vector<Platz> plaetze;
        for (std::size_t i = 0; i < n; ++i)
            plaetze.push_back({ziel + ab + i, ab + i});
        befehl({static_cast<std::uint8_t>(ch341::Ein | n)}, std::move(plaetze));
        ab += n;
    }
    befehl({ch341::Ein}, {Platz{ziel + anzahl - 1, anzahl - 1}});
}

std::vector<Ch341Strom::Paket> Ch341Strom::pakete() const
{
    std::vector<Paket> fertig = pakete_;
    for (auto& p : fertig)
        if (p.bytes.size() < ch341::PaketGroesse)
            p.bytes.push_back(ch341::Ende);
    return fertig;
}

}  // namespace varnok
