#pragma once

#include <map>
#include <type_traits>
#include <typeindex>

namespace varnok {

// Everything outside the program the adapters reach (the kernel's calls and
// files, USB, a vendor library), one service per type. A backend asks for
// its own with dienst<T>(); where none was put in, that is T::echt(), the
// running system's. Tests put fakes in. Holds references, owns nothing.
class Hardwarezugang {
public:
    Hardwarezugang() = default;
    // Hardwarezugang{system, usb}: each fake stands in for the service its
    // echt() returns, so a fake derived from Systemaufrufe is found as one.
    template <typename... Dienste,
              typename = std::enable_if_t<(sizeof...(Dienste) > 0) &&
                                          !(std::is_same_v<std::decay_t<Dienste>, Hardwarezugang> || ...)>>
    Hardwarezugang(Dienste&... dienste)  // NOLINT: {system, usb} reads as the list it is
    {
        (setze(dienste), ...);
    }

    static Hardwarezugang echt() { return {}; }

    template <typename T>
    Hardwarezugang& setze(T& dienst)
    {
        dienste_[typeid(Dienstart<T>)] = static_cast<Dienstart<T>*>(&dienst);
        return *this;
    }

    template <typename T>
    T& dienst() const
    {
        static_assert(std::is_same_v<T, Dienstart<T>>, "ask for the service, not a fake of it");
        const auto it = dienste_.find(typeid(T));
        return it != dienste_.end() ? *static_cast<T*>(it->second) : T::echt();
    }

private:
    // The service a fake stands in for: what its echt() returns.
    template <typename T>
    using Dienstart = std::remove_reference_t<decltype(T::echt())>;

    std::map<std::type_index, void*> dienste_;
};

}  // namespace varnok
