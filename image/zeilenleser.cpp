#include "image/zeilenleser.h"

#include <cstring>

namespace varnok {

namespace {

constexpr std::size_t BlockGroesse = 64 * 1024;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = 0x1A;

// Counts the line ends as zerlegeInZeilen splits at them: CR, LF, and CR LF
// once, also where a block ends between the two.
class Zeilenenden {
public:
    explicit Zeilenenden(std::size_t hoechstens) : hoechstens_(hoechstens) {}

    // How many of the `n` bytes belong to the lines up to and including the
    // line end past the most allowed; npos when that end is not among them.
    std::size_t zaehle(const char* daten, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const bool ende = daten[i] == CR || (daten[i] == LF && vorher_ != CR);
            vorher_ = daten[i];
            if (ende && ++anzahl_ > hoechstens_)
                return i + 1;
        }
        return std::string::npos;
    }

private:
    std::size_t hoechstens_;
    std::size_t anzahl_ = 0;
    char vorher_ = 0;
};

}  // namespace

Eingabe liesEingabe(Lesequelle& quelle, std::size_t grenze, std::size_t hoechstensZeilen)
{
    Eingabe eingabe;
    Zeilenenden enden(hoechstensZeilen);
    std::vector<char> block(BlockGroesse);
    for (;;) {
        const std::size_t n = quelle.lies(block.data(), block.size());
        if (n == 0)
            return eingabe;
        const auto* ende = static_cast<const char*>(std::memchr(block.data(), CtrlZ, n));
        std::size_t nutzbar = ende ? static_cast<std::size_t>(ende - block.data()) : n;
        const std::size_t schnitt = enden.zaehle(block.data(), nutzbar);
        if (schnitt != std::string::npos)
            nutzbar = schnitt;
        if (eingabe.inhalt.size() + nutzbar > grenze) {
            eingabe.inhalt.clear();
            eingabe.zuGross = true;
            return eingabe;
        }
        eingabe.inhalt.append(block.data(), nutzbar);
        if (schnitt != std::string::npos) {
            eingabe.zuGross = true;
            return eingabe;
        }
        if (ende)
            return eingabe;
    }
}

std::vector<std::string> zerlegeInZeilen(std::string_view text, std::size_t hoechstens)
{
    std::vector<std::string> zeilen;
    std::size_t pos = 0;
    while (pos < text.size() && zeilen.size() < hoechstens) {
        const std::size_t ende = text.find_first_of("\r\n", pos);
        if (ende == std::string_view::npos) {
            zeilen.emplace_back(text.substr(pos));
            break;
        }
        zeilen.emplace_back(text.substr(pos, ende - pos));
        pos = ende + 1;
        if (text[ende] == CR && pos < text.size() && text[pos] == LF)
            ++pos;
    }
    return zeilen;
}

}  // namespace varnok
