#pragma once

#include <chrono>
#include <cstdint>

#include "bus/uhr.h"

namespace varnok {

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

inline KunstUhr::KunstUhr(std::uint32_t startTick, std::chrono::microseconds tickSchritt)
    : startTick_(startTick),
      tickSchrittNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(tickSchritt).count())
{
}

inline std::uint32_t KunstUhr::tickMs()
{
    ++tickLesungen_;
    const auto tick = startTick_ + static_cast<std::uint32_t>(ns_ / 1'000'000);
    ns_ += tickSchrittNs_;
    return tick;
}

inline std::uint64_t KunstUhr::mikros()
{
    return static_cast<std::uint64_t>(ns_ / 1000);
}

inline void KunstUhr::warte(std::chrono::nanoseconds dauer)
{
    ++warteAufrufe_;
    ns_ += dauer.count();
}

}  // namespace varnok
