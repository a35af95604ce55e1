#include "image/relaisdatei.h"

#include "image/zeilenleser.h"

namespace varnok {

Relaisdatei liesRelaisdatei(Lesequelle& quelle)
{
    Relaisdatei datei;
    const Eingabe eingabe = liesEingabe(quelle, MaxDateiBytes, MaxZeilen);
    if (eingabe.zuGross) {
        datei.zuGross = true;
        return datei;
    }
    datei.kodierung = erkenneKodierung(eingabe.inhalt);
    const std::string_view text = datei.kodierung == Kodierung::Utf8 ? ohneBom(eingabe.inhalt) : eingabe.inhalt;
    datei.zeilen = zerlegeInZeilen(text, MaxZeilen + 1);
    datei.zuGross = datei.zeilen.size() > static_cast<std::size_t>(MaxZeilen);
    return datei;
}

}  // namespace varnok
