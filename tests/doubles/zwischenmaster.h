#pragma once

#include <cstdint>
#include <vector>

#include "bus/i2cmaster.h"

namespace varnok::test {

// Passes every call on to another master; tests override what they change.
class ZwischenMaster : public I2cMaster {
public:
    explicit ZwischenMaster(I2cMaster& innen) : innen_(innen) {}

    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder* melder = nullptr) override
    {
        return innen_.uebertrage(n, anzahl, melder);
    }
    void pruefeBus() override { innen_.pruefeBus(); }
    void ruhe() override { innen_.ruhe(); }
    void WarteSchreibzyklus() override { innen_.WarteSchreibzyklus(); }
    std::size_t laengsteLesung() const override { return innen_.laengsteLesung(); }
    bool kannLeereNachricht() const override { return innen_.kannLeereNachricht(); }
    Uhr& uhr() override { return innen_.uhr(); }
    void sichere() override { innen_.sichere(); }

protected:
    I2cMaster& innen_;
};

// A bus on which every message is acknowledged and goes nowhere; keeps the
// address of every write that carried data.
class ZaehlMaster : public I2cMaster {
public:
    explicit ZaehlMaster(Uhr& uhr) : uhr_(uhr) {}

    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder*) override
    {
        for (std::size_t i = 0; i < anzahl; ++i)
            if (!n[i].lesen && n[i].laenge > 2 && anzahl == 1)
                adressen.push_back(n[i].daten[0] << 8 | n[i].daten[1]);
        return Antwort::Ok;
    }
    void pruefeBus() override {}
    void WarteSchreibzyklus() override {}
    std::size_t laengsteLesung() const override { return 0x10000; }
    bool kannLeereNachricht() const override { return true; }
    Uhr& uhr() override { return uhr_; }

    std::vector<int> adressen;

private:
    Uhr& uhr_;
};

}  // namespace varnok::test
