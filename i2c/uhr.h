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
};

// Real time on the steady clock.
class SteadyUhr final : public Uhr {
public:
    std::uint32_t tickMs() override;
    std::uint64_t mikros() override;
    std::int64_t nanos() override;
    void warte(std::chrono::nanoseconds dauer) override;
};

// Test time: advances only when waited on, and by `tickSchritt` on every
// tick read so that loops polling the tick counter come to an end.
class KunstUhr final : public Uhr {
public:
    explicit KunstUhr(std::uint32_t startTick = 0,
                      std::chrono::microseconds tickSchritt = std::chrono::microseconds(1000));

    std::uint32_t tickMs() override;
    std::uint64_t mikros() override;
    std::int64_t nanos() override { return ns_; }
    void warte(std::chrono::nanoseconds dauer) override;

    void vorstellen(std::chrono::nanoseconds dauer) { ns_ += dauer.count(); }
    std::uint64_t tickLesungen() const { return tickLesungen_; }
    std::uint64_t warteAufrufe() const { return warteAufrufe_; }

private:
    std::uint32_t startTick_;
    std::int64_t tickSchrittNs_;
    std::int64_t ns_ = 0;
    std::uint64_t tickLesungen_ = 0;
    std::uint64_t warteAufrufe_ = 0;
};

}  // namespace varnok
