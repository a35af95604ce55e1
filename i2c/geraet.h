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
    // Ends the bus trace, if there is one, so that a failure to write it is
    // reported instead of only warned about at exit. Throws SpurFehler.
    void schliesseSpur()
    {
        if (spur_)
            spur_->schliesse();
    }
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
