#include "image/speichern.h"

#include "image/ansi.h"
#include "datei/dateifehler.h"
#include "image/eintrag.h"

namespace varnok {

namespace {

bool leer(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view ohneEndLeere(std::string_view t)
{
    while (!t.empty() && leer(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string_view ohneLeere(std::string_view t)
{
    while (!t.empty() && leer(t.front()))
        t.remove_prefix(1);
    return ohneEndLeere(t);
}

std::string freieZeile(std::string_view eintragsZeile)
{
    std::string t(ohneLeere(eintragsZeile));
    const auto q = t.find('/');
    if (q == std::string::npos)
        return ";" + t;
    t[q] = ';';
    if (q + 1 < t.size())
        t.erase(q + 1, 1);
    if (q > 0)
        t.erase(q - 1, 1);
    return t;
}

// Loading takes valid UTF-8 and the byte-order mark for UTF-8: Windows-1252
// bytes that happen to look so would load as another list.
bool laedtAlsAnsi(std::string_view bytes)
{
    return erkenneKodierung(bytes) == Kodierung::Ansi && ohneBom(bytes).size() == bytes.size();
}

// "sub/", "sub/.", "..": a folder, with no file name to add ".csv" to.
bool endetMitOrdner(std::string_view name)
{
    const auto schnitt = name.rfind('/');
    const std::string_view letzter = schnitt == std::string_view::npos ? name : name.substr(schnitt + 1);
    return !name.empty() && (letzter.empty() || letzter == "." || letzter == "..");
}

}  // namespace

std::string speicherName(std::string_view gewaehlt)
{
    std::string name(gewaehlt);
    if (name.find(".csv") == std::string::npos)
        name += ".csv";
    return name;
}

std::string dateiZeile(std::string_view eintragsZeile)
{
    if (eintragsZeile.size() != ZeilenLaenge || eintragsZeile.substr(KennungLaenge, Trenner.size()) != Trenner)
        return freieZeile(eintragsZeile);
    std::string_view kennung = eintragsZeile.substr(0, KennungLaenge);
    if (kennung.find_first_not_of(' ') == std::string_view::npos)
        kennung = {};
    const std::string_view beschreibung = eintragsZeile.substr(KennungLaenge + Trenner.size());
    std::string zeile(kennung);
    zeile += ';';
    // Only spaces are padding; any other byte is the user's and loads back as it was.
    const auto ende = beschreibung.find_last_not_of(' ');
    zeile += beschreibung.substr(0, ende == std::string_view::npos ? 0 : ende + 1);
    return zeile;
}

std::string dateiInhalt(const std::vector<std::string>& eintragsZeilen, Kodierung kodierung)
{
    std::string inhalt;
    for (const auto& zeile : eintragsZeilen) {
        inhalt += dateiZeile(zeile);
        inhalt += "\r\n";
    }
    return kodierung == Kodierung::Utf8 || !laedtAlsAnsi(inhalt) ? ansiZuText(inhalt).toStdString() : inhalt;
}

std::string speicherZiel(Dateischicht& dateischicht, std::string_view gewaehlt)
{
    std::string name(gewaehlt);
    // A name that ends in a folder is refused as it was given.
    return dateischicht.istSonderdatei(name) || endetMitOrdner(gewaehlt) ? name : speicherName(gewaehlt);
}

std::string speichereRelaisliste(Dateischicht& dateischicht, std::string_view gewaehlt,
                                 const std::vector<std::string>& eintragsZeilen, Kodierung kodierung)
{
    if (endetMitOrdner(gewaehlt))
        wirfNameOhneDatei(std::string(gewaehlt));
    const std::string name = speicherZiel(dateischicht, gewaehlt);
    dateischicht.schreibeErsetzend(name, dateiInhalt(eintragsZeilen, kodierung));
    return name;
}

}  // namespace varnok
