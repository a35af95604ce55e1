/*
 * Holds the table of system errors and looks rows up in it. Each row gives an errno a German
 * reason, an optional code for the I/O display, an optional remedy and an optional wording for USB
 * requests. The lookups walk fixed arrays linearly, and unknown numbers give null. abhilfeText
 * chains the row lookup with the remedy's open-state check and fills the placeholders in its text.
 */
#include "fehler/fehlertabelle.h"

#include <cerrno>
#include <iterator>

namespace varnok {

namespace {

// Without the driver there is no node, or a node with nothing behind it.
constexpr Abhilfe ModulLaden{"das Modul laden (sudo modprobe {modul})", false};
// These two remedies have auchGeoeffnet set, so they are still offered when the node opened but
// claiming it failed. ModulLaden is dropped once the node opened.
constexpr Abhilfe InDieGruppe{
    "den Benutzer in die Gruppe {gruppe} aufnehmen (sudo usermod -aG {gruppe} $USER, danach neu anmelden)", true};
constexpr Abhilfe AnderesProgramm{"das Programm beenden, das das Gerät gerade benutzt", true};

// Worded so that they read after "kann nicht gelesen werden, " as well as
// after "Öffnen fehlgeschlagen: ".
constexpr Fehlerzeile Zeilen[] = {
    {0, "kein Fehler"},
    {EPERM, "Operation nicht erlaubt", IoZugriffVerweigert, &InDieGruppe},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden", IoNichtGefunden, &ModulLaden, "nicht gefunden"},
    {ESRCH, "Prozess nicht gefunden"},
    {EINTR, "Systemaufruf unterbrochen"},
    {EIO, "Ein-/Ausgabefehler", IoLesefehler, nullptr, "USB-Fehler"},
    {ENXIO, "Gerät oder Adresse nicht vorhanden", 0, &ModulLaden},
    {E2BIG, "Argumentliste zu lang"},
    {ENOEXEC, "kein ausführbares Programm"},
    {EBADF, "ungültiger Dateideskriptor"},
    {EAGAIN, "Ressource vorübergehend nicht verfügbar"},
    {ENOMEM, "nicht genug Hauptspeicher"},
    {EACCES, "Zugriff verweigert", IoZugriffVerweigert, &InDieGruppe},
    {EFAULT, "ungültige Speicheradresse"},
    {ENOTBLK, "kein Blockgerät"},
    {EBUSY, "Gerät oder Ressource belegt", 0, &AnderesProgramm},
    {EEXIST, "Datei existiert bereits"},
    {EXDEV, "Verweis über Dateisystemgrenzen hinweg nicht möglich"},
    {ENODEV, "Gerät nicht vorhanden", 0, &ModulLaden, "Gerät nicht mehr vorhanden"},
    // A folder chosen as a file is a name that does not name a file:
    // "Ungültiger Dateiname" says so better than "access denied", which
    // suggests missing rights.
    {ENOTDIR, "ein Teil des Pfads ist kein Ordner", IoUngueltigerName},
    {EISDIR, "ist ein Ordner", IoUngueltigerName},
    {EINVAL, "ungültiges Argument"},
    {ENFILE, "zu viele offene Dateien im System", IoZuVieleDateien},
    {EMFILE, "zu viele offene Dateien", IoZuVieleDateien},
    {ENOTTY, "ungeeignete Steuerfunktion für dieses Gerät"},
    {ETXTBSY, "Programmdatei wird gerade ausgeführt", IoZugriffVerweigert},
    {EFBIG, "Datei zu groß", IoPlatteVoll},
    {ENOSPC, "kein Platz mehr auf dem Datenträger", IoPlatteVoll},
    {ESPIPE, "Positionieren nicht möglich (Pipe oder Gerät)"},
    {EROFS, "das Dateisystem ist schreibgeschützt", IoZugriffVerweigert},
    {EMLINK, "zu viele Verweise"},
    // libusb's stall comes as EPIPE.
    {EPIPE, "Datenübergabe unterbrochen, die Gegenseite liest nicht mehr", 0, nullptr, "Endpunkt blockiert"},
    {EDOM, "Argument außerhalb des Definitionsbereichs"},
    {ERANGE, "Ergebnis außerhalb des Wertebereichs"},
    {EDEADLK, "Verklemmung vermieden"},
    {ENAMETOOLONG, "Dateiname zu lang", IoUngueltigerName},
    {ENOLCK, "keine Sperren verfügbar"},
    {ENOSYS, "Funktion nicht implementiert"},
    {ENOTEMPTY, "Ordner ist nicht leer"},
    {ELOOP, "zu viele Ebenen symbolischer Verweise", IoUngueltigerName},
    {ENODATA, "keine Daten verfügbar"},
    {ETIME, "Zeitgeber abgelaufen"},
    {ENOLINK, "Verbindung getrennt"},
    {EPROTO, "Protokollfehler"},
    {EBADMSG, "ungültige Nachricht"},
    {EOVERFLOW, "Wert zu groß für den Datentyp", 0, nullptr, "das Gerät sandte mehr als erwartet"},
    {EILSEQ, "ungültige oder unvollständige Zeichenfolge"},
    {ENOTSOCK, "kein Socket"},
    {EOPNOTSUPP, "Operation nicht unterstützt", 0, nullptr, "vom System nicht unterstützt"},
    {EADDRINUSE, "Adresse wird bereits verwendet"},
    {ENETDOWN, "Netzwerk ist außer Betrieb"},
    {ENETUNREACH, "Netzwerk nicht erreichbar"},
    {ECONNABORTED, "Verbindung abgebrochen"},
    {ECONNRESET, "Verbindung von der Gegenseite zurückgesetzt"},
    {ENOBUFS, "kein Pufferspeicher verfügbar"},
    {ENOTCONN, "keine Verbindung"},
    {ESHUTDOWN, "Verbindung bereits beendet"},
    {ETIMEDOUT, "Zeitüberschreitung"},
    {ECONNREFUSED, "Verbindung verweigert"},
    {EHOSTDOWN, "Rechner ist außer Betrieb"},
    {EHOSTUNREACH, "Rechner nicht erreichbar"},
    {EALREADY, "Vorgang läuft bereits"},
    {EINPROGRESS, "Vorgang läuft noch"},
    {ESTALE, "veralteter Verweis auf eine Netzwerkdatei"},
    {EUCLEAN, "Dateisystem muss geprüft werden"},
    {EREMOTEIO, "keine Antwort vom Gerät am Bus"},
    {EDQUOT, "Speicherkontingent überschritten", IoPlatteVoll},
    {ENOMEDIUM, "kein Medium eingelegt"},
    {EMEDIUMTYPE, "falscher Medientyp"},
    {ECANCELED, "Vorgang abgebrochen"},
    {EOWNERDEAD, "Besitzer der Sperre beendet"},
    {ERFKILL, "durch Funkschalter gesperrt"},
    {EHWPOISON, "Speicherseite hat einen Hardwarefehler"},
};

// Pairs a display code with its German text, for codes that have their own wording.
struct Anzeigetext {
    int code;
    const char* text;
};

// The display's texts by code; 100 and 106 come from no errno.
constexpr Anzeigetext Anzeigetexte[] = {
    {IoNichtGefunden, "Datei nicht gefunden"},
    {IoUngueltigerName, "Ungültiger Dateiname"},
    {IoZuVieleDateien, "Zu viele geöffnete Dateien"},
    {IoZugriffVerweigert, "Dateizugriff verweigert"},
    {IoHinterDemEnde, "Versuch hinter dem Dateiende zu lesen"},
    {IoPlatteVoll, "Zu wenig Speicherplatz"},
    {IoUngueltigeZahl, "Ungültige numerische Eingabe"},
};

// Each new search starts after the inserted value, so a value that itself contains the placeholder
// is never replaced again and the loop ends. Example: "{g} {g}" with wert "x" first gives "x {g}",
// and the next search starts at index 1.
void ersetzeAlle(std::string& text, const std::string& platzhalter, const std::string& wert)
{
    for (auto stelle = text.find(platzhalter); stelle != std::string::npos;
         stelle = text.find(platzhalter, stelle + wert.size()))
        text.replace(stelle, platzhalter.size(), wert);
}

}  // namespace

// The pointers address the static array in this file, so they stay valid for the program's whole
// run.
Fehlerzeilen fehlerzeilen()
{
    return {std::begin(Zeilen), std::end(Zeilen)};
}

const Fehlerzeile* fehlerzeile(int nr)
{
    // -EACCES and EACCES find the same row, and 0 finds the "kein Fehler" row.
    const int gesucht = nr < 0 ? -nr : nr;
    // A linear scan that returns the first row with that number.
    for (const Fehlerzeile& z : Zeilen) {
        if (z.nr == gesucht)
            return &z;
    }
    return nullptr;
}

// A code without an entry gives nullptr. IoSchreibfehler (29) and IoLesefehler (30) are such
// codes, as is any errno-derived code not listed here.
const char* anzeigetext(int code)
{
    for (const Anzeigetext& a : Anzeigetexte) {
        if (a.code == code)
            return a.text;
    }
    return nullptr;
}

// Example: -ENOENT with geoeffnet false gives the ModulLaden text with {modul} filled in, and with
// geoeffnet true it gives "". EACCES with geoeffnet true still gives InDieGruppe, in which
// {gruppe} is replaced at both of its places.
std::string abhilfeText(int nr, bool geoeffnet, const std::string& modul, const std::string& gruppe)
{
    const Fehlerzeile* zeile = fehlerzeile(nr);
    // The empty string is returned in three cases: the number has no row, the row has no remedy,
    // or the node already opened and the remedy only helps before opening.
    if (!zeile || !zeile->abhilfe || (geoeffnet && !zeile->abhilfe->auchGeoeffnet))
        return {};
    // The table text is a constant, so it is copied before the placeholders are replaced.
    std::string text = zeile->abhilfe->text;
    ersetzeAlle(text, "{modul}", modul);
    ersetzeAlle(text, "{gruppe}", gruppe);
    return text;
}

}  // namespace varnok
