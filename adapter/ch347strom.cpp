/*
 * Builds the CH347's command stream. It follows the CH341A's builder, but every byte sent gets a
 * status answer, the speed command sits in a packet of its own, and a packet that holds a read
 * takes only more of that read or a stop. mitRaum enforces these rules, and pakete() closes copies
 * with the end mark.
 */
#include "ch347strom.h"

#include <algorithm>

namespace varnok {

int ch347::schnittstelle(std::uint16_t produkt)
{
    // -1 marks a product whose vendor interface is unknown.
    switch (produkt) {
        case ModusEins:
        case ModusDrei:
            return 2;
        case Ch347f:
            return 4;
        default:
            return -1;
    }
}

Ch347Strom::Paket& Ch347Strom::mitRaum(std::size_t bytes, std::size_t antworten, bool nachLesen)
{
    // bytes.size() - 1 leaves out the AA. With Befehlsraum 508, AA and the end mark bring the
    // packet to 510 at most. nachLesen lets a read's continuation or stop join a packet that holds
    // a read. A fuerSich packet takes nothing more.
    const bool passt = !pakete_.empty() && pakete_.back().bytes.size() - 1 + bytes <= Befehlsraum &&
                       pakete_.back().antwort.size() + antworten <= ch347::PaketGroesse &&
                       (nachLesen || !pakete_.back().gelesen) && !pakete_.back().fuerSich;
    if (!passt)
        pakete_.push_back({{ch347::I2cStrom}, {}, false, liest_});
    return pakete_.back();
}

void Ch347Strom::befehl(std::vector<std::uint8_t> bytes, std::vector<Platz> antwort, bool nachLesen)
{
    Paket& p = mitRaum(bytes.size(), antwort.size(), nachLesen);
    p.bytes.insert(p.bytes.end(), bytes.begin(), bytes.end());
    p.antwort.insert(p.antwort.end(), antwort.begin(), antwort.end());
    p.liest = liest_;
}

void Ch347Strom::setzeTakt(std::uint8_t stufe)
{
    // A packet of its own: it has no answer to wait for.
    pakete_.push_back(
        {{ch347::I2cStrom, static_cast<std::uint8_t>(ch347::Setze | (stufe & 3))}, {}, false, false, true});
}

void Ch347Strom::sende(const std::uint8_t* bytes, std::size_t anzahl)
{
    for (std::size_t ab = 0; ab < anzahl;) {
        // At least one byte behind the command, as many as the packet holds.
        Paket& p = mitRaum(2, 1, false);
        // Each byte sent brings a status, so answer room limits n as well. For 100 bytes in a
        // fresh packet, the first command carries 63 and the second 37.
        const std::size_t n = std::min({anzahl - ab, ch347::JeBefehl, Befehlsraum - (p.bytes.size() - 1) - 1,
                                        ch347::PaketGroesse - p.antwort.size()});
        p.bytes.push_back(static_cast<std::uint8_t>(ch347::Aus | n));
        p.bytes.insert(p.bytes.end(), bytes + ab, bytes + ab + n);
        p.antwort.insert(p.antwort.end(), n, Platz{nullptr, 0});
        ab += n;
    }
}

void Ch347Strom::empfange(std::uint8_t* ziel, std::size_t anzahl)
{
    if (anzahl == 0)
        return;
    // The master acknowledges every byte but the last: that tells the device to
    // stop sending.
    for (std::size_t ab = 0; ab + 1 < anzahl;) {
        // The first chunk passes liest_ false, so it cannot join a packet holding an earlier read.
        // Later chunks pass true and continue the same packet.
        Paket& p = mitRaum(1, 1, liest_);
        const std::size_t n = std::min({anzahl - 1 - ab, ch347::JeBefehl, ch347::PaketGroesse - p.antwort.size()});
        p.bytes.push_back(static_cast<std::uint8_t>(ch347::Ein | n));
        for (std::size_t i = 0; i < n; ++i)
            p.antwort.push_back({ziel + ab + i, ab + i});
        liest_ = true;
        p.gelesen = true;
        p.liest = true;
        ab += n;
    }
    // When acknowledged chunks came first, the bare Ein may join their packet. A one-byte read
    // instead starts apart from any earlier read.
    const bool offen = liest_;
    liest_ = false;
    befehl({ch347::Ein}, {Platz{ziel + anzahl - 1, anzahl - 1}}, offen);
    // gelesen is set so that a following start or send opens a new packet, while stopp, which
    // passes nachLesen true, may still join this one.
    pakete_.back().gelesen = true;
}

std::vector<Ch347Strom::Paket> Ch347Strom::pakete() const
{
    std::vector<Paket> fertig = pakete_;
    for (auto& p : fertig)
        p.bytes.push_back(ch347::Ende);
    return fertig;
}

}  // namespace varnok
