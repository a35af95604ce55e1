#include <gtest/gtest.h>

#include <vector>

#include "hw_fakesystem.h"
#include "i2c/hardware.h"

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
    Geraeteangabe angabe;
    angabe.art = Geraeteangabe::Art::IoPort;
    angabe.basis = f.basis;
    system.ports[static_cast<std::uint16_t>(f.basis + 1)] = 0x20;

    auto port = oeffneParallelport(angabe, system);
    port->schreibe(0x378, 0x0C);
    port->schreibe(0x379, 0x0C);  // the status register is read-only
    EXPECT_EQ(port->lese(0x379), 0x20);
    port->lese(0x378);
    EXPECT_EQ(port->lese(0x37A), 0xFF);
    port.reset();

    const std::string d = f.daten, s = f.status;
    EXPECT_EQ(system.protokoll, (Zeilen{"ioperm " + d + " 2 1", "outb " + d + " 0c", "inb " + s, "inb " + d,
                                        "ioperm " + d + " 2 0"}));
}

}  // namespace
}  // namespace varnok::test
