#pragma once

#include <QString>
#include <memory>

#include "eeprom.h"
#include "geraeteangabe.h"
#include "i2c.h"
#include "port.h"
#include "uhr.h"
#include "vcdspur.h"

namespace varnok {

// An opened device with everything a bus command needs, owned together.
// Members are destroyed bottom-up: the EEPROM before the bus it talks over.
class Geraet {
public:
    // Throws GeraeteFehler, SimFehler or SpurFehler with a message for the user.
    static std::unique_ptr<Geraet> oeffne(const Geraeteangabe& angabe, const QString& spurDatei,
                                          std::unique_ptr<Uhr> uhr);

    Eeprom& eeprom() { return *eeprom_; }
    Port* port() { return port_.get(); }
    const Geraeteangabe& angabe() const { return angabe_; }

private:
    Geraeteangabe angabe_;
    std::unique_ptr<Uhr> uhr_;
    std::unique_ptr<Port> port_;
    std::unique_ptr<VcdSpur> spur_;
    std::unique_ptr<I2c> bus_;
    std::unique_ptr<Eeprom> eeprom_;
};

}  // namespace varnok
