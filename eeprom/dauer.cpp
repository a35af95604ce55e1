/*
 * Step weights for a progress bar: the whole-device backup read, then either the byte-wise
 * transfer or the page writes and their verify read.
 */
#include "dauer.h"

#include "eeprom.h"
#include "uebertragung.h"

namespace varnok {

std::vector<int> gewichteUebertragen(int m)
{
    return {EepromGroesse * DauerByteLesen, uebertragungsLaenge(m) * DauerByteSchreiben};
}

std::vector<int> gewichteSchnell(int letzte)
{
    const int seiten = letzte / SeitenGroesse + 1;
    return {EepromGroesse * DauerByteLesen, seiten * DauerSeiteSchreiben, (letzte + 1) * DauerByteLesen};
}

}  // namespace varnok
