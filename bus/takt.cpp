#include "takt.h"

namespace varnok {

namespace {
constexpr Takt::ns us(double mikros)
{
    return Takt::ns(static_cast<Takt::ns::rep>(mikros * 1000 + 0.5));
}
}  // namespace

const std::vector<Takt>& bitTakte()
{
    // Standard mode holds every phase 4.7 us from the last change, the longest
    // of its minimums, as the program always did; it needs no period of its
    // own: two phases make 9.4 us, and the port accesses, over a microsecond
    // each on a parallel port, the rest.
    static const std::vector<Takt> takte = {
        //  name  period    tLOW      tHIGH     tSU;DAT    tSU;STA    tHD;STA    tSU;STO    tBUF
        {"100k", us(0), us(4.7), us(4.7), us(4.7), us(4.7), us(4.7), us(4.7), us(4.7)},
        {"400k", us(2.5), us(1.3), us(0.6), us(0.1), us(0.6), us(0.6), us(0.6), us(1.3)},
        {"1m", us(1.0), us(0.5), us(0.26), us(0.05), us(0.26), us(0.26), us(0.26), us(0.5)},
    };
    return takte;
}

const Takt& standardTakt()
{
    return bitTakte().front();
}

std::optional<Takt> bitTakt(const std::string& name)
{
    for (const auto& t : bitTakte())
        if (name == t.name)
            return t;
    return std::nullopt;
}

}  // namespace varnok
