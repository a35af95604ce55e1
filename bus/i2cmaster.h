#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "uhr.h"

namespace varnok {

// One segment of a transaction: the 7-bit address, the direction and the bytes.
struct Nachricht {
    std::uint16_t adresse;
    bool lesen;
    std::uint8_t* daten;
    std::size_t laenge;
};

enum class Antwort {
    Ok,
    KeineQuittung,  // the device did not acknowledge; the bus is free again
    ZuLang,         // the adapter can't carry a message this long
};

// Told about each byte of a read as it arrives; a master that moves bytes in
// blocks reports them once the block is in.
class LeseMelder {
public:
    virtual ~LeseMelder() = default;
    virtual void vorByte(std::size_t i) = 0;
    virtual void nachByte(std::size_t i) = 0;
};

// The message-level I2C interface every adapter provides: a transaction is a
// list of messages with a repeated start between them and one stop at the end.
// Failures other than a missing acknowledge throw BusFehler.
class I2cMaster {
public:
    virtual ~I2cMaster() = default;

    virtual Antwort uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder = nullptr) = 0;

    // Before a bus command: is the adapter there and the bus free? Throws BusFehler.
    virtual void pruefeBus() = 0;
    // Leaves the bus idle at start-up, where there are lines to idle.
    virtual void BusRuhe() {}
    // The fixed wait after a byte write: more than 3 ms on the tick counter.
    virtual void WarteSchreibzyklus() = 0;

    // The longest read message it takes; longer reads are split by the caller.
    virtual std::size_t laengsteLesung() const = 0;
    // Whether a write of no bytes at all (START, address, STOP) can be sent.
    virtual bool kannLeereNachricht() const = 0;
    virtual Uhr& uhr() = 0;

    // Makes what was written durable where the adapter keeps state (simulator).
    virtual void sichere() {}
};

}  // namespace varnok
