#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitstapel.h"
#include "bus/busfehler.h"
#include "eeprom/fortschritt.h"
#include "bus/i2c.h"
#include "adapter/simport.h"
#include "doubles/kunstuhr.h"

namespace varnok::test {

// Records what a bus command reports.
class FortschrittsProtokoll : public Fortschritt {
public:
    void maximum(int n) override { maxima.push_back(n); }
    void status(const std::string& text) override { texte.push_back(text); }
    void position(int n) override { positionen.push_back(n); }
    void verarbeiteNachrichten() override { ++nachrichten; }

    std::vector<int> maxima;
    std::vector<std::string> texte;
    std::vector<int> positionen;
    int nachrichten = 0;
};

// Runs a bus command that must fail with "EEPROM antwortet nicht!".
inline void erwarteKeineAntwort(const std::function<void()>& befehl)
{
    try {
        befehl();
        ADD_FAILURE() << "no error";
    } catch (const BusFehler& e) {
        EXPECT_STREQ(e.what(), KeineAntwort);
    }
}

// The bit-banged EEPROM on the simulated 24C256, on the test clock.
class SimEepromTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ordner.isValid()); }

    // Opens the device; `vorher` is the memory file's content if given.
    void oeffne(const QByteArray& vorher = {});
    // Reopens from the file, as the next run of the program would.
    void neuStart();
    std::uint8_t speicher(int adresse) const { return port->eeprom().speicher()[static_cast<std::size_t>(adresse)]; }

    QTemporaryDir ordner;
    QString pfad = ordner.filePath(QStringLiteral("eeprom.bin"));
    KunstUhr uhr;
    std::unique_ptr<SimEepromPort> port;
    std::unique_ptr<BitStapel> stapel;
    I2c* bus = nullptr;
    Eeprom* eeprom = nullptr;
};

inline void SimEepromTest::oeffne(const QByteArray& vorher)
{
    if (!vorher.isEmpty()) {
        QFile datei(pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        ASSERT_EQ(datei.write(vorher), vorher.size());
    }
    port = std::make_unique<SimEepromPort>(uhr, pfad);
    stapel = std::make_unique<BitStapel>(*port, uhr);
    bus = &stapel->bus;
    eeprom = &stapel->eeprom;
    eeprom->BusRuhe();
}

inline void SimEepromTest::neuStart()
{
    stapel.reset();
    port.reset();
    oeffne();
}

}  // namespace varnok::test
