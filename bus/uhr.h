#pragma once

#include <chrono>
#include <cstdint>

namespace varnok {

// Time as the bus sees it. Injected so that tests run without waiting.
class Uhr {
public:
    virtual ~Uhr() = default;

    // GetTickCount: milliseconds, 32-bit, wraps to 0 after 2^32 ms.
    virtual std::uint32_t tickMs() = 0;
    // Monotonic microseconds, for the simulated device's write cycle.
    virtual std::uint64_t mikros() = 0;
    // Monotonic nanoseconds, for the bus's own pacing.
    virtual std::int64_t nanos() = 0;
    // Busy-wait for at least `dauer`.
    virtual void warte(std::chrono::nanoseconds dauer) = 0;
    // Busy-wait until nanos() has reached `zeitpunkt`.
    virtual void warteBis(std::int64_t zeitpunkt)
    {
        const std::int64_t rest = zeitpunkt - nanos();
        if (rest > 0)
            warte(std::chrono::nanoseconds(rest));
    }
};

// Real time on the steady clock.
class SteadyUhr final : public Uhr {
public:
    std::uint32_t tickMs() override;
    std::uint64_t mikros() override;
    std::int64_t nanos() override;
    void warte(std::chrono::nanoseconds dauer) override;
    // One clock read when the time has already come: the bus master asks at every phase.
    void warteBis(std::int64_t zeitpunkt) override;
};

// Reads the tick counter until it has advanced by more than 3 ms (the
// EEPROM's write cycle); returns the milliseconds that passed.
std::uint32_t warteSchreibzyklus(Uhr& uhr);

}  // namespace varnok
