#pragma once

#include "eeprom.h"

namespace varnok {

// Runs a bus command and makes its result durable. After a failure what did
// reach the device is kept too, but the command's own error is the one reported.
template <typename Befehl>
void mitSicherung(Eeprom& eeprom, Befehl befehl)
{
    try {
        befehl();
    } catch (...) {
        try {
            eeprom.sichere();
        } catch (...) {
        }
        throw;
    }
    eeprom.sichere();
}

}  // namespace varnok
