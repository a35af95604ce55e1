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
    void BusRuhe() override { innen_.BusRuhe(); }
    void WarteSchreibzyklus() override { innen_.WarteSchreibzyklus(); }
    std::size_t laengsteLesung() const override { return innen_.laengsteLesung(); }
    bool kannLeereNachricht() const override { return innen_.kannLeereNachricht(); }
    Uhr& uhr() override { return innen_.uhr(); }
    void sichere() override { innen_.sichere(); }

protected:
    I2cMaster& innen_;
};

// Passes everything on; keeps the address of every write that carried data
// (a page write) and counts the bytes read.
class MitschreibMaster : public ZwischenMaster {
public:
    using ZwischenMaster::ZwischenMaster;

    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder* melder = nullptr) override
    {
        for (std::size_t i = 0; i < anzahl; ++i)
            if (n[i].lesen)
                gelesen += n[i].laenge;
        if (anzahl == 1 && !n[0].lesen && n[0].laenge > 2)
            seiten.push_back(n[0].daten[0] << 8 | n[0].daten[1]);
        return innen_.uebertrage(n, anzahl, melder);
    }

    std::vector<int> seiten;
    std::size_t gelesen = 0;
};

// Page writes from address `ab` on go wrong: acknowledged but never passed
// on, as a write-protected device takes them, or the device stops answering
// anything, as one pulled off the bus.
class StoerMaster : public ZwischenMaster {
public:
    enum class Art { Verschluckt, Verstummt };
    StoerMaster(I2cMaster& innen, int ab, Art art) : ZwischenMaster(innen), ab_(ab), art_(art) {}

    Antwort uebertrage(Nachricht* n, std::size_t anzahl, LeseMelder* melder = nullptr) override
    {
        if (anzahl == 1 && !n[0].lesen && n[0].laenge > 2 && (n[0].daten[0] << 8 | n[0].daten[1]) >= ab_) {
            if (art_ == Art::Verschluckt)
                return Antwort::Ok;
            verstummt_ = true;
        }
        return verstummt_ ? Antwort::KeineQuittung : innen_.uebertrage(n, anzahl, melder);
    }

private:
    int ab_;
    Art art_;
    bool verstummt_ = false;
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
