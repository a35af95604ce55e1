#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "adapter/port.h"
#include "bus/busbeobachter.h"

namespace varnok::test {

// A port that records every access and answers status reads from a script.
class AufzeichnungsPort : public Port {
public:
    struct Zugriff {
        bool schreiben;
        std::uint16_t adresse;
        std::uint8_t wert;
    };

    std::uint16_t basis() const override { return 0x378; }
    void schreibe(std::uint16_t adresse, std::uint8_t wert) override
    {
        zugriffe.push_back({true, adresse, wert});
    }

    std::uint8_t lese(std::uint16_t adresse) override
    {
        std::uint8_t wert = standardStatus;
        if (!statusFolge.empty()) {
            wert = statusFolge.front();
            statusFolge.pop_front();
        }
        zugriffe.push_back({false, adresse, wert});
        return wert;
    }

    std::vector<std::uint8_t> geschriebeneWerte() const
    {
        std::vector<std::uint8_t> werte;
        for (const auto& z : zugriffe)
            if (z.schreiben)
                werte.push_back(z.wert);
        return werte;
    }

    int anzahl(bool schreiben) const
    {
        int n = 0;
        for (const auto& z : zugriffe)
            n += z.schreiben == schreiben;
        return n;
    }

    std::vector<Zugriff> zugriffe;
    std::deque<std::uint8_t> statusFolge;
    std::uint8_t standardStatus = 0x00;
};

// Records the order of line writes and waits as a compact string:
// 'w' for a wait, and after each port write the SCL/SDA bits the master drives,
// e.g. "c" SCL pulled low, "C" released; "d" SDA low, "D" released.
class AblaufSchreiber : public BusBeobachter {
public:
    void geschrieben(const Zweidraht&, Leitungen master) override
    {
        ablauf += master.scl ? "C" : "c";
        ablauf += master.sda ? "D" : "d";
        ablauf += ' ';
    }
    void gelesen(const Zweidraht&, bool) override { ablauf += "r "; }
    void gewartet(std::chrono::nanoseconds) override { ablauf += "w "; }

    std::string ablauf;
};

}  // namespace varnok::test
