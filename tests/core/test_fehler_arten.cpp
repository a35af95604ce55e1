/*
 * Checks that errors thrown by the device, bus, simulation, lock, trace, backup and file layers
 * can all be caught as `Fehler` with their message and location intact. It also checks that a
 * catch for one kind lets another kind pass to an outer `Fehler` catch. Finally, it checks the
 * full German text `wirfGeraeteFehler` builds for a refused open of a parallel-port device.
 */
#include "fehler/fehler.h"

#include <gtest/gtest.h>

#include "adapter/geraetefehler.h"
#include "bus/busfehler.h"
#include "datei/iofehler.h"
#include "sicherungen/sicherungsfehler.h"
#include "sim/simspeicher.h"
#include "sim/simsperre.h"
#include "spur/vcdspur.h"

#include <functional>

namespace varnok {
namespace {

// What `wirf` threw, caught as the one type.
Fehler gefangen(const std::function<void()>& wirf)
{
    // Catches by reference but returns by value, so the caller gets a copy of the `Fehler` part
    // only, which is all the checks read.
    try {
        wirf();
    } catch (const Fehler& e) {
        return e;
    }
    // When nothing is thrown, the test is marked failed and an empty `Fehler` is returned so the
    // calling loop can still go on.
    ADD_FAILURE() << "nothing thrown";
    return Fehler("");
}

TEST(Fehlerarten, JedeArtIstEinFehlerMitOrtUndMeldung)
{
    // Whatever layer refused, the one catch of the programs' fronts gets the
    // message and what it names.
    const Fehlerort ort = Fehlerort::inDatei("liste.csv", 7);
    const std::function<void()> faelle[] = {
        [&] { throw GeraeteFehler("m", ort); },
        [&] { throw BusFehler("m", ort); },
        [&] { throw SimFehler("m", ort); },
        [&] { throw SperrFehler("m", ort); },
        [&] { throw SpurFehler("m", ort); },
        [&] { throw SicherungsFehler("m", ort); },
        [&] { throw IoFehler(IoLesefehler, ENOENT, ort, "m"); },
        [&] { throw Fehler("m", ort); },
    };
    // Each lambda throws a different type with the same message and location. If any type did not
    // derive from `Fehler`, `gefangen` would not catch it and the test would end.
    for (const auto& wirf : faelle) {
        const Fehler e = gefangen(wirf);
        EXPECT_STREQ(e.what(), "m");
        EXPECT_EQ(e.ort().datei, "liste.csv");
        EXPECT_EQ(e.ort().zeile, 7);
    }
}

TEST(Fehlerarten, EinFangNachArtLaesstDieAnderenDurch)
{
    // Stays false only if the inner `GeraeteFehler` handler skips the `BusFehler`, which the outer
    // catch then receives.
    bool alsGeraet = false;
    try {
        try {
            throw BusFehler("EEPROM antwortet nicht!");
        } catch (const GeraeteFehler&) {
            alsGeraet = true;
        }
    } catch (const Fehler& e) {
        EXPECT_STREQ(e.what(), "EEPROM antwortet nicht!");
    }
    EXPECT_FALSE(alsGeraet);
}

TEST(Fehlerarten, GeraeteFehlerNenntDasGeraet)
{
    // The errno is passed negated, as `-EACCES`, and still yields the text for `EACCES`.
    const Fehler e = gefangen([] { wirfGeraeteFehler("/dev/parport0", Schritt::Oeffnen, -EACCES, PpdevTreiber); });
    EXPECT_EQ(e.ort().geraet, "/dev/parport0");
    EXPECT_STREQ(e.what(), "Gerät /dev/parport0 lässt sich nicht öffnen: Zugriff verweigert. Abhilfe: den Benutzer "
                           "in die Gruppe lp aufnehmen (sudo usermod -aG lp $USER, danach neu anmelden) oder mit "
                           "--device ein anderes Gerät nennen.");
}

}  // namespace
}  // namespace varnok
