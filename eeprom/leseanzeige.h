#pragma once

#include <string>

#include "fortschritt.h"

namespace varnok {

// Reports the reads of one step: the status line at every hundredth address
// passed, the progress bar at the address read.
class Leseanzeige final : public Fortschritt {
public:
    using Text = std::string (*)(int);
    Leseanzeige(Fortschritt& aussen, Text text) : aussen_(aussen), text_(text) {}

    // The next read starts at `adresse`.
    void beginne(int adresse) { adresse_ = adresse; }
    void maximum(int n) override { aussen_.maximum(n); }
    void status(const std::string& text) override { aussen_.status(text); }
    void position(int n) override
    {
        const int a = adresse_ + n;
        if (a >= naechsterStatus_) {
            aussen_.status(text_(a / 100 * 100));
            naechsterStatus_ = (a / 100 + 1) * 100;
        }
        aussen_.position(a);
    }
    void verarbeiteNachrichten() override { aussen_.verarbeiteNachrichten(); }

private:
    Fortschritt& aussen_;
    Text text_;
    int adresse_ = 0;
    int naechsterStatus_ = 0;
};

}  // namespace varnok
