#include "datei/iofehler.h"

#include "fehler/systemfehler.h"

namespace varnok {

int ioCode(int errnoWert)
{
    const Fehlerzeile* zeile = fehlerzeile(errnoWert);
    if (zeile && zeile->ioCode != 0)
        return zeile->ioCode;
    if (errnoWert == 0)
        return 0;
    // Its own number, unless the display means something else by it.
    if (anzeigetext(errnoWert))
        return 1000 + errnoWert;
    return errnoWert;
}

int ioCodeOder(int errnoWert, int ersatz)
{
    const int code = ioCode(errnoWert);
    // EIO is the read's code in the table; a write that fails so is a failed write.
    if (code == IoLesefehler && ersatz == IoSchreibfehler)
        return IoSchreibfehler;
    return code == 0 ? ersatz : code;
}

std::string ioFehlerText(int code)
{
    const char* text = anzeigetext(code);
    const std::string ohnePunkt = text ? text : "E/A-Fehler " + std::to_string(code);
    // The display adds a full stop after a last character that sorts after it.
    return ohnePunkt.empty() || static_cast<unsigned char>(ohnePunkt.back()) <= '.' ? ohnePunkt : ohnePunkt + ".";
}

IoFehler::IoFehler(int code, int systemFehler, Fehlerort ort, const std::string& grund)
    : Fehler(grund.empty() ? ioFehlerText(code) : grund, std::move(ort)), code_(code), systemFehler_(systemFehler)
{
}

IoFehler ioFehlerAusErrno(int errnoWert, int ersatz, Fehlerort ort)
{
    return IoFehler(ioCodeOder(errnoWert, ersatz), errnoWert, std::move(ort));
}

std::string ioFehlerMeldung(const IoFehler& fehler)
{
    if (fehler.systemFehler() == 0 || anzeigetext(fehler.code()))
        return fehler.what();
    return systemfehlerText(fehler.systemFehler()) + ".";
}

}  // namespace varnok
