#pragma once

#include <iosfwd>
#include <string>

#include "eeprom/fortschritt.h"

// Status texts of varnok-cli on stderr, overwriting each other, when a person
// watches; nothing at all otherwise.
class TerminalFortschritt final : public varnok::Fortschritt
{
public:
    TerminalFortschritt(std::ostream& aus, bool sichtbar) : aus_(aus), sichtbar_(sichtbar) {}
    ~TerminalFortschritt() override;
    TerminalFortschritt(const TerminalFortschritt&) = delete;
    TerminalFortschritt& operator=(const TerminalFortschritt&) = delete;

    void maximum(int) override {}
    void status(const std::string& text) override;
    void position(int) override {}
    void verarbeiteNachrichten() override {}

private:
    std::ostream& aus_;
    bool sichtbar_;
    bool geschrieben_ = false;
};
