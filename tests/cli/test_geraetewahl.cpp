// Which device a program takes when --device does not name one.
#include <gtest/gtest.h>

#include "geraetewahl/geraetewahl.h"

namespace {

// One case: the names of the devices found, the remembered name ("" when none) and the name the
// choice must give.
struct WahlFall {
    const char* name;
    std::vector<const char*> funde;
    const char* gemerkt;
    const char* gewaehlt;
};

class OhneAngabe : public ::testing::TestWithParam<WahlFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, OhneAngabe,
    ::testing::Values(
        WahlFall{"GemerktUndDa", {"ch341:1-7", "sim:/s.bin"}, "sim:/s.bin", "sim:/s.bin"},
        WahlFall{"EinCh341", {"parport:/dev/parport0", "ch341:1-7", "sim:/s.bin"}, "", "ch341:1-7"},
        WahlFall{"GemerktNeuEingesteckt", {"ch341:1-8", "sim:/s.bin"}, "ch341:1-7", "ch341:1-8"},
        WahlFall{"ZweiCh341", {"ch341:1-7", "ch341:2-3", "sim:/s.bin"}, "", "parport:/dev/parport0"},
        WahlFall{"GemerktFehlt", {"ch341:1-7", "ch341:2-3"}, "ch341:3-3", "ch341:3-3"},
        // a PC's SMBus holds the memory modules' EEPROMs
        WahlFall{"NieEinI2cAdapterVonSelbst", {"i2c:/dev/i2c-0", "sim:/s.bin"}, "", "parport:/dev/parport0"},
        WahlFall{"GemerkterI2cAdapter", {"i2c:/dev/i2c-5", "ch341:1-7"}, "i2c:/dev/i2c-5", "i2c:/dev/i2c-5"},
        WahlFall{"GemerkterSimulatorAndereDatei", {"ch341:1-7", "sim:/s.bin"}, "sim:/t.bin", "sim:/t.bin"},
        WahlFall{"GemerktUnverstaendlich", {"sim:/s.bin"}, "com1", "parport:/dev/parport0"},
        WahlFall{"Nichts", {}, "", "parport:/dev/parport0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Across the cases, a remembered name that parses is taken even when it was not found, unless
// exactly one ch341 is present; an unparsable one is ignored. Otherwise a single ch341 wins, and
// in every other case parport0 is taken.
TEST_P(OhneAngabe, RememberedThenASingleCh341ThenTheParallelPort)
{
    const auto& f = GetParam();
    std::vector<varnok::Fund> funde;
    // Every Fund gets the same values after its name, so only the names and the remembered value
    // vary.
    for (const char* g : f.funde)
        funde.push_back({g, "", true, {}});
    EXPECT_EQ(Geraetewahl::ohneAngabe(funde, f.gemerkt), f.gewaehlt);
}

}  // namespace
