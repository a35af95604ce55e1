/*
 * Builds an IoFehler that names the file and throws it. A reason sentence is attached only where
 * the code is IoUngueltigerName, since the display's text alone would leave that case vague.
 */
#include "datei/dateifehler.h"

#include "fehler/systemfehler.h"

#include <QString>

#include <cerrno>

namespace varnok {

namespace {

// Turns the system's reason into a sentence: the first character upper case and a full stop after
// it; an empty reason gives just ".".
std::string alsSatz(const std::string& grund)
{
    QString satz = QString::fromStdString(grund);
    if (!satz.isEmpty())
        satz[0] = satz[0].toUpper();
    return satz.toStdString() + ".";
}

}  // namespace

void wirfDateifehler(int errnoWert, int ersatz, const std::string& datei)
{
    const int code = ioCodeOder(errnoWert, ersatz);
    // Other codes are already told by the display's text, so what() stays ioFehlerText(code).
    if (code != IoUngueltigerName)
        throw IoFehler(code, errnoWert, Fehlerort::inDatei(datei));
    const std::string grund = errnoWert == EISDIR ? "Ist ein Ordner, keine Datei." : alsSatz(systemfehlerText(errnoWert));
    throw IoFehler(code, errnoWert, Fehlerort::inDatei(datei), grund);
}

void wirfOrdnerFehlt(const std::string& datei)
{
    throw IoFehler(IoUngueltigerName, ENOENT, Fehlerort::inDatei(datei), "Ordner nicht gefunden.");
}

void wirfNameOhneDatei(const std::string& datei)
{
    throw IoFehler(IoUngueltigerName, EISDIR, Fehlerort::inDatei(datei),
                   "Der Name endet mit einem Ordner, es fehlt der Dateiname.");
}

void wirfEingabeGeschlossen()
{
    // No errno: the message is this text, not that of EBADF.
    throw IoFehler(IoLesefehler, 0, {}, "Ist geschlossen, das Programm wurde ohne sie gestartet.");
}

}  // namespace varnok
