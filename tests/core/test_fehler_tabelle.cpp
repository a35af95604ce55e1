#include "fehler/fehlertabelle.h"

#include <gtest/gtest.h>

#include <string>

namespace varnok {

namespace {

// What each row puts into a message reads right there: the messages add
// their own full stop, a fix has its module and group filled in, and a code
// of its own is one the display has a text for (or a failed read or write),
// not a number that means something else there.
TEST(Fehlertabelle, EveryRowReadsRightInTheMessage)
{
    for (const Fehlerzeile& z : fehlerzeilen()) {
        const std::string grund = z.grund;
        ASSERT_FALSE(grund.empty()) << z.nr;
        EXPECT_NE(grund.back(), '.') << z.nr;
        if (z.ioCode != 0) {
            EXPECT_TRUE(anzeigetext(z.ioCode) || z.ioCode == IoLesefehler || z.ioCode == IoSchreibfehler) << z.nr;
        }
        for (const bool geoeffnet : {false, true})
            EXPECT_EQ(abhilfeText(z.nr, geoeffnet, "M", "G").find('{'), std::string::npos) << z.nr;
    }
}

}  // namespace
}  // namespace varnok
