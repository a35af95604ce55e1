// A kind the table does not ship: two GPIO lines, registered in the test
// with its own outside access, driven by the software master like the
// parallel port.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "geraet/geraet.h"
#include "doubles/ch341emulator.h"
#include "doubles/kunstuhr.h"
#include "eeprom_umgebung.h"

namespace varnok::test {
namespace {

// A GPIO chip as such a backend would reach it: outside the program, so a
// service of the Hardwarezugang, replaced here by a fake.
class Gpio {
public:
    virtual ~Gpio() = default;
    virtual void setze(int linie, bool hoch) = 0;
    virtual bool lies(int linie) = 0;

    // The running system's: none in this test program, so both lines float high.
    static Gpio& echt();
};

class OhneGpio final : public Gpio {
public:
    void setze(int, bool) override {}
    bool lies(int) override { return true; }
};

Gpio& Gpio::echt()
{
    static OhneGpio gpio;
    return gpio;
}

constexpr int SclLinie = 3;
constexpr int SdaLinie = 4;

// A 24C256 on the two lines, open drain with pull-ups.
class GpioMitEeprom final : public Gpio {
public:
    explicit GpioMitEeprom(KunstUhr& uhr) : uhr_(uhr) {}

    void setze(int linie, bool hoch) override
    {
        (linie == SclLinie ? scl_ : sda_) = hoch;
        for (int runde = 0; runde < 3; ++runde) {
            const bool neu = eeprom.leitungen(scl_, sda_ && !tief_, uhr_.nanos());
            if (neu == tief_)
                break;
            tief_ = neu;
        }
    }
    bool lies(int linie) override { return linie == SclLinie ? scl_ : sda_ && !tief_; }

    Eeprom24c256 eeprom{Eeprom24c256::Speicher{}};

private:
    KunstUhr& uhr_;
    bool scl_ = true;
    bool sda_ = true;
    bool tief_ = false;
};

// The backend: nothing but the wiring of two lines.
class GpioLeitungen final : public Zweidraht {
public:
    explicit GpioLeitungen(Gpio& gpio) : gpio_(gpio) {}
    void setzeScl(bool hoch) override { gpio_.setze(SclLinie, hoch); }
    void setzeSda(bool hoch) override { gpio_.setze(SdaLinie, hoch); }
    bool leseSda() override { return gpio_.lies(SdaLinie); }

private:
    Gpio& gpio_;
};

std::unique_ptr<Zweidraht> oeffneGpio(const Oeffnung& o)
{
    return std::make_unique<GpioLeitungen>(o.zugang.dienst<Gpio>());
}

const Geraeteart GpioArt = Artzeile()
                               .name("gpio")
                               .form("gpio:/dev/gpiochipN")
                               .beschreibung("zwei GPIO-Leitungen")
                               .leitungen(oeffneGpio);

class EigeneArt : public ::testing::Test {
protected:
    std::unique_ptr<Geraet> oeffne(const Geraet::Wunsch& wunsch, const Hardwarezugang& zugang)
    {
        return Geraet::oeffne(Geraeteangabe::lies("gpio:/dev/gpiochip0"), wunsch, std::make_unique<UhrVerweis>(uhr),
                              zugang);
    }

    Artanmeldung anmeldung{GpioArt};
    KunstUhr uhr;
    GpioMitEeprom gpio{uhr};
};

TEST_F(EigeneArt, IsParsedListedAndGoneWithItsRegistration)
{
    EXPECT_NE(geraeteartenListe().find("gpio:/dev/gpiochipN (zwei GPIO-Leitungen)"), std::string::npos);
    {
        const Geraeteart zweite = Artzeile().name("gpio2").form("gpio2").ohneRest().leitungen(oeffneGpio);
        Artanmeldung auchDa{zweite};
        EXPECT_EQ(Geraeteangabe::lies("gpio2").art, &zweite);
    }
    EXPECT_THROW(Geraeteangabe::lies("gpio2"), GeraeteFehler);
    EXPECT_EQ(Geraeteangabe::lies("gpio:x").art, &GpioArt);
}

TEST_F(EigeneArt, WritesAndReadsThroughTheSoftwareMasterAtEveryClock)
{
    for (const auto& takt : bitTakte()) {
        SCOPED_TRACE(takt.name);
        // A new master knows nothing of the last one's stop: the bus rests first.
        uhr.vorstellen(std::chrono::milliseconds(1));
        auto geraet = oeffne({{}, takt.name}, Hardwarezugang{gpio});
        std::vector<std::uint8_t> seite = {0x11, 0x22, 0x33, 0x44};
        seite[0] = static_cast<std::uint8_t>(takt.name[0]);
        geraet->eeprom().schreibeSeite(0x0200, seite.data(), seite.size());
        EXPECT_TRUE(std::equal(seite.begin(), seite.end(), gpio.eeprom.speicher().begin() + 0x200));

        std::vector<std::uint8_t> gelesen(seite.size());
        FortschrittsProtokoll fortschritt;
        geraet->eeprom().leseBereich(0x0200, gelesen.data(), gelesen.size(), fortschritt);
        EXPECT_EQ(gelesen, seite);
    }
}

TEST_F(EigeneArt, RecordsATraceLikeAnyPairOfLines)
{
    QTemporaryDir ordner;
    const QString spur = ordner.filePath(QStringLiteral("gpio.vcd"));
    auto geraet = oeffne({spur, {}}, Hardwarezugang{gpio});
    std::uint8_t byte = 0x5A;
    geraet->eeprom().schreibeSeite(0x0010, &byte, 1);
    geraet->schliesseSpur();
    EXPECT_GT(QFileInfo(spur).size(), 0);
}

TEST_F(EigeneArt, WithoutAFakeTheBackendGetsTheRunningSystemsAccess)
{
    auto geraet = oeffne({}, Hardwarezugang{});
    std::uint8_t byte = 0x5A;
    EXPECT_THROW(geraet->eeprom().schreibeSeite(0x0010, &byte, 1), BusFehler) << "nothing answers on floating lines";
    EXPECT_EQ(gpio.eeprom.speicher()[0x0010], 0x00);
}

}  // namespace
}  // namespace varnok::test
