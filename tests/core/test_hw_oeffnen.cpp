#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "hw_fakesystem.h"
#include "i2c/hardware.h"
#include "i2c/uhr.h"

namespace varnok::test {
namespace {

// Opens what --device names, on the fake kernel, the way the program would.
void oeffne(const std::string& device, FakeSystem& system, KunstUhr& uhr)
{
    const auto angabe = Geraeteangabe::lies(device);
    if (angabe.art == Geraeteangabe::Art::I2cDev)
        oeffneI2cAdapter(angabe, uhr, system);
    else
        oeffneParallelport(angabe, system);
}

struct OeffnenFall {
    const char* name;
    const char* device;
    const char* aufruf;
    std::vector<int> ergebnisse;
    std::vector<const char*> imText;  // besides the device itself
};

class GeraetOeffnen : public ::testing::TestWithParam<OeffnenFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, GeraetOeffnen,
    ::testing::Values(
        OeffnenFall{"ParportFehlt", "parport:/dev/parport0", "open", {-ENOENT},
                    {"nicht öffnen", "nicht gefunden", "sudo modprobe ppdev", "--device"}},
        OeffnenFall{"ParportOhneRecht", "parport:/dev/parport0", "open", {-EACCES},
                    {"Zugriff verweigert", "Gruppe lp", "usermod -aG lp", "--device"}},
        OeffnenFall{"ParportBelegtBeimOeffnen", "parport:/dev/parport1", "open", {-EBUSY},
                    {"belegt", "Programm beenden", "--device"}},
        // refused exclusively and then shared as well
        OeffnenFall{"ParportBelegtBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-EBUSY, -EBUSY},
                    {"nicht belegen", "belegt", "--device"}},
        OeffnenFall{"I2cFehlt", "i2c:/dev/i2c-7", "open", {-ENOENT}, {"sudo modprobe i2c-dev", "--device"}},
        OeffnenFall{"I2cOhneRecht", "i2c:/dev/i2c-1", "open", {-EACCES},
                    {"Zugriff verweigert", "Gruppe i2c", "--device"}},
        OeffnenFall{"IoportOhneRecht", "ioport:0x378", "ioperm", {-EPERM},
                    {"root", "CAP_SYS_RAWIO", "parport:/dev/parport0"}},
        OeffnenFall{"IoportOhneKernelzugriff", "ioport:0x278", "ioperm", {-ENOSYS}, {"x86", "parport:/dev/parport0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(GeraetOeffnen, RefusalNamesDeviceReasonAndFixAndLeavesNothingOpen)
{
    const auto& f = GetParam();
    FakeSystem system;
    KunstUhr uhr;
    system.antworten[f.aufruf].assign(f.ergebnisse.begin(), f.ergebnisse.end());

    try {
        oeffne(f.device, system, uhr);
        FAIL() << "opened despite the failure";
    } catch (const GeraeteFehler& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(f.device), std::string::npos) << text;
        for (const char* teil : f.imText)
            EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
    }
    EXPECT_EQ(system.offen(), 0);
}

TEST(GeraetBelegen, ClaimFailureDoesNotSuggestLoadingTheModule)
{
    // The node opened, so the driver is there; ENXIO means something else here.
    FakeSystem system;
    system.sonst["PPCLAIM"] = -ENXIO;
    try {
        oeffneParallelport(Geraeteangabe::lies("parport:/dev/parport0"), system);
        FAIL();
    } catch (const GeraeteFehler& e) {
        EXPECT_EQ(std::string(e.what()).find("modprobe"), std::string::npos) << e.what();
    }
}

TEST(GeraetOeffnenArt, SimulatorOrEmptyBusIsNoHardware)
{
    FakeSystem system;
    KunstUhr uhr;
    EXPECT_THROW(oeffneParallelport(Geraeteangabe::lies("none"), system), GeraeteFehler);
    EXPECT_THROW(oeffneI2cAdapter(Geraeteangabe::lies("parport:/dev/parport0"), uhr, system), GeraeteFehler);
    EXPECT_TRUE(system.protokoll.empty());
}

}  // namespace
}  // namespace varnok::test
