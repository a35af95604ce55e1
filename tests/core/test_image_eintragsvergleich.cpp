// Device and list compared entry by entry, and the lines that show it.
#include "image/eintragsvergleich.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "image/eintrag.h"
#include "doubles/testdateischicht.h"

namespace varnok {
namespace {

using Zeile = std::optional<std::string>;

// An image of the entries "DB00k / Relais k" for k < n.
std::unique_ptr<Puffer> liste(int n)
{
    // Starting from a cleared image leaves the slot after the last entry holding the end mark.
    auto p = std::make_unique<Puffer>(test::geleert());
    for (int k = 0; k < n; ++k)
        kodiereSatz(*p, k, normalisiereKennung("DB00" + std::to_string(k)),
                    normalisiereBeschreibung("Relais " + std::to_string(k)));
    return p;
}

std::string zeile(int k)
{
    return eintragsZeile(normalisiereKennung("DB00" + std::to_string(k)),
                         normalisiereBeschreibung("Relais " + std::to_string(k)));
}

TEST(Eintragsvergleich, FindsTheEntriesThatDifferAndThoseOnOneSideOnly)
{
    struct Fall {
        const char* name;
        std::function<void(Puffer&)> geraet;
        int listenEintraege;
        std::vector<Eintragsunterschied> erwartet;
    };
    const std::string anders = eintragsZeile(normalisiereKennung("DB001"), normalisiereBeschreibung("Relais x"));
    // Entry numbers count from 1, so slots 2 and 3 are entries 3 and 4, and a side that lacks an
    // entry is an empty optional.
    const Fall faelle[] = {
        {"the same", [](Puffer& g) { g = *liste(3); }, 3, {}},
        {"one entry changed",
         [](Puffer& g) {
             g = *liste(3);
             // Slot 1 starts at 26 and its description at 26 + 6; byte 7 of "Relais 1" is the 1,
             // so the device reads "Relais x".
             g[26 + 6 + 7] = 'x';
         },
         3,
         {{2, anders, zeile(1), {}}}},
        {"list longer", [](Puffer& g) { g = *liste(2); }, 4, {{3, Zeile(), zeile(2), {}}, {4, Zeile(), zeile(3), {}}}},
        {"list shorter", [](Puffer& g) { g = *liste(3); }, 2, {{3, zeile(2), Zeile(), {}}}},
        {"both empty", [](Puffer& g) { g = *liste(0); }, 0, {}},
        // Identifier spaces are stored as 0x00; a space byte shows the same but is not the same.
        {"a space byte where 0x00 belongs",
         [](Puffer& g) {
             g = *liste(1);
             // Byte 5 is the last identifier byte of slot 0, stored as 0x00 after "DB000"; a space
             // there shows the same line, so only the hidden byte at address 5 tells the two
             // apart.
             g[5] = ' ';
         },
         1,
         {{1, zeile(0), zeile(0), Eintragsunterschied::Byte{5, ' ', 0}}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case fills the device image itself before the comparison.
        auto geraet = std::make_unique<Puffer>();
        fall.geraet(*geraet);
        const auto unterschiede = vergleicheEintraege(*geraet, *liste(fall.listenEintraege));
        ASSERT_EQ(unterschiede.size(), fall.erwartet.size());
        for (std::size_t i = 0; i < unterschiede.size(); ++i) {
            EXPECT_EQ(unterschiede[i].nummer, fall.erwartet[i].nummer);
            EXPECT_EQ(unterschiede[i].geraet, fall.erwartet[i].geraet);
            EXPECT_EQ(unterschiede[i].liste, fall.erwartet[i].liste);
            const auto& v = unterschiede[i].verborgen;
            const auto& erwartet = fall.erwartet[i].verborgen;
            ASSERT_EQ(v.has_value(), erwartet.has_value());
            if (v) {
                EXPECT_EQ(v->adresse, erwartet->adresse);
                EXPECT_EQ(v->geraet, erwartet->geraet);
                EXPECT_EQ(v->liste, erwartet->liste);
            }
        }
    }
}

TEST(Eintragsvergleich, AnErasedDeviceHoldsEveryEntryItsBytesMake)
{
    // No end mark: 1,261 entries of 0xFF, the last reaching into the cleared slack.
    auto geraet = std::make_unique<Puffer>(test::geleert());
    std::fill(geraet->begin(), geraet->begin() + EepromGroesse, 0xFF);
    // The list holds two entries, so every further device entry has no list counterpart.
    const auto unterschiede = vergleicheEintraege(*geraet, *liste(2));
    ASSERT_EQ(unterschiede.size(), 1261u);
    EXPECT_EQ(unterschiede[0].liste, zeile(0));
    EXPECT_EQ(unterschiede[0].geraet, std::string(6, '\xff') + " / " + std::string(20, '\xff'));
    // Slot 2 is past the list's end, so entry 3 exists only on the device.
    EXPECT_EQ(unterschiede[2].liste, std::nullopt);
    // Numbering from 1 makes the last of the 1261 entries number 1261.
    EXPECT_EQ(unterschiede.back().nummer, 1261);
}

TEST(Eintragsvergleich, LinesNameTheEntryAndShowBothSidesInUtf8)
{
    // The identifier and description hold Windows-1252 bytes for Ä and ü; the expected lines show
    // them as UTF-8.
    const std::string ae = "DB0\xc4  / M\xfchle               ";
    struct Fall {
        Eintragsunterschied u;
        const char* erwartet;
    };
    // The hidden byte at address 31 is byte 5 of slot 1, shown with both values in hex.
    const Fall faelle[] = {
        {{3, ae, zeile(1), {}},
         "Eintrag 3: EEPROM \"DB0Ä  / Mühle               \", Liste \"DB001  / Relais 1            \""},
        {{12, ae, Zeile(), {}}, "Eintrag 12: nur im EEPROM \"DB0Ä  / Mühle               \""},
        {{1, Zeile(), zeile(0), {}}, "Eintrag 1: nur in der Liste \"DB000  / Relais 0            \""},
        {{2, zeile(1), zeile(1), Eintragsunterschied::Byte{31, ' ', 0}},
         "Eintrag 2: EEPROM \"DB001  / Relais 1            \", Liste \"DB001  / Relais 1            \" "
         "(Adresse 31: EEPROM 0x20, Liste 0x00)"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(unterschiedsZeile(fall.u), fall.erwartet);
    // A count of one takes the singular, any other count the plural.
    EXPECT_EQ(verschiedenText(0), "EEPROM und Liste stimmen überein");
    EXPECT_EQ(verschiedenText(1), "1 Eintrag verschieden");
    EXPECT_EQ(verschiedenText(1261), "1261 Einträge verschieden");
}

}  // namespace
}  // namespace varnok
