/*
 * Tests RohPort, which reaches the parallel port's registers by direct port I/O, at three base
 * addresses. It requests ioperm for two ports from the base when built and drops it when
 * destroyed. It writes only the data register and reads data and status with inb. Base+2 lies
 * outside the granted range and reads 0xFF without any inb.
 */
#include <gtest/gtest.h>

#include <vector>

#include "doubles/hw_fakesystem.h"
#include "adapter/geraetefehler.h"
#include "adapter/rohport.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

struct BasisFall {
    std::uint16_t basis;
    const char* daten;
    const char* status;
};

class RohPortBasis : public ::testing::TestWithParam<BasisFall> {};

INSTANTIATE_TEST_SUITE_P(Faelle, RohPortBasis,
                         ::testing::Values(BasisFall{0x378, "378", "379"}, BasisFall{0x278, "278", "279"},
                                           BasisFall{0x3BC, "3bc", "3bd"}));

TEST_P(RohPortBasis, BusAddressesMoveToTheConfiguredBase)
{
    const auto& f = GetParam();
    FakeSystem system;
    // The status register sits one port above the data register.
    const auto daten = static_cast<std::uint16_t>(f.basis), status = static_cast<std::uint16_t>(f.basis + 1);
    system.ports[status] = 0x20;

    auto port = std::make_unique<RohPort>(system, daten);
    EXPECT_EQ(port->basis(), daten);
    port->schreibe(daten, 0x0C);
    port->schreibe(status, 0x0C);  // the status register is read-only
    EXPECT_EQ(port->lese(status), 0x20);
    port->lese(daten);
    EXPECT_EQ(port->lese(static_cast<std::uint16_t>(f.basis + 2)), 0xFF);
    port.reset();

    const std::string d = f.daten, s = f.status;
    // Addresses are logged in lowercase hex, and the status write leaves no line.
    EXPECT_EQ(system.protokoll, (Zeilen{"ioperm " + d + " 2 1", "outb " + d + " 0c", "inb " + s, "inb " + d,
                                        "ioperm " + d + " 2 0"}));
}

}  // namespace
}  // namespace varnok::test
