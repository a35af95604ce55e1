#include "image/relaisdatei.h"

#include "image/zeilenleser.h"

#include <QByteArrayView>

namespace varnok {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// The number (from 1) of the first line that is no UTF-8; 0 when all are.
int ersteZeileOhneUtf8(const std::vector<std::string>& zeilen)
{
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        if (!QByteArrayView(zeilen[i].data(), static_cast<qsizetype>(zeilen[i].size())).isValidUtf8())
            return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

Relaisdatei liesRelaisdatei(Lesequelle& quelle)
{
    Relaisdatei datei;
    const Eingabe eingabe = liesEingabe(quelle, MaxDateiBytes, MaxZeilen);
    datei.zuGross = eingabe.zuGross;
    if (eingabe.inhalt.empty())
        return datei;
    datei.kodierung = erkenneKodierung(eingabe.inhalt);
    const std::string_view text = datei.kodierung == Kodierung::Utf8 ? ohneBom(eingabe.inhalt) : eingabe.inhalt;
    datei.zeilen = zerlegeInZeilen(text, MaxZeilen + 1);
    datei.zuGross = datei.zuGross || datei.zeilen.size() > static_cast<std::size_t>(MaxZeilen);
    // The mark promises UTF-8; read byte for byte, it would land in the first identifier.
    if (datei.kodierung != Kodierung::Utf8 && text.substr(0, Bom.size()) == Bom)
        datei.keinUtf8 = ersteZeileOhneUtf8(datei.zeilen);
    return datei;
}

}  // namespace varnok
