/*
 * Opens device texts through Geraet::oeffne on the fake kernel and checks each refusal: one call's
 * results are preset, and the message must name the device, the reason and a fix, with nothing
 * left open. Then it checks the table of device kinds: parsing each form back to its own row,
 * listing, one opener per row, a single default, and messages for text that fits no row.
 */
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

// `aufruf` names the fake call whose results `ergebnisse` sets, taken in turn; `imText` and
// `nichtImText` are fragments the message must and must not hold.
struct OeffnenFall {
    const char* name;
    const char* device;
    const char* aufruf;
    std::vector<int> ergebnisse;
    std::vector<const char*> imText;      // besides the device itself
    std::vector<const char*> nichtImText = {};
};

// Refused at open the node or its driver may be missing; refused at claim
// the node is there, so loading the module would not help.
constexpr const char* Modul = "sudo modprobe ppdev";
// Gruppe is the suggested way out for EACCES and EPERM, and Beenden for EBUSY, both at open and at
// claim.
constexpr const char* Gruppe = "den Benutzer in die Gruppe lp aufnehmen (sudo usermod -aG lp $USER, danach neu anmelden)";
constexpr const char* Beenden = "das Programm beenden, das das Gerät gerade benutzt";

class GeraetOeffnen : public ::testing::TestWithParam<OeffnenFall> {};

// Claim cases give two results because each claim is tried twice. ENODEV and ENXIO at claim must
// not suggest modprobe, and the ioport cases fail in ioperm and point to the parport form instead.
INSTANTIATE_TEST_SUITE_P(
    Faelle, GeraetOeffnen,
    ::testing::Values(
        OeffnenFall{"ParportFehlt", "parport:/dev/parport0", "open", {-ENOENT},
                    {"nicht öffnen: Datei oder Verzeichnis nicht gefunden", Modul, "--device"}},
        OeffnenFall{"ParportOhneTreiber", "parport:/dev/parport0", "open", {-ENODEV},
                    {"nicht öffnen: Gerät nicht vorhanden", Modul, "--device"}},
        OeffnenFall{"ParportOhneAnschluss", "parport:/dev/parport0", "open", {-ENXIO},
                    {"nicht öffnen: Gerät oder Adresse nicht vorhanden", Modul, "--device"}},
        // The whole sentence once: the fix with its group filled in, then the way out.
        OeffnenFall{"ParportOhneRecht", "parport:/dev/parport0", "open", {-EACCES},
                    {"Gerät parport:/dev/parport0 lässt sich nicht öffnen: Zugriff verweigert. Abhilfe: den Benutzer "
                     "in die Gruppe lp aufnehmen (sudo usermod -aG lp $USER, danach neu anmelden) oder mit "
                     "--device ein anderes Gerät nennen."}},
        OeffnenFall{"ParportNichtErlaubt", "parport:/dev/parport0", "open", {-EPERM},
                    {"nicht öffnen: Operation nicht erlaubt", Gruppe, "--device"}},
        OeffnenFall{"ParportBelegtBeimOeffnen", "parport:/dev/parport1", "open", {-EBUSY},
                    {"nicht öffnen: Gerät oder Ressource belegt", Beenden, "--device"}},
        // Each claim is refused exclusively and then shared as well.
        OeffnenFall{"ParportBelegtBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-EBUSY, -EBUSY},
                    {"nicht belegen: Gerät oder Ressource belegt", Beenden, "--device"}},
        OeffnenFall{"ParportOhneRechtBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-EACCES, -EACCES},
                    {"nicht belegen: Zugriff verweigert", Gruppe, "--device"}},
        OeffnenFall{"ParportNichtErlaubtBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-EPERM, -EPERM},
                    {"nicht belegen: Operation nicht erlaubt", Gruppe, "--device"}},
        OeffnenFall{"ParportOhneTreiberBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-ENODEV, -ENODEV},
                    {"nicht belegen: Gerät nicht vorhanden", "--device"}, {"modprobe"}},
        OeffnenFall{"ParportOhneAnschlussBeimBelegen", "parport:/dev/parport0", "PPCLAIM", {-ENXIO, -ENXIO},
                    {"nicht belegen: Gerät oder Adresse nicht vorhanden", "--device"}, {"modprobe"}},
        OeffnenFall{"I2cFehlt", "i2c:/dev/i2c-7", "open", {-ENOENT}, {"sudo modprobe i2c-dev", "--device"}},
        OeffnenFall{"I2cOhneRecht", "i2c:/dev/i2c-1", "open", {-EACCES},
                    {"Zugriff verweigert", "Gruppe i2c", "usermod -aG i2c", "--device"}},
        OeffnenFall{"IoportOhneRecht", "ioport:0x378", "ioperm", {-EPERM},
                    {"root", "CAP_SYS_RAWIO", "parport:/dev/parport0"}},
        OeffnenFall{"IoportOhneKernelzugriff", "ioport:0x278", "ioperm", {-ENOSYS}, {"x86", "parport:/dev/parport0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(GeraetOeffnen, RefusalNamesDeviceReasonAndFixAndLeavesNothingOpen)
{
    const auto& f = GetParam();
    FakeSystem system;
    KunstUhr uhr;
    // Only the named call gets preset results; every other call in the fake keeps its normal
    // behaviour.
    system.antworten[f.aufruf].assign(f.ergebnisse.begin(), f.ergebnisse.end());

    try {
        oeffne(f.device, system, uhr);
        FAIL() << "opened despite the failure";
    } catch (const GeraeteFehler& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(f.device), std::string::npos) << text;
        // rfind at 0 checks that the error's device place begins with the text exactly as given.
        EXPECT_EQ(e.ort().geraet.rfind(f.device, 0), 0u) << "the error keeps the device it names: " << e.ort().geraet;
        for (const char* teil : f.imText)
            EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
        for (const char* teil : f.nichtImText)
            EXPECT_EQ(text.find(teil), std::string::npos) << "\"" << teil << "\" in: " << text;
    }
    // Even when the refusal comes at claim, after the node was opened, no descriptor may stay
    // open.
    EXPECT_EQ(system.offen(), 0);
}

// A form must come back as the same row by address and the same text, and the list must show it as
// "form (description)".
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
        // Exactly one of the two openers is set. A row with its own clock settings must also open
        // a master, and exactly one row is the default, whose text parses back unchanged.
        EXPECT_NE(art.oeffneLeitungen == nullptr, art.oeffneMaster == nullptr) << art.name;
        EXPECT_TRUE(!art.takte || art.oeffneMaster) << art.name << ": the software master has its own clocks";
        vorgaben += art.vorgabe != nullptr;
    }
    EXPECT_EQ(vorgaben, 1);
    EXPECT_EQ(Geraeteangabe::lies(standardGeraet()).text(), standardGeraet());
}

TEST(Geraetearten, TextThatFitsNoRowNamesEveryForm)
{
    // No port part, an unknown kind, an empty or malformed part, and a port above 0xFFFF; each
    // message lists every form.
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
        // A trace file asked for on a kernel I2C master is refused with a hint to --trace before
        // the fake logs any call.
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
