#pragma once

#include "datei/dateischicht.h"
#include "image/kodierung.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// The status line after a save.
inline const char* const DateiGespeichert = "Datei gespeichert";

// Appends ".csv" unless the exact, case-sensitive text ".csv" stands anywhere
// in the name, folders included: "liste" -> "liste.csv", "liste.CSV" ->
// "liste.CSV.csv", "/daten.csv/liste" unchanged.
std::string speicherName(std::string_view gewaehlt);

// One entry line as a file line (without line end). A 29-byte line is split
// at its " / " after the identifier, so a '/' in the identifier and its
// leading spaces survive: the identifier is written whole (nothing when it is
// all spaces), then ';', then the description without its trailing spaces
// (other bytes are kept). "DB0XY  / Nordhafen           " -> "DB0XY ;Nordhafen".
// Any other line: trimmed of bytes 0 to 32 at both ends, its first '/' and
// the byte on each side of it become ';'; with no '/' at all the line becomes
// ';' + the trimmed text, so the file still loads.
std::string dateiZeile(std::string_view eintragsZeile);

// The whole file: each line CR LF terminated; the entry lines' Windows-1252
// bytes as they are, or as UTF-8 (without byte-order mark) for a list that
// came from a UTF-8 file, and for a list whose Windows-1252 bytes would load
// as UTF-8 ("GrÃ¼n", bytes that are valid UTF-8): so the file always loads
// back to the same list.
std::string dateiInhalt(const std::vector<std::string>& eintragsZeilen, Kodierung kodierung = Kodierung::Ansi);

// The name a save of `gewaehlt` writes: speicherName(gewaehlt), or
// `gewaehlt` itself where that is a FIFO or a device, which is written into
// as it is, or where it ends in a folder, which is refused.
std::string speicherZiel(Dateischicht& dateischicht, std::string_view gewaehlt);

// Writes the list under speicherZiel(gewaehlt), replacing any file of that
// name in one step, and returns the name used. Throws IoFehler; the old file
// is then untouched. A name that ends in a folder ("sub/") is refused.
std::string speichereRelaisliste(Dateischicht& dateischicht, std::string_view gewaehlt,
                                 const std::vector<std::string>& eintragsZeilen,
                                 Kodierung kodierung = Kodierung::Ansi);

}  // namespace varnok
