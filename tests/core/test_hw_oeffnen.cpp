#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "doubles/hw_fakesystem.h"
#include "geraet/geraet.h"
#include "doubles/kunstuhr.h"

namespace varnok::test {
namespace {

// Opens what --device names, on the fake kernel, the way the program would.
void oeffne(const std::string& device, FakeSystem& system, KunstUhr& uhr)
{
    Geraet::oeffne(Geraeteangabe::lies(device), {}, std::make_unique<KunstUhr>(uhr), system);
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
        EXPECT_EQ(e.ort().geraet.rfind(f.device, 0), 0u) << "the error keeps the device it names: " << e.ort().geraet;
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
        Geraet::oeffne(Geraeteangabe::lies("parport:/dev/parport0"), {}, std::make_unique<KunstUhr>(), system);
        FAIL();
    } catch (const GeraeteFehler& e) {
        EXPECT_EQ(std::string(e.what()).find("modprobe"), std::string::npos) << e.what();
    }
}

TEST(Geraetearten, EveryFormParsesToItsOwnRowAndEveryRowIsListed)
{
    const std::string liste = geraeteartenListe();
    for (const Geraeteart& art : geraetearten()) {
        const auto angabe = Geraeteangabe::lies(art.form);
        EXPECT_EQ(angabe.art, &art) << art.form;
        EXPECT_EQ(angabe.text(), art.form);
        EXPECT_NE(liste.find(std::string(art.form) + " (" + art.beschreibung + ")"), std::string::npos) << liste;
    }
}

TEST(Geraetearten, EveryRowOpensEitherTwoLinesOrAMasterAndOneIsTheDefault)
{
    int vorgaben = 0;
    for (const Geraeteart& art : geraetearten()) {
        EXPECT_NE(art.oeffneLeitungen == nullptr, art.oeffneMaster == nullptr) << art.name;
        EXPECT_TRUE(!art.takte || art.oeffneMaster) << art.name << ": the software master has its own clocks";
        vorgaben += art.vorgabe != nullptr;
    }
    EXPECT_EQ(vorgaben, 1);
    EXPECT_EQ(Geraeteangabe::lies(standardGeraet()).text(), standardGeraet());
}

TEST(Geraetearten, TextThatFitsNoRowNamesEveryForm)
{
    const char* faelle[] = {"usb:1", "sim", "sim:", "none:x", "ioport:0x10000", "parport"};
    for (const char* text : faelle) {
        try {
            Geraeteangabe::lies(text);
            ADD_FAILURE() << text;
        } catch (const GeraeteFehler& e) {
            const std::string meldung = e.what();
            for (const Geraeteart& art : geraetearten())
                EXPECT_NE(meldung.find(art.form), std::string::npos) << meldung;
        }
    }
}

TEST(Geraetearten, TraceOnlyWhereTheProgramDrivesTheLines)
{
    FakeSystem system;
    try {
        Geraet::oeffne(Geraeteangabe::lies("i2c:/dev/i2c-1"), {QStringLiteral("x.vcd"), {}}, std::make_unique<KunstUhr>(),
                       system);
        FAIL();
    } catch (const GeraeteFehler& e) {
        EXPECT_NE(std::string(e.what()).find("--trace"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(system.protokoll.empty()) << "refused before anything is opened";
}

}  // namespace
}  // namespace varnok::test
