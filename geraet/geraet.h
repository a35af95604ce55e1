#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "bus/i2c.h"
#include "bus/i2cmaster.h"
#include "bus/takt.h"
#include "bus/uhr.h"
#include "eeprom/eeprom.h"
#include "adapter/geraetearten.h"
#include "adapter/hardwarezugang.h"
#include "spur/paketspur.h"
#include "spur/vcdspur.h"

namespace varnok {

// An opened device with everything a bus command needs, owned together.
// Members are destroyed bottom-up: the driver before the bus it talks over.
class Geraet {
public:
    // What the command line asks for besides the device.
    struct Wunsch {
        QString spurDatei;  // the bus trace, or empty
        std::optional<std::string> takt;  // --takt as given; none for the default
    };

    // Throws GeraeteFehler, SimFehler or SpurFehler with a message for the user.
    static std::unique_ptr<Geraet> oeffne(const Geraeteangabe& angabe, const Wunsch& wunsch,
                                          std::unique_ptr<Uhr> uhr, const Hardwarezugang& zugang = {});

    Eeprom& eeprom() { return *eeprom_; }
    I2cMaster& master() { return *master_; }
    // Ends the bus trace, if there is one, so that a failure to write it is
    // reported instead of only warned about at exit. Throws SpurFehler.
    void schliesseSpur()
    {
        if (spur_)
            spur_->schliesse();
        if (paketSpur_)
            paketSpur_->schliesse();
    }
    // What it was opened with; the trace's file only while it records into one.
    const Wunsch& wunsch() const { return wunsch_; }
    // Takes the bus trace out, not closed, so that the device opened again in
    // place of this one records on into the same file; null without one. A
    // packet log ends with the device: it holds what went over USB until then.
    std::unique_ptr<VcdSpur> gibSpurAb();
    // Records the bus into `spur`, which a device this one replaces gave up,
    // and whose file is `datei`. For a device opened without a trace.
    void nimmSpur(std::unique_ptr<VcdSpur> spur, const QString& datei);
    const Geraeteangabe& angabe() const { return angabe_; }

private:
    void bitbang(const QString& spurDatei, const Takt& takt);

    Geraeteangabe angabe_;
    Wunsch wunsch_;
    std::unique_ptr<Uhr> uhr_;
    std::unique_ptr<PaketSpur> paketSpur_;
    std::unique_ptr<Zweidraht> leitungen_;
    std::unique_ptr<VcdSpur> spur_;
    std::unique_ptr<I2c> bus_;
    std::unique_ptr<I2cMaster> master_;
    std::unique_ptr<Eeprom> eeprom_;
};

}  // namespace varnok
