#include "takt.h"

namespace varnok {

const std::vector<Takt>& bitTakte()
{
    static const std::vector<Takt> takte = {
        {"100k", std::chrono::nanoseconds(4700)},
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
