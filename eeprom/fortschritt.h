#pragma once

#include <string>

namespace varnok {

// How a long bus command reports back. The window shows it; the command line
// prints it; tests record it. The core never opens a window itself.
class Fortschritt {
public:
    virtual ~Fortschritt() = default;
    virtual void maximum(int n) = 0;                   // range of the progress bar
    virtual void status(const std::string& text) = 0;  // the status line, UTF-8
    virtual void position(int n) = 0;                  // the progress bar
    virtual void verarbeiteNachrichten() = 0;          // keep the window alive
};

// For callers that want no reports.
class StillerFortschritt final : public Fortschritt {
public:
    void maximum(int) override {}
    void status(const std::string&) override {}
    void position(int) override {}
    void verarbeiteNachrichten() override {}
};

}  // namespace varnok
