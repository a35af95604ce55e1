#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <random>
#include <string>

#include "eeprom/uebertragung.h"
#include "eeprom_umgebung.h"
#include "image/eintrag.h"
#include "image/puffer.h"

namespace varnok::test {

// An image holding m random records and the cleared rest, as a load leaves it.
inline std::unique_ptr<Puffer> bildMit(int m, unsigned saat = 1)
{
    auto bild = std::make_unique<Puffer>();
    leere(*bild);
    std::mt19937 zufall(saat);
    std::uniform_int_distribution<int> zeichen(0x20, 0xFF);
    for (int k = 0; k < m; ++k) {
        std::string kennung, beschreibung;
        for (int i = 0; i < 6; ++i)
            kennung += static_cast<char>(zeichen(zufall));
        for (int i = 0; i < 20; ++i)
            beschreibung += static_cast<char>(zeichen(zufall));
        if (normalisiereKennung(kennung) == Endesatz)
            kennung[0] = 'X';
        kodiereSatz(*bild, k, normalisiereKennung(kennung), beschreibung);
    }
    return bild;
}

// The device as a transfer of m entries of `bild` leaves it over `vorher`.
inline QByteArray nachUebertragung(const QByteArray& vorher, const Puffer& bild, int m)
{
    QByteArray nachher = vorher;
    for (int a = 0; a < uebertragungsLaenge(m); ++a)
        nachher[a] = static_cast<char>(bild[static_cast<std::size_t>(a)]);
    return nachher;
}

class Uebertragung : public SimEepromTest {
protected:
    // The device must hold the image's bytes 0 .. 26·(m+1) and, beyond them, what it held before.
    void erwarteGeschrieben(const Puffer& bild, int m, const QByteArray& vorher)
    {
        const QByteArray erwartet = nachUebertragung(vorher, bild, m);
        for (int a = 0; a < EepromGroesse; ++a)
            ASSERT_EQ(speicher(a), static_cast<std::uint8_t>(erwartet[a])) << "address " << a;
    }
};

}  // namespace varnok::test
