/*
 * Runs the shared USB board measurement with the emulated CH347 board and the CH347 master.
 */
#include "ch347_bench.h"

#include "adapter/ch347master.h"
#include "doubles/ch347emulator.h"
#include "usbmessung.h"

namespace varnok::bench {

void messeCh347(const Puffer& liste, int m)
{
    messeUsbBoard<test::Ch347Board, Ch347Master>("CH347", liste, m);
}

}  // namespace varnok::bench
