#pragma once

#include <string>

namespace varnok {

// Why a system call failed, in German words for the user (the system's own
// texts are English): "Zugriff verweigert", "ist ein Ordner", as the table
// of system errors (fehlertabelle.h) has it. Takes errno or -errno; a number
// the table does not know is named with its symbol, "Systemfehler EADV
// (Nr. 68)", never by the bare number alone.
std::string systemfehlerText(int fehlerNr);

}  // namespace varnok
