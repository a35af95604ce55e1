#include "image/zeilenleser.h"

#include <algorithm>

namespace varnok {

namespace {

constexpr std::size_t BlockGroesse = 64 * 1024;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = 0x1A;

}  // namespace

ZeilenLeser::ZeilenLeser(Lesequelle& quelle) : quelle_(quelle), puffer_(BlockGroesse) {}

bool ZeilenLeser::fuelle()
{
    if (pos_ < ende_)
        return true;
    if (dateiende_)
        return false;
    const std::size_t n = quelle_.lies(puffer_.data(), puffer_.size());
    pos_ = 0;
    ende_ = std::min(n, puffer_.size());
    dateiende_ = n == 0;
    return n != 0;
}

bool ZeilenLeser::eof()
{
    return !fuelle() || puffer_[pos_] == CtrlZ;
}

template <typename Anhaengen>
void ZeilenLeser::zeile(Anhaengen anhaengen)
{
    while (fuelle()) {
        const auto anfang = puffer_.begin() + static_cast<std::ptrdiff_t>(pos_);
        const auto schluss = puffer_.begin() + static_cast<std::ptrdiff_t>(ende_);
        const auto treffer = std::find_if(anfang, schluss, [](char c) { return c == CR || c == CtrlZ; });
        anhaengen(&*anfang, static_cast<std::size_t>(treffer - anfang));
        pos_ = static_cast<std::size_t>(treffer - puffer_.begin());
        if (treffer == schluss)
            continue;
        // Ctrl-Z stays unread, so eof() holds from now on.
        if (*treffer == CtrlZ)
            return;
        ++pos_;
        if (fuelle() && puffer_[pos_] == LF)
            ++pos_;
        return;
    }
}

std::string ZeilenLeser::leseZeile()
{
    std::string text;
    zeile([&text](const char* p, std::size_t n) { text.append(p, n); });
    return text;
}

void ZeilenLeser::ueberspringeZeile()
{
    zeile([](const char*, std::size_t) {});
}

}  // namespace varnok
