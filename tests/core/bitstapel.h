#pragma once

#include "adapter/parallelport.h"
#include "bus/bitmaster.h"
#include "bus/i2c.h"
#include "eeprom/eeprom.h"

namespace varnok::test {

// The bit-banged stack on a parallel port's registers: lines, master,
// messages, driver.
struct BitStapel {
    BitStapel(Port& port, Uhr& uhr, const Takt& takt = standardTakt())
        : leitungen(port), bus(leitungen, uhr, takt), master(bus), eeprom(master)
    {
    }

    Parallelport leitungen;
    I2c bus;
    BitMaster master;
    Eeprom eeprom;
};

}  // namespace varnok::test
