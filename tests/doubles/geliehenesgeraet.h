#pragma once

#include <QString>

#include "geraetewahl/offenesgeraet.h"

namespace varnok::test {

// A device the test opened itself (or none, with the reason), lent to the
// window; losing it leaves the test's device open but no longer offered.
class GeliehenesGeraet final : public OffenesGeraet {
public:
    explicit GeliehenesGeraet(varnok::Eeprom* eeprom, QString fehler = {})
        : eeprom_(eeprom), fehler_(std::move(fehler))
    {
    }

    varnok::Eeprom* eeprom() override { return eeprom_; }
    QString fehler() const override { return fehler_; }
    void verliere(const QString& grund) override
    {
        eeprom_ = nullptr;
        fehler_ = grund;
    }

private:
    varnok::Eeprom* eeprom_;
    QString fehler_;
};

}  // namespace varnok::test
