#pragma once

#include <string>

#include "fehler/fehler.h"

namespace varnok {

// A bus command that failed; what() is the message for the user (UTF-8).
class BusFehler : public Fehler {
public:
    using Fehler::Fehler;
};

inline const char* const KeineAntwort = "EEPROM antwortet nicht!";
inline const char* const KeinAdapter = "Adapter nicht gefunden oder Bus blockiert!";
inline const char* const AdapterZuKurz = "Der Adapter nimmt nicht einmal ein einzelnes Byte je Nachricht an!";

}  // namespace varnok
