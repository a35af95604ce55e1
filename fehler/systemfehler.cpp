#include "fehler/systemfehler.h"

#include <cerrno>
#include <cstring>

namespace varnok {

namespace {

struct Grund {
    int nr;
    const char* text;
};

// Worded so that they read after "kann nicht gelesen werden, " as well as
// after "Öffnen fehlgeschlagen: ".
constexpr Grund Gruende[] = {
    {EPERM, "Operation nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {ESRCH, "Prozess nicht gefunden"},
    {EINTR, "Systemaufruf unterbrochen"},
    {EIO, "Ein-/Ausgabefehler"},
    {ENXIO, "Gerät oder Adresse nicht vorhanden"},
    {E2BIG, "Argumentliste zu lang"},
    {ENOEXEC, "kein ausführbares Programm"},
    {EBADF, "ungültiger Dateideskriptor"},
    {EAGAIN, "Ressource vorübergehend nicht verfügbar"},
    {ENOMEM, "nicht genug Hauptspeicher"},
    {EACCES, "Zugriff verweigert"},
    {EFAULT, "ungültige Speicheradresse"},
    {ENOTBLK, "kein Blockgerät"},
    {EBUSY, "Gerät oder Ressource belegt"},
    {EEXIST, "Datei existiert bereits"},
    {EXDEV, "Verweis über Dateisystemgrenzen hinweg nicht möglich"},
    {ENODEV, "Gerät nicht vorhanden"},
    {ENOTDIR, "ein Teil des Pfads ist kein Ordner"},
    {EISDIR, "ist ein Ordner"},
    {EINVAL, "ungültiges Argument"},
    {ENFILE, "zu viele offene Dateien im System"},
    {EMFILE, "zu viele offene Dateien"},
    {ENOTTY, "ungeeignete Steuerfunktion für dieses Gerät"},
    {ETXTBSY, "Programmdatei wird gerade ausgeführt"},
    {EFBIG, "Datei zu groß"},
    {ENOSPC, "kein Platz mehr auf dem Datenträger"},
    {ESPIPE, "Positionieren nicht möglich (Pipe oder Gerät)"},
    {EROFS, "das Dateisystem ist schreibgeschützt"},
    {EMLINK, "zu viele Verweise"},
    {EPIPE, "Datenübergabe unterbrochen, die Gegenseite liest nicht mehr"},
    {EDOM, "Argument außerhalb des Definitionsbereichs"},
    {ERANGE, "Ergebnis außerhalb des Wertebereichs"},
    {EDEADLK, "Verklemmung vermieden"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {ENOLCK, "keine Sperren verfügbar"},
    {ENOSYS, "Funktion nicht implementiert"},
    {ENOTEMPTY, "Ordner ist nicht leer"},
    {ELOOP, "zu viele Ebenen symbolischer Verweise"},
    {ENODATA, "keine Daten verfügbar"},
    {ETIME, "Zeitgeber abgelaufen"},
    {ENOLINK, "Verbindung getrennt"},
    {EPROTO, "Protokollfehler"},
    {EBADMSG, "ungültige Nachricht"},
    {EOVERFLOW, "Wert zu groß für den Datentyp"},
    {EILSEQ, "ungültige oder unvollständige Zeichenfolge"},
    {ENOTSOCK, "kein Socket"},
    {EOPNOTSUPP, "Operation nicht unterstützt"},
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
    {EDQUOT, "Speicherkontingent überschritten"},
    {ENOMEDIUM, "kein Medium eingelegt"},
    {EMEDIUMTYPE, "falscher Medientyp"},
    {ECANCELED, "Vorgang abgebrochen"},
    {EOWNERDEAD, "Besitzer der Sperre beendet"},
    {ERFKILL, "durch Funkschalter gesperrt"},
    {EHWPOISON, "Speicherseite hat einen Hardwarefehler"},
};

}  // namespace

std::string systemfehlerText(int fehlerNr)
{
    const int nr = fehlerNr < 0 ? -fehlerNr : fehlerNr;
    for (const Grund& g : Gruende) {
        if (g.nr == nr)
            return g.text;
    }
    const char* symbol = ::strerrorname_np(nr);
    const std::string nummer = "Nr. " + std::to_string(nr);
    return symbol ? "Systemfehler " + std::string(symbol) + " (" + nummer + ")" : "unbekannter Systemfehler " + nummer;
}

}  // namespace varnok
