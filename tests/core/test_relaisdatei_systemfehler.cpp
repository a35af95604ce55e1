/*
 * Tests how a refused list file reaches the user. An errno from opening or writing must surface as
 * IoFehler. ioFehlerText of its code gives the window's text, and ioFehlerMeldung of the exception
 * gives the command line's text. Each SystemFall row becomes one named test case. A row injects
 * its errno into the fake file layer, either when opening for a load or when writing for a save.
 * The test then checks both texts, the file named in the error's location, and that the old file,
 * the buffer and the collected lines are all unchanged.
 */
#include "image/laden.h"
#include "image/speichern.h"

#include <gtest/gtest.h>

#include "datei/iofehler.h"
#include "doubles/testdateischicht.h"

#include <cerrno>
#include <string>
#include <vector>

namespace varnok {
namespace {

// What the user reads when the system refuses a list file: the window shows
// the display's text for the code, the command line the reason where the
// display's text says less.
struct SystemFall {
    // Becomes the gtest case name through the lambda in INSTANTIATE_TEST_SUITE_P, so it must be a
    // valid identifier and unique among the rows.
    const char* name;
    bool speichern;       // refused at save, else at load
    // The errno value injected into the fake layer.
    int fehlerNr;
    // Expected result of ioFehlerText for the exception's code.
    const char* fenster;
    // Expected result of ioFehlerMeldung for the whole exception.
    const char* kommandozeile;
};

class ListendateiVerweigert : public ::testing::TestWithParam<SystemFall> {};

// Several codes share one window text: EACCES, EPERM, EROFS and ETXTBSY all give "access denied",
// and ENOSPC, EDQUOT and EFBIG all give "not enough space". EISDIR, ENOTDIR, ENAMETOOLONG and
// ELOOP differ only on the command line. EIO gives 30 when reading and 29 when writing.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ListendateiVerweigert,
    ::testing::Values(
        SystemFall{"Fehlt", false, ENOENT, "Datei nicht gefunden.", "Datei nicht gefunden."},
        SystemFall{"OhneRecht", false, EACCES, "Dateizugriff verweigert.", "Dateizugriff verweigert."},
        SystemFall{"NichtErlaubt", false, EPERM, "Dateizugriff verweigert.", "Dateizugriff verweigert."},
        SystemFall{"Ordner", false, EISDIR, "Ungültiger Dateiname.", "Ist ein Ordner, keine Datei."},
        SystemFall{"PfadDurchDatei", false, ENOTDIR, "Ungültiger Dateiname.", "Ein Teil des Pfads ist kein Ordner."},
        SystemFall{"NameZuLang", false, ENAMETOOLONG, "Ungültiger Dateiname.", "Dateiname zu lang."},
        SystemFall{"VerweisImKreis", false, ELOOP, "Ungültiger Dateiname.",
                   "Zu viele Ebenen symbolischer Verweise."},
        SystemFall{"ZuVieleOffen", false, EMFILE, "Zu viele geöffnete Dateien.", "Zu viele geöffnete Dateien."},
        SystemFall{"ZuVieleOffenImSystem", false, ENFILE, "Zu viele geöffnete Dateien.",
                   "Zu viele geöffnete Dateien."},
        SystemFall{"PlatteVoll", true, ENOSPC, "Zu wenig Speicherplatz.", "Zu wenig Speicherplatz."},
        SystemFall{"KontingentVoll", true, EDQUOT, "Zu wenig Speicherplatz.", "Zu wenig Speicherplatz."},
        SystemFall{"DateiZuGross", true, EFBIG, "Zu wenig Speicherplatz.", "Zu wenig Speicherplatz."},
        SystemFall{"Schreibgeschuetzt", true, EROFS, "Dateizugriff verweigert.", "Dateizugriff verweigert."},
        SystemFall{"ProgrammLaeuft", true, ETXTBSY, "Dateizugriff verweigert.", "Dateizugriff verweigert."},
        SystemFall{"OrdnerBeimSpeichern", true, EISDIR, "Ungültiger Dateiname.", "Ist ein Ordner, keine Datei."},
        // No display text of its own: the window gives the number, the command line the reason.
        SystemFall{"LeserWeg", true, EPIPE, "E/A-Fehler 32.",
                   "Datenübergabe unterbrochen, die Gegenseite liest nicht mehr."},
        // A failed write is a write error, a failed read a read error.
        SystemFall{"EinAusgabeBeimLesen", false, EIO, "E/A-Fehler 30.", "Ein-/Ausgabefehler."},
        SystemFall{"EinAusgabe", true, EIO, "E/A-Fehler 29.", "Ein-/Ausgabefehler."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ListendateiVerweigert, SaysWhyAndLosesNothing)
{
    const auto& f = GetParam();
    test::TestDateischicht dateien;
    // This old content is what the final check expects to find untouched.
    dateien.dateien["liste.csv"] = "alt;Inhalt\r\n";
    Puffer puffer = test::geleert();
    ListenSammler liste;
    try {
        if (f.speichern) {
            // schreibErrno makes the save's write fail. oeffnenErrno is keyed by file name and
            // makes the open for the load fail.
            dateien.schreibErrno = f.fehlerNr;
            speichereRelaisliste(dateien, "liste.csv", {"DB0XY  / Nordhafen           "});
        } else {
            dateien.oeffnenErrno["liste.csv"] = f.fehlerNr;
            ladeRelaisliste(dateien, "liste.csv", puffer, liste);
        }
        // Reached only when the operation returned instead of throwing.
        FAIL() << "no error";
    } catch (const IoFehler& e) {
        EXPECT_EQ(ioFehlerText(e.code()), f.fenster);
        EXPECT_EQ(ioFehlerMeldung(e), f.kommandozeile);
        // The error must name the path the caller passed.
        EXPECT_EQ(e.ort().datei, "liste.csv");
    }
    EXPECT_EQ(dateien.dateien.at("liste.csv"), "alt;Inhalt\r\n");
    // A failed load must leave the buffer as freshly cleared and collect no lines.
    EXPECT_EQ(puffer, test::geleert());
    EXPECT_TRUE(liste.zeilen.empty());
}

}  // namespace
}  // namespace varnok
