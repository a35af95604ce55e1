/*
 * Tests PpdevPort against a FakeSystem that records each system call as a protocol line and can be
 * told what an ioctl answers. The tests cover how the port opens and claims /dev/parport0, which
 * bus addresses become which ppdev ioctls, and how a failing ioctl becomes a BusFehler. They also
 * check that a BitStapel bit-banging the I2C bus through the port drives the data register. The
 * fixture opens the port on demand and can mark a place in the protocol, so a test compares only
 * the calls made after that mark.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "doubles/hw_fakesystem.h"
#include "eeprom/eeprom.h"
#include "bus/busfehler.h"
#include "adapter/geraetefehler.h"
#include "bus/i2c.h"
#include "adapter/ppdevport.h"
#include "adapter/parallelport.h"
#include "bitstapel.h"
#include "doubles/kunstuhr.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

class Ppdev : public ::testing::Test {
protected:
    void oeffne() { port = std::make_unique<PpdevPort>(system, "/dev/parport0"); }
    // Returns the protocol from the index saved by merkeOffen; with offen still 0 this is the
    // whole protocol.
    Zeilen seitOeffnen() const { return Zeilen(system.protokoll.begin() + offen, system.protokoll.end()); }
    void merkeOffen() { offen = static_cast<long>(system.protokoll.size()); }

    FakeSystem system;
    std::unique_ptr<PpdevPort> port;
    // Protocol index saved by merkeOffen, as a long so it can be added to an iterator.
    long offen = 0;
};

TEST_F(Ppdev, HoldsThePortExclusivelyForItsLifetime)
{
    oeffne();
    // Exclusive use is requested before the claim, both on the first descriptor the fake hands out
    // (3).
    EXPECT_EQ(system.protokoll, (Zeilen{"open /dev/parport0", "PPEXCL 3", "PPCLAIM 3"}));
    merkeOffen();
    port.reset();
    // Destruction releases the claim before closing the descriptor, and leaves no descriptor open.
    EXPECT_EQ(seitOeffnen(), (Zeilen{"PPRELEASE 3", "close 3"}));
    EXPECT_EQ(system.offen(), 0);
}

TEST_F(Ppdev, KernelWithoutExclusiveUseStillClaims)
{
    // EINVAL on PPEXCL is tolerated: the port is still claimed on the same descriptor, with no
    // reopen.
    system.antworten["PPEXCL"] = {-EINVAL};
    oeffne();
    EXPECT_EQ(system.protokoll, (Zeilen{"open /dev/parport0", "PPEXCL 3", "PPCLAIM 3"}));
}

TEST_F(Ppdev, SharesThePortWhenAnotherDriverPreventsExclusiveUse)
{
    // ppdev can't register exclusively next to lp: the claim fails with ENXIO.
    system.antworten["PPCLAIM"] = {-ENXIO};
    oeffne();
    // Because the claim after PPEXCL failed, descriptor 3 is closed and the device is reopened as
    // 4, then claimed without asking for exclusive use.
    EXPECT_EQ(system.protokoll, (Zeilen{"open /dev/parport0", "PPEXCL 3", "PPCLAIM 3", "close 3",
                                        "open /dev/parport0", "PPCLAIM 4"}));
    port->schreibe(0x378, 0x04);
    // Later accesses use the reopened descriptor 4.
    EXPECT_EQ(system.protokoll.back(), "PPWDATA 4 04");
    port.reset();
    EXPECT_EQ(system.offen(), 0);
}

// One register access: a write or a read of one bus address, and the single protocol line it must
// produce, or none.
struct RegisterFall {
    const char* name;
    bool schreiben;
    std::uint16_t adresse;
    std::uint8_t wert;                   // written, or expected back
    std::optional<std::string> aufruf;  // what reaches the kernel
};

class PpdevRegister : public Ppdev, public ::testing::WithParamInterface<RegisterFall> {};

INSTANTIATE_TEST_SUITE_P(
    Faelle, PpdevRegister,
    ::testing::Values(RegisterFall{"DatenSchreiben", true, 0x378, 0x0C, "PPWDATA 3 0c"},
                      RegisterFall{"StatusLesen", false, 0x379, 0x5A, "PPRSTATUS 3"},
                      RegisterFall{"DatenLesen", false, 0x378, 0xA5, "PPRDATA 3"},
                      RegisterFall{"StatusSchreibenGehtNirgendwohin", true, 0x379, 0x0C, std::nullopt},
                      RegisterFall{"FremdeAdresseSchreiben", true, 0x37A, 0x0C, std::nullopt},
                      RegisterFall{"FremdeAdresseLesen", false, 0x37A, 0xFF, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PpdevRegister, AddressesOfTheBusReachTheirRegister)
{
    const auto& f = GetParam();
    // The status and data registers are preset to different values, so each read row shows which
    // register was read. A foreign address reads 0xFF without any call.
    system.status = 0x5A;
    system.daten = 0xA5;
    oeffne();
    merkeOffen();
    if (f.schreiben)
        port->schreibe(f.adresse, f.wert);
    else
        EXPECT_EQ(port->lese(f.adresse), f.wert);
    // Exactly one kernel call, or none for writes to the status register and any access to 0x37A.
    EXPECT_EQ(seitOeffnen(), f.aufruf ? Zeilen{*f.aufruf} : Zeilen{});
}

// One failing ioctl: its name, the negative errno it answers with, the access that triggers it and
// the reason text the message must contain.
struct IoctlFehlerFall {
    const char* aufruf;
    int fehler;
    bool schreiben;
    std::uint16_t adresse;
    const char* grund;
};

class PpdevIoctlFehler : public Ppdev, public ::testing::WithParamInterface<IoctlFehlerFall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, PpdevIoctlFehler,
                         ::testing::Values(IoctlFehlerFall{"PPWDATA", -EIO, true, 0x378, "Ein-/Ausgabefehler"},
                                           IoctlFehlerFall{"PPRSTATUS", -ENODEV, false, 0x379, "nicht vorhanden"},
                                           IoctlFehlerFall{"PPRDATA", -EINVAL, false, 0x378, "ungültiges Argument"},
                                           IoctlFehlerFall{"PPWDATA", -4242, true, 0x378, "unbekannter Systemfehler Nr. 4242"}));

TEST_P(PpdevIoctlFehler, FailedIoctlIsABusErrorNamingDeviceAndReason)
{
    const auto& f = GetParam();
    oeffne();
    system.antworten[f.aufruf] = {f.fehler};
    try {
        if (f.schreiben)
            port->schreibe(f.adresse, 0x08);
        else
            port->lese(f.adresse);
        FAIL() << "no error";
    } catch (const BusFehler& e) {
        const std::string text = e.what();
        // The message names the device, the ioctl and the reason. An errno without a known text,
        // such as -4242, is named by its number.
        for (const char* teil : {"/dev/parport0", f.aufruf, f.grund})
            EXPECT_NE(text.find(teil), std::string::npos) << "missing \"" << teil << "\" in: " << text;
        // The error location prefixes the device path with "parport:".
        EXPECT_EQ(e.ort().geraet, "parport:/dev/parport0");
    }
}

TEST_F(Ppdev, FailedWriteEndsABusCommand)
{
    oeffne();
    KunstUhr uhr;
    BitStapel stapel(*port, uhr);
    system.sonst["PPWDATA"] = -EIO;
    // Because the data write fails, the EEPROM byte write ends with a BusFehler instead of
    // carrying on.
    EXPECT_THROW(stapel.eeprom.SchreibeEEPROMByte(0x10, 0x55), BusFehler);
}

TEST_F(Ppdev, BitBangedBusDrivesTheDataRegister)
{
    PpdevPort p(system, "/dev/parport0");
    KunstUhr uhr;
    BitStapel stapel(p, uhr);
    I2c& bus = stapel.bus;
    Eeprom& eeprom = stapel.eeprom;
    merkeOffen();

    // A released bus reads SDA high: status bit 5 clear.
    system.status = 0x00;
    EXPECT_NO_THROW(eeprom.pruefeAdapter());
    system.status = Parallelport::SdaEinBit;
    // With Parallelport::SdaEinBit set in status, the released bus no longer reads as expected,
    // and the adapter check rejects it.
    EXPECT_THROW(eeprom.pruefeAdapter(), BusFehler);

    // Clearing the protocol here leaves only the start condition's writes to compare.
    system.protokoll.clear();
    bus.StartBedingung();
    // The start condition is four data-register writes.
    EXPECT_EQ(system.protokoll, (Zeilen{"PPWDATA 3 00", "PPWDATA 3 00", "PPWDATA 3 08", "PPWDATA 3 0c"}));
}

}  // namespace
}  // namespace varnok::test
