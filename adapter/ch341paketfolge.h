#pragma once

#include "ch341strom.h"
#include "strompaketfolge.h"

namespace varnok {

// An acknowledge of the CH341A: bit 7 clear.
inline bool ch341Quittiert(std::uint8_t status)
{
    return (status & ch341::KeineQuittung) == 0;
}

// The CH341A's packets as USB requests; an answer gets a whole packet's room.
using Ch341Paketfolge = StromPaketfolge<Ch341Strom::Paket, ch341Quittiert, ch341::PaketGroesse>;

}  // namespace varnok
