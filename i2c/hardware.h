#pragma once

#include <memory>

#include "eeprom.h"
#include "geraeteangabe.h"
#include "port.h"
#include "uhr.h"

namespace varnok {

// Real adapters through the kernel. Both throw GeraeteFehler naming the
// device, the reason and the fix.
std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe);
std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr& uhr);

}  // namespace varnok
