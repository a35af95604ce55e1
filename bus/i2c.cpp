#include "i2c.h"

namespace varnok {

void I2c::gesetzt(Leitungen neu)
{
    if (neu.scl != gesetzt_.scl || neu.sda != gesetzt_.sda)
        letzteFlanke_ = uhr_.nanos();
    gesetzt_ = neu;
    if (beobachter_)
        beobachter_->geschrieben(leitungen_, gesetzt_);
}

void I2c::SDA_Tief()
{
    leitungen_.setzeSda(false);
    gesetzt({gesetzt_.scl, false});
}

void I2c::SDA_Hoch()
{
    leitungen_.setzeSda(true);
    gesetzt({gesetzt_.scl, true});
}

void I2c::SCL_Tief()
{
    leitungen_.setzeScl(false);
    gesetzt({false, gesetzt_.sda});
}

void I2c::SCL_Hoch()
{
    leitungen_.setzeScl(true);
    gesetzt({true, gesetzt_.sda});
}

bool I2c::LeseSDA()
{
    const bool hoch = leitungen_.leseSda();
    if (beobachter_)
        beobachter_->gelesen(leitungen_, hoch);
    return hoch;
}

void I2c::Warte()
{
    const std::chrono::nanoseconds vergangen(uhr_.nanos() - letzteFlanke_);
    if (vergangen < WarteDauer)
        uhr_.warte(WarteDauer - vergangen);
    if (beobachter_)
        beobachter_->gewartet(WarteDauer);
}

void I2c::WarteSchreibzyklus()
{
    const std::uint32_t ms = warteSchreibzyklus(uhr_);
    if (beobachter_)
        beobachter_->gewartet(std::chrono::milliseconds(ms));
}

void I2c::BusRuhe()
{
    SDA_Hoch();
    Warte();
    SCL_Hoch();
    Warte();
}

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

void I2c::StopBedingung()
{
    SDA_Tief();
    Warte();
    SCL_Hoch();
    Warte();
    SDA_Hoch();
}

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
