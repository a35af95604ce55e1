#include "uhr.h"

namespace varnok {

namespace {
using Steady = std::chrono::steady_clock;

template <typename D>
std::int64_t seitStart()
{
    static const Steady::time_point start = Steady::now();
    return std::chrono::duration_cast<D>(Steady::now() - start).count();
}
}  // namespace

std::uint32_t SteadyUhr::tickMs()
{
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

void SteadyUhr::warteBis(std::int64_t zeitpunkt)
{
    while (nanos() < zeitpunkt) {
    }
}

std::uint32_t warteSchreibzyklus(Uhr& uhr)
{
    const std::uint32_t start = uhr.tickMs();
    std::uint32_t jetzt = start;
    // Unsigned difference, so the wrap of the counter does no harm.
    while (static_cast<std::uint32_t>(jetzt - start) <= 3)
        jetzt = uhr.tickMs();
    return static_cast<std::uint32_t>(jetzt - start);
}

}  // namespace varnok
