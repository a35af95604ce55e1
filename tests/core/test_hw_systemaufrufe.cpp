#include <gtest/gtest.h>

#include <cerrno>

#include "adapter/systemaufrufe.h"

namespace varnok {
namespace {

// The real calls on nodes every machine has: failures must arrive as -errno,
// since the backends never look at errno themselves.
TEST(EchteSystemaufrufe, FailuresComeBackAsNegativeErrno)
{
    auto& system = Systemaufrufe::echt();
    EXPECT_EQ(system.oeffne("/nonexistent/parport0"), -ENOENT);

    const int fd = system.oeffne("/dev/null");
    ASSERT_GE(fd, 0);
    std::uint8_t wert = 0;
    unsigned long funktionen = 0;
    EXPECT_EQ(system.ppBelege(fd), -ENOTTY);
    EXPECT_EQ(system.ppLeseStatus(fd, wert), -ENOTTY);
    EXPECT_EQ(system.i2cFunktionen(fd, funktionen), -ENOTTY);
    EXPECT_EQ(system.schliesse(fd), 0);
    EXPECT_EQ(system.schliesse(fd), -EBADF);
}

}  // namespace
}  // namespace varnok
