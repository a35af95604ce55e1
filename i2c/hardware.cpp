#include "hardware.h"

namespace varnok {

std::unique_ptr<Port> oeffneParallelport(const Geraeteangabe& angabe)
{
    throw GeraeteFehler("Gerät " + angabe.text() + ": wird noch nicht unterstützt.");
}

std::unique_ptr<Eeprom> oeffneI2cAdapter(const Geraeteangabe& angabe, Uhr&)
{
    throw GeraeteFehler("Gerät " + angabe.text() + ": wird noch nicht unterstützt.");
}

}  // namespace varnok
