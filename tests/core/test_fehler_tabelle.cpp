#include "fehler/fehlertabelle.h"

#include <gtest/gtest.h>

#include "adapter/usb.h"
#include "fehler/systemfehler.h"
#include "datei/iofehler.h"

#include <cerrno>
#include <set>
#include <string>

namespace varnok {
namespace {

TEST(Fehlertabelle, JedeZeileGibtGrundCodeUndAbhilfe)
{
    struct Fall {
        int nr;
        const char* grund;
        int code;
        const char* abhilfeBeimOeffnen;  // with module ppdev and group lp
        const char* abhilfeBeimBelegen;
    };
    const char* const modul = "das Modul laden (sudo modprobe ppdev)";
    const char* const gruppe =
        "den Benutzer in die Gruppe lp aufnehmen (sudo usermod -aG lp $USER, danach neu anmelden)";
    const char* const beenden = "das Programm beenden, das das Gerät gerade benutzt";
    const Fall faelle[] = {
        {ENOENT, "Datei oder Verzeichnis nicht gefunden", 2, modul, ""},
        {ENODEV, "Gerät nicht vorhanden", ENODEV, modul, ""},
        {ENXIO, "Gerät oder Adresse nicht vorhanden", ENXIO, modul, ""},
        {EACCES, "Zugriff verweigert", 5, gruppe, gruppe},
        {EPERM, "Operation nicht erlaubt", 5, gruppe, gruppe},
        {EBUSY, "Gerät oder Ressource belegt", EBUSY, beenden, beenden},
        {ENOTDIR, "ein Teil des Pfads ist kein Ordner", 3, "", ""},
        {EISDIR, "ist ein Ordner", 3, "", ""},
        {ENAMETOOLONG, "Dateiname zu lang", 3, "", ""},
        {ELOOP, "zu viele Ebenen symbolischer Verweise", 3, "", ""},
        {EMFILE, "zu viele offene Dateien", 4, "", ""},
        {ENFILE, "zu viele offene Dateien im System", 4, "", ""},
        {EROFS, "das Dateisystem ist schreibgeschützt", 5, "", ""},
        {ETXTBSY, "Programmdatei wird gerade ausgeführt", 5, "", ""},
        {ENOSPC, "kein Platz mehr auf dem Datenträger", 101, "", ""},
        {EDQUOT, "Speicherkontingent überschritten", 101, "", ""},
        {EFBIG, "Datei zu groß", 101, "", ""},
        {EIO, "Ein-/Ausgabefehler", IoLesefehler, "", ""},
        {EPIPE, "Datenübergabe unterbrochen, die Gegenseite liest nicht mehr", 32, "", ""},
        {EREMOTEIO, "keine Antwort vom Gerät am Bus", EREMOTEIO, "", ""},
        // Its own number means something else on the display.
        {ESRCH, "Prozess nicht gefunden", 1003, "", ""},
        {ENETDOWN, "Netzwerk ist außer Betrieb", 1100, "", ""},
    };
    for (const auto& f : faelle) {
        for (const int nr : {f.nr, -f.nr}) {
            EXPECT_EQ(systemfehlerText(nr), f.grund) << nr;
            EXPECT_EQ(abhilfeText(nr, false, "ppdev", "lp"), f.abhilfeBeimOeffnen) << nr;
            EXPECT_EQ(abhilfeText(nr, true, "ppdev", "lp"), f.abhilfeBeimBelegen) << nr;
        }
        EXPECT_EQ(ioCode(f.nr), f.code) << f.nr;
    }
}

TEST(Fehlertabelle, ZeilenSindEindeutigUndLesenSichNachEinemDoppelpunkt)
{
    std::set<int> gesehen;
    for (const Fehlerzeile& z : fehlerzeilen()) {
        EXPECT_TRUE(gesehen.insert(z.nr).second) << "twice: " << z.nr;
        const std::string grund = z.grund;
        ASSERT_FALSE(grund.empty()) << z.nr;
        // The messages add their own full stop.
        EXPECT_NE(grund.back(), '.') << z.nr;
        // A code of its own is one the display has a text for, or a failed read or write.
        if (z.ioCode != 0) {
            EXPECT_TRUE(anzeigetext(z.ioCode) || z.ioCode == IoLesefehler || z.ioCode == IoSchreibfehler) << z.nr;
        }
        if (z.abhilfe) {
            EXPECT_EQ(abhilfeText(z.nr, false, "M", "G").find('{'), std::string::npos) << z.nr;
        }
    }
    EXPECT_EQ(fehlerzeile(4242), nullptr);
}

TEST(Fehlertabelle, DieTexteDerAnzeigeStehenWieVorgegeben)
{
    struct Fall {
        int code;
        const char* text;
    };
    const Fall faelle[] = {
        {2, "Datei nicht gefunden"},     {3, "Ungültiger Dateiname"},
        {4, "Zu viele geöffnete Dateien"}, {5, "Dateizugriff verweigert"},
        {100, "Versuch hinter dem Dateiende zu lesen"}, {101, "Zu wenig Speicherplatz"},
        {106, "Ungültige numerische Eingabe"},
    };
    for (const auto& f : faelle)
        EXPECT_STREQ(anzeigetext(f.code), f.text) << f.code;
    for (const int ohne : {0, 1, 29, 30, 32, 102, 1005})
        EXPECT_EQ(anzeigetext(ohne), nullptr) << ohne;
}

TEST(Fehlertabelle, UsbFehlerLesenDieselbeTabelle)
{
    struct Fall {
        UsbFehler fehler;
        const char* text;
    };
    const Fall faelle[] = {
        {UsbFehler::Keiner, "kein Fehler"},
        {UsbFehler::KeinZugriff, "Zugriff verweigert"},
        {UsbFehler::Belegt, "Gerät oder Ressource belegt"},
        {UsbFehler::Abgezogen, "Gerät nicht mehr vorhanden"},
        {UsbFehler::NichtGefunden, "nicht gefunden"},
        {UsbFehler::Zeit, "Zeitüberschreitung"},
        {UsbFehler::Blockiert, "Endpunkt blockiert"},
        {UsbFehler::Ueberlauf, "das Gerät sandte mehr als erwartet"},
        {UsbFehler::NichtUnterstuetzt, "vom System nicht unterstützt"},
        {UsbFehler::Sonstiger, "USB-Fehler"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(usbFehlertext(f.fehler), f.text) << static_cast<int>(f.fehler);
}

}  // namespace
}  // namespace varnok
