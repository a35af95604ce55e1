// Finding adapters: what is there, whether this user may open it, and what
// could not be searched; nothing opened on the way.
#include <gtest/gtest.h>

#include <cerrno>

#include "adapter/adaptersuche.h"
#include "doubles/ch341emulator.h"
#include "doubles/hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

// Each test gets a fake system and two boards, at USB bus 1 device 7 and bus 3 device 2, which
// only become visible once the test plugs them into busse.
class AdapterSuche : public ::testing::Test {
protected:
    // Each find as "device | description | fix" (the fix empty where it may be opened).
    Zeilen funde()
    {
        // The memory file path is what the simulator entry reports as "sim:<path>".
        Suche suche{{system, *usb}, "/home/u/eeprom.bin"};
        ergebnis = findeAdapter(suche);
        Zeilen zeilen;
        for (const auto& f : ergebnis.funde) {
            // A find is usable exactly when it carries no fix text; every find is checked for
            // that.
            EXPECT_EQ(f.nutzbar, f.abhilfe.empty()) << f.geraet;
            zeilen.push_back(f.geraet + " | " + f.beschreibung + " | " + f.abhilfe);
        }
        return zeilen;
    }

    KunstUhr uhr;
    FakeSystem system;
    Ch341Board eins{uhr, 1, 7};
    Ch341Board zwei{uhr, 3, 2};
    UsbdevfsBusse busse;  // what a test plugs in before it searches
    std::unique_ptr<Usb> usb = Usb::neu();
    Suchergebnis ergebnis;
};

TEST_F(AdapterSuche, AMachineWithoutAdaptersHasOnlyTheSimulator)
{
    EXPECT_EQ(funde(), Zeilen{"sim:/home/u/eeprom.bin | simuliertes EEPROM | "});
    EXPECT_EQ(ergebnis.hinweise, Zeilen{});
}

TEST_F(AdapterSuche, EveryKindInTurnWithWhetherThisUserMayOpenIt)
{
    // Negative errno values mark nodes this user may not open. /dev/null, /dev/i2c-x and the
    // foreign USB device must not show up, and the i2c adapters are expected in numeric order 0,
    // 7, 10, not text order.
    system.knoten = {{"/dev/parport0", 0},  {"/dev/parport1", -EACCES}, {"/dev/i2c-0", 0},
                     {"/dev/i2c-10", 0},    {"/dev/i2c-7", -EACCES},    {"/dev/null", 0},
                     {"/dev/i2c-x", 0},     {"/dev/bus/usb/001/007", 0}, {"/dev/bus/usb/003/002", -EACCES}};
    system.sysfsDateien = {{"/sys/bus/i2c/devices/i2c-0/name", "SMBus I801 adapter at efa0\n"},
                           {"/sys/bus/i2c/devices/i2c-7/name", "i2c-tiny-usb at bus 001 device 005\n"}};
    // The driver link on 0-0050 gives i2c-0 a fix even though its node opens: address 0x50 there
    // belongs to a kernel driver.
    system.sysfsLinks = {{"/sys/bus/i2c/devices/0-0050/driver", "../../../bus/i2c/drivers/ee1004"}};
    busse.stecke(eins);
    busse.stecke(zwei);
    busse.steckeFremdes(1, 2, 0x046D, 0xC077);

    const Zeilen zeilen = funde();
    ASSERT_EQ(zeilen.size(), 8u);
    EXPECT_EQ(zeilen[0], "parport:/dev/parport0 | Parallelport /dev/parport0 | ");
    // rfind at 0 only checks that the fix text begins this way, so the rest of the advice may
    // vary.
    EXPECT_EQ(zeilen[1].rfind("parport:/dev/parport1 | Parallelport /dev/parport1 | /dev/parport1: Zugriff verweigert. "
                              "Abhilfe: den Benutzer in die Gruppe lp aufnehmen", 0), 0u) << zeilen[1];
    EXPECT_EQ(zeilen[2], "i2c:/dev/i2c-0 | I2C-Adapter des Kernels „SMBus I801 adapter at efa0“ | die Adresse 0x50 "
                         "gehört dem Treiber ee1004, dort sitzt ein EEPROM des Rechners selbst; nicht wählen");
    EXPECT_EQ(zeilen[3].rfind("i2c:/dev/i2c-7 | I2C-Adapter des Kernels „i2c-tiny-usb at bus 001 device 005“ | "
                              "/dev/i2c-7: Zugriff verweigert. Abhilfe: den Benutzer in die Gruppe i2c", 0), 0u)
        << zeilen[3];
    // No sysfs name file exists for i2c-10, so its description carries no name.
    EXPECT_EQ(zeilen[4], "i2c:/dev/i2c-10 | I2C-Adapter des Kernels | ");
    // In the order libusb lists them: the last one sysfs names first.
    EXPECT_EQ(zeilen[5].rfind("ch341:3-2 | CH341A-Programmer an USB, Bus 3, Gerät 2 | /dev/bus/usb/003/002: Zugriff "
                              "verweigert. Abhilfe: die udev-Regel 60-varnok-ch341.rules", 0), 0u) << zeilen[5];
    EXPECT_EQ(zeilen[6], "ch341:1-7 | CH341A-Programmer an USB, Bus 1, Gerät 7 | ");
    EXPECT_EQ(zeilen[7].rfind("sim:", 0), 0u);
    EXPECT_EQ(ergebnis.hinweise, Zeilen{});

    // Nothing is opened to find them.
    EXPECT_EQ(system.offen(), 0);
    // Neither board may be claimed, and no logged system call may begin with "open".
    EXPECT_FALSE(busse.anschluss(eins).belegt || busse.anschluss(zwei).belegt);
    for (const auto& zeile : system.protokoll)
        EXPECT_NE(zeile.rfind("open", 0), 0u) << zeile;
}

struct HinweisFall {
    const char* name;
    void (*richte)(FakeSystem& system);
    const char* hinweis;
};

// The same fixture, with one extra sysfs entry per case added before the search.
class AdapterSucheHinweis : public AdapterSuche, public ::testing::WithParamInterface<HinweisFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, AdapterSucheHinweis,
    ::testing::Values(
        HinweisFall{"PpdevFehlt",
                    [](FakeSystem& s) { s.sysfsLinks["/sys/class/parport/parport0"] = "x"; },
                    "Der Kernel kennt einen Parallelport, aber /dev/parportN fehlt: sudo modprobe ppdev"},
        HinweisFall{"I2cDevFehlt",
                    [](FakeSystem& s) { s.sysfsDateien["/sys/bus/i2c/devices/i2c-3/name"] = "x"; },
                    "Der Kernel hat I2C-Adapter, aber /dev/i2c-N fehlt: sudo modprobe i2c-dev"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(AdapterSucheHinweis, WhatCouldNotBeSearchedOrIsMissingIsSaid)
{
    // Each case mimics a kernel that knows the hardware but has no /dev node for it; the search
    // then lists only the simulator and gives exactly that one hint.
    GetParam().richte(system);
    EXPECT_EQ(funde().size(), 1u) << "only the simulator";
    EXPECT_EQ(ergebnis.hinweise, Zeilen{GetParam().hinweis});
}

}  // namespace
}  // namespace varnok::test
