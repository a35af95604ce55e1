/*
 * Throws IoFehler exceptions that can carry a more specific reason. wirfDateifehler keeps the
 * plain error for every code except IoUngueltigerName, where it attaches a reason sentence. The
 * other three throw fixed reasons with a chosen errno.
 */
#include "image/dateifehler.h"

#include "fehler/systemfehler.h"

#include <QString>

#include <cerrno>
#include <utility>

namespace varnok {

namespace {

// Capitalises the first character and appends a full stop, e.g. "no such file" becomes "No such
// file."; an empty reason gives just ".".
std::string alsSatz(const std::string& grund)
{
    QString satz = QString::fromStdString(grund);
    if (!satz.isEmpty())
        satz[0] = satz[0].toUpper();
    return satz.toStdString() + ".";
}

}  // namespace

IoFehlerMitGrund::IoFehlerMitGrund(int code, int systemFehler, std::string grund)
    : IoFehler(code, systemFehler), grund_(std::move(grund))
{
}

void wirfDateifehler(int errnoWert, int ersatz)
{
    const IoFehler fehler = ioFehlerAusErrno(errnoWert, ersatz);
    if (fehler.code() != IoUngueltigerName)
        throw fehler;
    // EISDIR gets its own text; any other errno that maps to this code uses the system's text,
    // shaped into a sentence.
    const std::string grund = errnoWert == EISDIR ? "Ist ein Ordner, keine Datei." : alsSatz(systemfehlerText(errnoWert));
    throw IoFehlerMitGrund(fehler.code(), errnoWert, grund);
}

void wirfOrdnerFehlt()
{
    throw IoFehlerMitGrund(IoUngueltigerName, ENOENT, "Ordner nicht gefunden.");
}

void wirfNameOhneDatei()
{
    throw IoFehlerMitGrund(IoUngueltigerName, EISDIR, "Der Name endet mit einem Ordner, es fehlt der Dateiname.");
}

void wirfEingabeGeschlossen()
{
    // No errno: the message is this text, not that of EBADF.
    throw IoFehlerMitGrund(IoLesefehler, 0, "Ist geschlossen, das Programm wurde ohne sie gestartet.");
}

}  // namespace varnok
