#include "i2c.h"

#include <algorithm>

namespace varnok {

I2c::I2c(Zweidraht& leitungen, Uhr& uhr, const Takt& takt)
    : leitungen_(leitungen),
      uhr_(uhr),
      takt_(takt),
      hochMindestens_(std::max({takt.hoch, takt.startVorlauf, takt.stopVorlauf}).count())
{
}

void I2c::gesetzt(Leitungen neu)
{
    const bool scl = neu.scl != gesetzt_.scl;
    const bool sda = neu.sda != gesetzt_.sda;
    if (scl || sda) {
        const std::int64_t jetzt = uhr_.nanos();
        if (scl) {
            sclSeit_ = jetzt;
            if (neu.scl)
                anstieg_ = jetzt;
            sdaImHoch_ = false;
        }
        if (sda) {
            sdaSeit_ = jetzt;
            sdaImHoch_ = neu.scl && !scl;
        }
    }
    gesetzt_ = neu;
    if (beobachter_)
        beobachter_->geschrieben(leitungen_, gesetzt_);
}

std::int64_t I2c::frei() const
{
    // SCL low: it may rise once it has been low long enough, a period after
    // its last rise, and with the data set up. The period takes up what the
    // adapter accesses added to the high phase.
    if (!gesetzt_.scl)
        return std::max({sclSeit_ + takt_.tief.count(), anstieg_ + takt_.periode.count(),
                         sdaSeit_ + takt_.datenVorlauf.count()});
    // SCL high: it may fall, or SDA may make a start or a stop; a start is held
    // before SCL falls, a stop leaves the bus free for a while.
    const std::int64_t hoch = sclSeit_ + hochMindestens_;
    if (!sdaImHoch_)
        return hoch;
    return std::max(hoch, sdaSeit_ + (gesetzt_.sda ? takt_.busFrei : takt_.startHalten).count());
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
    const std::int64_t bis = frei();
    uhr_.warteBis(bis);
    // The trace shows the hold the phase asks for, counted from the last change.
    if (beobachter_)
        beobachter_->gewartet(std::chrono::nanoseconds(bis - std::max(sclSeit_, sdaSeit_)));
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
