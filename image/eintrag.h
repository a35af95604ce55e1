#pragma once

#include "image/puffer.h"

#include <string>
#include <string_view>

namespace varnok {

constexpr int KennungLaenge = 6;
constexpr int BeschreibungLaenge = 20;
constexpr int ZeilenLaenge = 29;  // Kennung, " / ", Beschreibung
inline constexpr std::string_view Trenner = " / ";
// A record slot whose identifier reads like this ends the list.
inline constexpr std::string_view Endesatz = "######";

// Text is bytes (Windows ANSI) throughout; nothing here converts code pages.

// Padded with spaces or cut to 6; only 'a'..'z' become upper-case.
std::string normalisiereKennung(std::string_view t);
// Padded with spaces or cut to 20; case unchanged.
std::string normalisiereBeschreibung(std::string_view t);

// Writes record k (26 bytes at 26*k). Expects normalised fields; a space of
// the identifier is stored as 0x00. Throws std::out_of_range when the record
// would not fit the image.
void kodiereSatz(Puffer& puffer, int k, std::string_view kennung, std::string_view beschreibung);

// The line the list shows: kennung + " / " + beschreibung (29 bytes when
// both are normalised).
std::string eintragsZeile(std::string_view kennung, std::string_view beschreibung);

}  // namespace varnok
