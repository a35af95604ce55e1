#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "bus/uhr.h"

namespace varnok {

// Test time: advances only when waited on, and by `tickSchritt` on every
// tick read so that loops polling the tick counter come to an end. An
// emulated board charges it from umockdev's thread while the code under
// test waits in an ioctl, hence atomic.
class KunstUhr final : public Uhr {
public:
    explicit KunstUhr(std::uint32_t startTick = 0,
                      std::chrono::microseconds tickSchritt = std::chrono::microseconds(1000));
    KunstUhr(const KunstUhr& andere)
        : startTick_(andere.startTick_),
          tickSchrittNs_(andere.tickSchrittNs_),
          ns_(andere.ns_.load()),
          tickLesungen_(andere.tickLesungen_.load()),
          warteAufrufe_(andere.warteAufrufe_.load())
    {
    }
    KunstUhr& operator=(const KunstUhr&) = delete;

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
    std::atomic<std::int64_t> ns_{0};
    std::atomic<std::uint64_t> tickLesungen_{0};
    std::atomic<std::uint64_t> warteAufrufe_{0};
};

inline KunstUhr::KunstUhr(std::uint32_t startTick, std::chrono::microseconds tickSchritt)
    : startTick_(startTick),
      tickSchrittNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(tickSchritt).count())
{
}

inline std::uint32_t KunstUhr::tickMs()
{
    ++tickLesungen_;
    const auto ns = ns_.fetch_add(tickSchrittNs_);
    return startTick_ + static_cast<std::uint32_t>(ns / 1'000'000);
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
