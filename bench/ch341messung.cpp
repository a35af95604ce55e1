/*
 * Runs the shared USB board measurement with the emulated CH341A board and the CH341 master.
 */
#include "ch341messung.h"

#include "adapter/ch341master.h"
#include "doubles/ch341emulator.h"
#include "usbmessung.h"

namespace varnok::bench {

void messeCh341(const Puffer& liste, int m)
{
    messeUsbBoard<test::Ch341Board, Ch341Master>("CH341A", liste, m);
}

}  // namespace varnok::bench
