// How the answers of a CH341A stream are taken: in order, each checked for
// its length, and none stored once an acknowledge was missing, however many
// were still on their way.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "adapter/ch341paketfolge.h"

namespace varnok::test {
namespace {

// A read of 100 bytes from 0xA1: its address acknowledge in the first
// packet, then the data over several packets.
struct Lesung {
    std::array<std::uint8_t, 100> ziel{};
    std::vector<Ch341Strom::Paket> pakete;
    Lesung()
    {
        ziel.fill(0x5A);
        Ch341Strom strom;
        strom.adressiere(0xA1);
        strom.empfange(ziel.data(), ziel.size());
        strom.stopp();
        pakete = strom.pakete();
    }
    // The answer the board gives to packet `i`: `quittung` in the
    // acknowledge byte, 0x11 as every data byte.
    UsbAnfrage antwort(std::size_t i, std::uint8_t quittung) const
    {
        UsbAnfrage a;
        for (const auto& platz : pakete[i].antwort)
            a.ein.push_back(platz.ziel ? 0x11 : quittung);
        return a;
    }
};

TEST(Ch341Paketfolge, AcknowledgedAnswersAllLandInOrder)
{
    Lesung l;
    Ch341Paketfolge folge(l.pakete, nullptr);
    UsbAnfrage a;
    while (folge.naechste(a)) {
    }
    for (std::size_t i = 0; i < l.pakete.size(); ++i)
        EXPECT_TRUE(folge.erledigt(l.antwort(i, 0x00))) << i;
    EXPECT_TRUE(folge.quittiert());
    for (const auto b : l.ziel)
        ASSERT_EQ(b, 0x11);
}

TEST(Ch341Paketfolge, AfterAMissingAcknowledgeNothingInFlightIsStored)
{
    Lesung l;
    ASSERT_GT(l.pakete.size(), 2u);
    Ch341Paketfolge folge(l.pakete, nullptr);
    UsbAnfrage a;
    while (folge.naechste(a)) {
    }
    EXPECT_FALSE(folge.erledigt(l.antwort(0, ch341::KeineQuittung)));
    for (std::size_t i = 1; i < l.pakete.size(); ++i)
        EXPECT_FALSE(folge.erledigt(l.antwort(i, 0x00))) << i;
    EXPECT_FALSE(folge.quittiert());
    for (const auto b : l.ziel)
        ASSERT_EQ(b, 0x5A) << "a byte read after the refused address was taken as data";
}

TEST(Ch341Paketfolge, AShortAnswerStillInFlightIsCaughtAfterAMissingAcknowledge)
{
    Lesung l;
    Ch341Paketfolge folge(l.pakete, nullptr);
    UsbAnfrage a;
    while (folge.naechste(a)) {
    }
    folge.erledigt(l.antwort(0, ch341::KeineQuittung));
    UsbAnfrage kurz = l.antwort(1, 0x00);
    kurz.ein.pop_back();
    EXPECT_FALSE(folge.erledigt(kurz));
    std::size_t erhalten = 0;
    std::size_t erwartet = 0;
    EXPECT_TRUE(folge.falscheLaenge(erhalten, erwartet));
    EXPECT_EQ(erhalten + 1, erwartet);
}

}  // namespace
}  // namespace varnok::test
