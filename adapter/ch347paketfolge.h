#pragma once

#include "ch347strom.h"
#include "strompaketfolge.h"

namespace varnok {

// A status of the CH347: 01 acknowledged, anything else not.
inline bool ch347Quittiert(std::uint8_t status)
{
    return status == ch347::Quittiert;
}

// The CH347's packets as USB requests.
using Ch347Paketfolge = StromPaketfolge<Ch347Strom::Paket, ch347Quittiert, ch347::EinPlatz>;

}  // namespace varnok
