#pragma once

#include "i2c.h"
#include "i2cmaster.h"

namespace varnok {

// Messages turned into wire edges by the software master. A missing
// acknowledge ends the transaction with a stop, so the bus is left free.
class BitMaster final : public I2cMaster {
public:
    explicit BitMaster(I2c& bus) : bus_(bus) {}

    Antwort uebertrage(Nachricht* nachrichten, std::size_t anzahl, LeseMelder* melder = nullptr) override;
    void pruefeBus() override;
    void BusRuhe() override { bus_.BusRuhe(); }
    void WarteSchreibzyklus() override { bus_.WarteSchreibzyklus(); }
    std::size_t laengsteLesung() const override { return 0x10000; }
    bool kannLeereNachricht() const override { return true; }
    Uhr& uhr() override { return bus_.uhr(); }
    void sichere() override { bus_.leitungen().sichere(); }

private:
    bool sendeQuittiert(std::uint8_t byte);
    bool schreibe(const Nachricht& n);
    bool lies(const Nachricht& n, LeseMelder* melder);

    I2c& bus_;
};

}  // namespace varnok
