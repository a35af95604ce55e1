/*
 * Provides a real clock on std::chrono::steady_clock and an artificial clock whose time moves only
 * when it is read or waited on.
 */
#include "uhr.h"

namespace varnok {

namespace {
using Steady = std::chrono::steady_clock;

// Each instantiation has its own static start, taken at its first call, so milliseconds,
// microseconds and nanoseconds count from separate points.
template <typename D>
std::int64_t seitStart()
{
    static const Steady::time_point start = Steady::now();
    return std::chrono::duration_cast<D>(Steady::now() - start).count();
}
}  // namespace

std::uint32_t SteadyUhr::tickMs()
{
    // Truncated to 32 bits, the count wraps after about 49.7 days; callers compare ticks by
    // unsigned difference.
    return static_cast<std::uint32_t>(seitStart<std::chrono::milliseconds>());
}

std::uint64_t SteadyUhr::mikros()
{
    return static_cast<std::uint64_t>(seitStart<std::chrono::microseconds>());
}

std::int64_t SteadyUhr::nanos()
{
    return seitStart<std::chrono::nanoseconds>();
}

void SteadyUhr::warte(std::chrono::nanoseconds dauer)
{
    // Each now() is a real clock read, so the loop can't be optimised away.
    const auto ende = Steady::now() + dauer;
    while (Steady::now() < ende) {
    }
}

KunstUhr::KunstUhr(std::uint32_t startTick, std::chrono::microseconds tickSchritt)
    : startTick_(startTick),
      tickSchrittNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(tickSchritt).count())
{
}

// Returns the tick, then advances time by one step, so a loop polling tickMs ends. With a 1 ms
// step, successive reads give startTick, startTick + 1, and so on.
std::uint32_t KunstUhr::tickMs()
{
    ++tickLesungen_;
    const auto tick = startTick_ + static_cast<std::uint32_t>(ns_ / 1'000'000);
    ns_ += tickSchrittNs_;
    return tick;
}

std::uint64_t KunstUhr::mikros()
{
    return static_cast<std::uint64_t>(ns_ / 1000);
}

// Adds the duration to the artificial time without blocking.
void KunstUhr::warte(std::chrono::nanoseconds dauer)
{
    ++warteAufrufe_;
    ns_ += dauer.count();
}

}  // namespace varnok
