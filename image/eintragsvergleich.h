#pragma once

#include "image/puffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

// One entry in which the device and a list differ, numbered from 1 like the
// list's lines.
struct Eintragsunterschied {
    int nummer = 0;
    std::optional<std::string> geraet;  // the device's entry line; none when only the list has it
    std::optional<std::string> liste;   // the list's entry line; none when only the device has it
    // Where both lines read the same (a stored 0x00 shows as a space): the
    // first address at which the records differ, and each side's byte there.
    struct Byte {
        int adresse;
        std::uint8_t geraet;
        std::uint8_t liste;
    };
    std::optional<Byte> verborgen;
};

// Entry by entry, each image read up to its own end mark. Entries both hold
// compare by their record's bytes, so a difference the entry lines hide
// (a stored 0x00 against a space) still counts.
std::vector<Eintragsunterschied> vergleicheEintraege(const Puffer& geraet, const Puffer& liste);

// One line for the user (UTF-8):
// Eintrag 3: EEPROM "DB002  / Relais 2  ...", Liste "DB002  / Relais zwei ..."
// and, where the two read the same, " (Adresse 57: EEPROM 0x20, Liste 0x00)".
std::string unterschiedsZeile(const Eintragsunterschied& unterschied);

// The closing count: "1 Eintrag verschieden", "n Einträge verschieden", or
// that device and list agree.
std::string verschiedenText(std::size_t anzahl);

}  // namespace varnok
