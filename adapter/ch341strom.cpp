/*
 * Builds the CH341A's command stream packet by packet. Every public call appends its commands
 * through mitRaum, which reuses the last packet while that packet has command room, answer room
 * and no second acknowledge, and otherwise opens a new one led by the stream byte. Each packet
 * records where every answer byte goes. pakete() closes copies with the end mark, so the builder
 * itself stays open.
 */
#include "ch341strom.h"

#include <algorithm>

namespace varnok {

Ch341Strom::Paket& Ch341Strom::mitRaum(std::size_t bytes, std::size_t antworten, bool quittung)
{
    // bytes already holds the leading AA, so a limit of 31 keeps the closed packet within 32
    // bytes, end mark included.
    const bool passt = !pakete_.empty() && pakete_.back().bytes.size() + bytes <= Befehlsraum &&
                       pakete_.back().antwort.size() + antworten <= ch341::PaketGroesse &&
                       !(quittung && pakete_.back().quittung);
    if (!passt)
        pakete_.push_back({{ch341::I2cStrom}, {}, false, liest_});
    return pakete_.back();
}

void Ch341Strom::befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort, bool quittung)
{
    Paket& p = mitRaum(bytes.size(), antwort.size(), quittung);
    p.bytes.insert(p.bytes.end(), bytes.begin(), bytes.end());
    p.antwort.insert(p.antwort.end(), antwort.begin(), antwort.end());
    p.quittung = p.quittung || quittung;
    p.liest = liest_;
}

void Ch341Strom::adressiere(std::uint8_t adressbyte)
{
    befehl({ch341::Start, ch341::Aus, adressbyte}, {Platz{nullptr, 0}}, true);
}

void Ch341Strom::sende(const std::uint8_t* bytes, std::size_t anzahl)
{
    for (std::size_t ab = 0; ab < anzahl;) {
        // At least one byte behind the command, as many as the packet holds.
        Paket& p = mitRaum(2, 0);
        // One slot goes to the Aus|n byte itself. A packet at 10 bytes takes n up to 20, giving
        // 10+1+20 = 31. mitRaum(2, 0) guarantees n is at least 1.
        const std::size_t n = std::min(anzahl - ab, Befehlsraum - p.bytes.size() - 1);
        p.bytes.push_back(static_cast<std::uint8_t>(ch341::Aus | n));
        p.bytes.insert(p.bytes.end(), bytes + ab, bytes + ab + n);
        ab += n;
    }
}

void Ch341Strom::empfange(std::uint8_t* ziel, std::size_t anzahl)
{
    if (anzahl == 0)
        return;
    // The master acknowledges every byte but the last: that tells the device to stop sending.
    for (std::size_t ab = 0; ab + 1 < anzahl;) {
        Paket& p = mitRaum(1, 1);
        // n is limited by the bytes left before the last one, the 32 a command may ask for, and
        // the answer room left in this packet.
        const std::size_t n =
            std::min({anzahl - 1 - ab, ch341::EinHoechstens, ch341::PaketGroesse - p.antwort.size()});
        p.bytes.push_back(static_cast<std::uint8_t>(ch341::Ein | n));
        for (std::size_t i = 0; i < n; ++i)
            p.antwort.push_back({ziel + ab + i, ab + i});
        liest_ = true;
        p.liest = true;
        ab += n;
    }
    // liest_ is cleared before the bare Ein, so the packet holding the read's end is not marked as
    // open.
    liest_ = false;
    befehl({ch341::Ein}, {Platz{ziel + anzahl - 1, anzahl - 1}});
}

std::vector<Ch341Strom::Paket> Ch341Strom::pakete() const
{
    std::vector<Paket> fertig = pakete_;
    for (auto& p : fertig)
        p.bytes.push_back(ch341::Ende);
    return fertig;
}

}  // namespace varnok
