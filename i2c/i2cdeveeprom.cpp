#include "i2cdeveeprom.h"

#include <linux/i2c.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "busfehler.h"
#include "hardware.h"

namespace varnok {

namespace {
// How adapters report a slave that did not acknowledge.
bool istNack(int ergebnis)
{
    return ergebnis == -ENXIO || ergebnis == -EREMOTEIO || ergebnis == -EIO;
}
}  // namespace

I2cDevEeprom::I2cDevEeprom(Systemaufrufe& system, std::string pfad, Uhr& uhr, std::size_t block)
    : system_(system), pfad_(std::move(pfad)), uhr_(uhr), block_(std::max<std::size_t>(block, 1))
{
    const int fd = system_.oeffne(pfad_);
    if (fd < 0)
        wirfGeraeteFehler("i2c:" + pfad_, Schritt::Oeffnen, fd, I2cDevTreiber);
    fd_ = fd;
}

I2cDevEeprom::~I2cDevEeprom()
{
    const int r = system_.schliesse(fd_);
    if (r < 0)
        std::fprintf(stderr, "i2c:%s: Schließen fehlgeschlagen: %s\n", pfad_.c_str(), fehlertext(r).c_str());
}

void I2cDevEeprom::pruefeAdapter()
{
    unsigned long funktionen = 0;
    const int r = system_.i2cFunktionen(fd_, funktionen);
    if (r < 0)
        throw BusFehler("I2C-Adapter " + pfad_ + ": Abfrage der Fähigkeiten (I2C_FUNCS) fehlgeschlagen: " +
                        fehlertext(r) + ".");
    // An SMBus-only adapter can't do the two-byte addressed sequential read.
    if ((funktionen & I2C_FUNC_I2C) == 0)
        throw BusFehler(KeinAdapter);
}

int I2cDevEeprom::uebertrage(I2cNachricht* nachrichten, std::size_t anzahl)
{
    const int r = system_.i2cUebertrage(fd_, nachrichten, anzahl);
    if (r < 0 && !istNack(r))
        throw BusFehler("I2C-Adapter " + pfad_ + ": Übertragung fehlgeschlagen: " + fehlertext(r) + ".");
    return r;
}

void I2cDevEeprom::schreibeNachricht(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(adresse >> 8),
                                    static_cast<std::uint8_t>(adresse & 0xFF)};
    bytes.insert(bytes.end(), daten, daten + anzahl);
    I2cNachricht n{Slave, false, bytes.data(), static_cast<std::uint16_t>(bytes.size())};
    if (uebertrage(&n, 1) < 0)
        throw BusFehler(KeineAntwort);
}

void I2cDevEeprom::warteAufQuittung(std::uint16_t adresse)
{
    // While it programs, the device ignores its address. The poll only sets
    // the address counter: with no data byte it starts no write cycle, and
    // unlike an empty message every adapter can send it.
    const std::uint64_t start = uhr_.mikros();
    const auto grenze = static_cast<std::uint64_t>(QuittungsGrenze.count());
    for (;;) {
        std::uint8_t bytes[2] = {static_cast<std::uint8_t>(adresse >> 8), static_cast<std::uint8_t>(adresse & 0xFF)};
        I2cNachricht n{Slave, false, bytes, 2};
        if (uebertrage(&n, 1) == 0)
            return;
        if (uhr_.mikros() - start > grenze)
            throw BusFehler(KeineAntwort);
        uhr_.warte(PollPause);
    }
}

void I2cDevEeprom::SchreibeEEPROMByte(std::int32_t adresse, std::uint8_t wert)
{
    const auto a = static_cast<std::uint16_t>(adresse & 0xFFFF);
    schreibeNachricht(a, &wert, 1);
    warteAufQuittung(a);
}

void I2cDevEeprom::schreibeSeite(std::uint16_t adresse, const std::uint8_t* daten, std::size_t anzahl)
{
    schreibeNachricht(adresse, daten, anzahl);
    warteAufQuittung(adresse);
}

void I2cDevEeprom::lies(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl, Fortschritt& fortschritt,
                        bool mitStatus)
{
    // Every block names its own address: a block lost to a glitch can't
    // shift the rest.
    std::vector<std::uint8_t> block(block_);
    for (std::size_t ab = 0; ab < anzahl; ab += block_) {
        const std::size_t laenge = std::min(block_, anzahl - ab);
        const auto a = static_cast<std::uint16_t>(adresse + ab);
        std::uint8_t adressbytes[2] = {static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a & 0xFF)};
        I2cNachricht n[2] = {{Slave, false, adressbytes, 2},
                             {Slave, true, block.data(), static_cast<std::uint16_t>(laenge)}};
        if (uebertrage(n, 2) < 0)
            throw BusFehler(KeineAntwort);
        // Reported byte by byte as on the bit-banged bus, so the window and
        // the command line look the same on either adapter.
        for (std::size_t i = 0; i < laenge; ++i) {
            const std::size_t k = ab + i;
            if (mitStatus && k % 100 == 0)
                fortschritt.status("Lese Daten aus EEPROM " + std::to_string(k));
            fortschritt.verarbeiteNachrichten();
            ziel[k] = block[i];
            fortschritt.position(static_cast<int>(k));
        }
    }
}

void I2cDevEeprom::LeseEEPROM(Puffer& ziel, Fortschritt& fortschritt)
{
    lies(0, ziel.data(), EepromGroesse, fortschritt, true);
}

void I2cDevEeprom::leseBereich(std::uint16_t adresse, std::uint8_t* ziel, std::size_t anzahl,
                               Fortschritt& fortschritt)
{
    lies(adresse, ziel, anzahl, fortschritt, false);
}

}  // namespace varnok
