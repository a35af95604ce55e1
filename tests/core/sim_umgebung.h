/*
 * Shared pieces for tests that drive the simulated 24C256 by hand: file helpers, a fill pattern
 * and a fixture. The fixture's oeffne optionally writes the memory file in a temporary folder,
 * then builds a SimEepromPort on the test clock with a Parallelport and a HandBus acting on that
 * same port. port, leitungen, bus and speicher need oeffne first.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "adapter/parallelport.h"
#include "adapter/simport.h"
#include "doubles/kunstuhr.h"
#include "sim_handbus.h"

namespace varnok::test {

inline QByteArray liesDatei(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void schreibeDatei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

// Every address holds a byte that differs from its neighbours and from 0xFF.
inline QByteArray muster()
{
    QByteArray m(Eeprom24c256::Groesse, '\0');
    for (int i = 0; i < m.size(); ++i)
        m[i] = static_cast<char>((i * 7 + 3) % 251);
    return m;
}

// A simulated device in a fresh folder, on the test clock.
class SimUmgebung : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ordner.isValid()); }

    void oeffne(const QByteArray& vorher = {})
    {
        if (!vorher.isEmpty())
            schreibeDatei(pfad, vorher);
        port = std::make_unique<SimEepromPort>(uhr, pfad);
        leitungen = std::make_unique<Parallelport>(*port);
        bus = std::make_unique<HandBus>(*port, uhr);
    }
    std::uint8_t speicher(int adresse) const { return port->eeprom().speicher()[adresse]; }

    QTemporaryDir ordner;
    QString pfad = ordner.filePath(QStringLiteral("eeprom.bin"));
    KunstUhr uhr;
    std::unique_ptr<SimEepromPort> port;
    std::unique_ptr<Parallelport> leitungen;
    std::unique_ptr<HandBus> bus;
};

}  // namespace varnok::test
