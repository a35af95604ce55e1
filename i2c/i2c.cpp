/*
 * Bit-bangs I2C over the parallel-port adapter. Each line operation changes one bit of PortBild
 * and writes the whole byte through schreibePort, which notes when the register last changed so
 * that Warte can time phases from that edge. The sequences are built from these line operations
 * and status-register reads. The observer, if set, sees each write, read and wait in order.
 */
#include "i2c.h"

namespace varnok {

// Writes the image every time, but restarts the phase clock only when the byte differs from the
// last one written, so repeating a level does not lengthen the next Warte.
void I2c::schreibePort()
{
    port_.schreibe(DatenPort, PortBild);
    if (PortBild != geschrieben_) {
        letzteFlanke_ = uhr_.nanos();
        geschrieben_ = PortBild;
    }
    if (beobachter_)
        beobachter_->geschrieben(port_, PortBild);
}

// Because the adapter inverts, setting SdaBit pulls SDA low and clearing it releases the line
// high; the SCL operations below work the same way.
void I2c::SDA_Tief()
{
    PortBild |= SdaBit;
    schreibePort();
}

void I2c::SDA_Hoch()
{
    PortBild &= static_cast<std::uint8_t>(~SdaBit);
    schreibePort();
}

void I2c::SCL_Tief()
{
    PortBild |= SclBit;
    schreibePort();
}

void I2c::SCL_Hoch()
{
    PortBild &= static_cast<std::uint8_t>(~SclBit);
    schreibePort();
}

// Returns true when SDA is high, that is, when status bit 5 is clear.
bool I2c::LeseSDA()
{
    const std::uint8_t status = port_.lese(StatusPort);
    if (beobachter_)
        beobachter_->gelesen(port_, status);
    return (status & SdaEinBit) == 0;
}

// If the last change was 1000 ns ago, only the remaining 3700 ns are waited; the observer is told
// the full WarteDauer either way.
void I2c::Warte()
{
    const std::chrono::nanoseconds vergangen(uhr_.nanos() - letzteFlanke_);
    if (vergangen < WarteDauer)
        uhr_.warte(WarteDauer - vergangen);
    if (beobachter_)
        beobachter_->gewartet(WarteDauer);
}

// Spins on the millisecond tick until more than 3 ticks have passed; starting from 100, it leaves
// at 104. The observer gets the elapsed ticks as milliseconds.
void I2c::WarteSchreibzyklus()
{
    const std::uint32_t start = uhr_.tickMs();
    std::uint32_t jetzt = start;
    // Unsigned difference, so the wrap of the counter does no harm.
    while (static_cast<std::uint32_t>(jetzt - start) <= 3)
        jetzt = uhr_.tickMs();
    if (beobachter_)
        beobachter_->gewartet(std::chrono::milliseconds(static_cast<std::uint32_t>(jetzt - start)));
}

void I2c::BusRuhe()
{
    SDA_Hoch();
    Warte();
    SCL_Hoch();
    Warte();
}

// SDA falls while SCL is high, which marks the start; SCL is then pulled low, ready for the first
// bit.
void I2c::StartBedingung()
{
    SDA_Hoch();
    Warte();
    SCL_Hoch();
    Warte();
    SDA_Tief();
    Warte();
    SCL_Tief();
}

// SDA rises while SCL is high, which marks the stop and leaves both lines released.
void I2c::StopBedingung()
{
    SDA_Tief();
    Warte();
    SCL_Hoch();
    Warte();
    SDA_Hoch();
}

// Sends the most significant bit first. SDA is set while SCL is low, then SCL is raised for the
// clock pulse.
void I2c::SendeByte(std::uint8_t b)
{
    for (std::uint8_t maske = 0x80; maske != 0; maske >>= 1) {
        if (b & maske) {
            SCL_Tief();
            SDA_Hoch();
            Warte();
            SCL_Hoch();
            Warte();
            SCL_Tief();
        } else {
            SCL_Tief();
            Warte();
            SDA_Tief();
            SCL_Hoch();
            Warte();
            SCL_Tief();
        }
    }
}

bool I2c::Quittungstakt()
{
    SDA_Hoch();
    Warte();
    SCL_Hoch();
    // The slave holds SDA low through the high phase when it acknowledges.
    const bool quittiert = !LeseSDA();
    Warte();
    SCL_Tief();
    Warte();
    return quittiert;
}

// Shifts left after each of the first seven bits, so the first bit read ends in bit 7; bits
// 1,0,1,0,0,0,0,1 give 0xA1.
std::uint8_t I2c::LeseByte()
{
    std::uint8_t v = 0;
    for (int i = 1; i <= 8; ++i) {
        SCL_Hoch();
        const bool bit = LeseSDA();
        Warte();
        SCL_Tief();
        Warte();
        if (bit)
            v |= 1;
        if (i < 8)
            v = static_cast<std::uint8_t>(v << 1);
    }
    return v;
}

// Holds SDA low through one clock pulse to acknowledge a byte the master read, then releases SDA
// so the device can send the next byte.
void I2c::MasterQuittung()
{
    SCL_Tief();
    Warte();
    SDA_Tief();
    Warte();
    SCL_Hoch();
    Warte();
    SCL_Tief();
    Warte();
    SDA_Hoch();
    Warte();
}

}  // namespace varnok
