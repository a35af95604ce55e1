#pragma once

#include <QString>

namespace varnok {
class Eeprom;
}

// The device the window works on, held by one owner. The window asks it each
// time rather than keeping a copy, so that its menu and its status line
// always speak of the same device.
class OffenesGeraet
{
public:
    virtual ~OffenesGeraet() = default;

    // Null while nothing is open.
    virtual varnok::Eeprom* eeprom() = 0;
    // Why nothing is open.
    virtual QString fehler() const = 0;
    // The device failed under the window: it is closed, and `grund` says why.
    virtual void verliere(const QString& grund) = 0;
};
