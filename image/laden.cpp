#include "image/laden.h"

#include "image/ansi.h"
#include "image/eintrag.h"

#include <QList>
#include <QString>

#include <cstdio>

namespace varnok {

namespace {

// Characters of a refused line the error box shows.
constexpr int AnfangLaenge = 40;

QString alsText(const std::string& roh, Kodierung kodierung)
{
    return kodierung == Kodierung::Utf8 ? QString::fromUtf8(roh.data(), static_cast<qsizetype>(roh.size()))
                                        : ansiZuText(roh);
}

// Control characters (a tab, NUL) show as spaces; a long line is cut.
std::string anfangVon(const QString& text)
{
    QString anfang;
    int n = 0;
    for (const char32_t c : text.toUcs4()) {
        if (n++ == AnfangLaenge) {
            anfang += QChar(0x2026);
            break;
        }
        anfang += c < 0x20 || c == 0x7F ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);
    }
    return anfang.toStdString();
}

Ladeergebnis abgelehnt(Ladeergebnis ergebnis, Ladeergebnis::Art art, const QString& zeile)
{
    ergebnis.art = art;
    ergebnis.zeile = ergebnis.eintraege + 1;
    ergebnis.zeilenAnfang = anfangVon(zeile);
    return ergebnis;
}

std::string zeichenText(char32_t zeichen)
{
    char nummer[16];
    std::snprintf(nummer, sizeof nummer, "U+%04X", static_cast<unsigned>(zeichen));
    return "Das Zeichen „" + QString::fromUcs4(&zeichen, 1).toStdString() + "“ (" + nummer +
           ") gibt es in Windows-1252 nicht!";
}

Ladeergebnis liesUndLade(Lesequelle& quelle, Puffer& puffer, LadeBeobachter& beobachter)
{
    const Relaisdatei datei = liesRelaisdatei(quelle);
    beobachter.zaehlenEndet();
    if (datei.zuGross) {
        Ladeergebnis ergebnis;
        ergebnis.art = Ladeergebnis::Art::ZuGross;
        ergebnis.kodierung = datei.kodierung;
        return ergebnis;
    }
    return DateiinSG(datei, puffer, beobachter);
}

}  // namespace

std::string Ladeergebnis::fehlertext() const
{
    switch (art) {
    case Art::Geladen: return {};
    case Art::ZuGross: return DateiZuGross;
    case Art::KeinCsvFormat: return KeinCsvFormat;
    case Art::KennungVerboten: return KennungNichtErlaubt;
    case Art::ZeichenFremd: return zeichenText(zeichen);
    }
    return {};
}

std::string Ladeergebnis::ort() const
{
    if (zeile == 0)
        return {};
    return "Zeile " + std::to_string(zeile) + ": " + (zeilenAnfang.empty() ? "(leer)" : zeilenAnfang);
}

bool passtInsEeprom(int zeilen)
{
    return static_cast<long>(SatzLaenge) * zeilen + SatzLaenge + 1 <= EepromGroesse;
}

Ladeergebnis DateiinSG(const Relaisdatei& datei, Puffer& puffer, LadeBeobachter& beobachter)
{
    leere(puffer);
    beobachter.listeLeeren();
    Ladeergebnis ergebnis;
    ergebnis.kodierung = datei.kodierung;
    for (const std::string& roh : datei.zeilen) {
        // Handed more lines than fit, the image still ends with the device.
        if (ergebnis.eintraege == MaxZeilen) {
            ergebnis.art = Ladeergebnis::Art::ZuGross;
            return ergebnis;
        }
        beobachter.verarbeiteNachrichten();
        std::string zeile = roh;
        if (datei.kodierung == Kodierung::Utf8) {
            const QString text = alsText(roh, datei.kodierung);
            if (const auto fremd = fremdesZeichen(text)) {
                ergebnis.zeichen = *fremd;
                return abgelehnt(ergebnis, Ladeergebnis::Art::ZeichenFremd, text);
            }
            zeile = textZuAnsi(text);
        }
        const auto p = zeile.find(';');
        if (p == std::string::npos)
            return abgelehnt(ergebnis, Ladeergebnis::Art::KeinCsvFormat, alsText(roh, datei.kodierung));
        const std::string kennung = normalisiereKennung(std::string_view(zeile).substr(0, p));
        // Stored, it could not be told from the end mark.
        if (kennung == Endesatz)
            return abgelehnt(ergebnis, Ladeergebnis::Art::KennungVerboten, alsText(roh, datei.kodierung));
        const std::string beschreibung = normalisiereBeschreibung(std::string_view(zeile).substr(p + 1));
        beobachter.zeileAnfuegen(eintragsZeile(kennung, beschreibung));
        kodiereSatz(puffer, ergebnis.eintraege, kennung, beschreibung);
        ++ergebnis.eintraege;
        beobachter.verarbeiteNachrichten();
    }
    return ergebnis;
}

Ladeergebnis ladeRelaisliste(Dateischicht& dateischicht, const std::string& name, Puffer& puffer,
                             LadeBeobachter& beobachter)
{
    // The hourglass from the start: opening a FIFO waits for its writer.
    beobachter.zaehlenBeginnt();
    auto quelle = dateischicht.oeffneZumLesen(name);
    return liesUndLade(*quelle, puffer, beobachter);
}

Ladeergebnis ladeRelaisliste(Lesequelle& quelle, Puffer& puffer, LadeBeobachter& beobachter)
{
    beobachter.zaehlenBeginnt();
    return liesUndLade(quelle, puffer, beobachter);
}

std::string eingelesenText(int eintraege)
{
    return std::to_string(eintraege) + " Relais eingelesen";
}

}  // namespace varnok
