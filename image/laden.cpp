/*
 * Loads a relay list into the image. liesRelaisdatei reads the raw lines, and liesUndLade checks
 * the file-wide failures: invalid UTF-8 and too many lines. DateiinSG converts each line with
 * wandle, hands it to the observer and encodes it with kodiereSatz. A refused line stops the load
 * and is reported with its number and the start of its text; Ladeergebnis turns the kind of result
 * into a message. The observer's zaehlenBeginnt comes before opening and zaehlenEndet after the
 * raw read.
 */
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
    // UTF-8 goes through Qt; anything else through the Windows-1252 table, one character per byte.
    return kodierung == Kodierung::Utf8 ? QString::fromUtf8(roh.data(), static_cast<qsizetype>(roh.size()))
                                        : ansiZuText(roh);
}

bool steuerzeichen(char32_t c)
{
    // C0 controls, DEL and the C1 range U+0080..U+009F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Control characters (a tab, NUL, C1) show as spaces; a long line is cut.
std::string anfangVon(const QString& text)
{
    QString anfang;
    int n = 0;
    for (const char32_t c : text.toUcs4()) {
        // The 41st code point becomes an ellipsis (U+2026) and ends the loop, so at most 40
        // characters plus the mark are shown; a line of exactly 40 gets no mark.
        if (n++ == AnfangLaenge) {
            anfang += QChar(0x2026);
            break;
        }
        // Counting is by code point, so a character outside the BMP counts once.
        anfang += steuerzeichen(c) ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);
    }
    return anfang.toStdString();
}

Ladeergebnis abgelehnt(Ladeergebnis ergebnis, Ladeergebnis::Art art, const QString& zeile)
{
    ergebnis.art = art;
    // The refused line comes right after the eintraege accepted ones, so its number counted from 1
    // is eintraege + 1.
    ergebnis.zeile = ergebnis.eintraege + 1;
    ergebnis.zeilenAnfang = anfangVon(zeile);
    return ergebnis;
}

std::string zeichenText(char32_t zeichen)
{
    char nummer[16];
    // At least four hex digits: a tab shows as U+0009, while a code point above U+FFFF keeps all
    // its digits.
    std::snprintf(nummer, sizeof nummer, "U+%04X", static_cast<unsigned>(zeichen));
    // A control character is shown by its number only: raw, a terminal would obey it.
    const std::string welches = steuerzeichen(zeichen)
                                    ? std::string(nummer) + " (ein Steuerzeichen)"
                                    : "„" + QString::fromUcs4(&zeichen, 1).toStdString() + "“ (" + nummer + ")";
    return "Das Zeichen " + welches + " gibt es in Windows-1252 nicht!";
}

// One line as identifier and description, or why it is refused.
struct Gewandelt {
    // Stays Geladen unless the line is refused; only then are kennung and beschreibung left unset
    // or partly set.
    Ladeergebnis::Art art = Ladeergebnis::Art::Geladen;
    char32_t zeichen = 0;  // for ZeichenFremd
    std::string kennung;
    std::string beschreibung;
};

Gewandelt wandle(const std::string& roh, Kodierung kodierung)
{
    Gewandelt ergebnis;
    // Ansi lines are used as raw bytes. UTF-8 lines are first checked for characters Windows-1252
    // lacks, then converted, so both kinds continue as Windows-1252 bytes.
    std::string zeile = roh;
    if (kodierung == Kodierung::Utf8) {
        const QString text = alsText(roh, kodierung);
        if (const auto fremd = fremdesZeichen(text)) {
            ergebnis.art = Ladeergebnis::Art::ZeichenFremd;
            ergebnis.zeichen = *fremd;
            return ergebnis;
        }
        zeile = textZuAnsi(text);
    }
    // Only the first semicolon splits; later ones belong to the description, e.g. "A1;x;y" gives
    // identifier "A1    " and description "x;y" padded to 20. A line without one is refused.
    const auto p = zeile.find(';');
    if (p == std::string::npos) {
        ergebnis.art = Ladeergebnis::Art::KeinCsvFormat;
        return ergebnis;
    }
    // The end-mark test runs on the normalised identifier, so "######xyz", cut to six, is refused
    // too.
    ergebnis.kennung = normalisiereKennung(std::string_view(zeile).substr(0, p));
    // Stored, it could not be told from the end mark.
    if (ergebnis.kennung == Endesatz)
        ergebnis.art = Ladeergebnis::Art::KennungVerboten;
    else
        ergebnis.beschreibung = normalisiereBeschreibung(std::string_view(zeile).substr(p + 1));
    return ergebnis;
}

bool eineZeileAbgelehnt(const Relaisdatei& datei)
{
    for (const std::string& roh : datei.zeilen) {
        // Converts every line in full only to learn whether any is refused; the results are
        // discarded.
        if (wandle(roh, datei.kodierung).art != Ladeergebnis::Art::Geladen)
            return true;
    }
    return false;
}

Ladeergebnis keinUtf8(const Relaisdatei& datei)
{
    Ladeergebnis ergebnis;
    ergebnis.art = Ladeergebnis::Art::KeinUtf8;
    ergebnis.zeile = datei.keinUtf8;
    // keinUtf8 is a line number counted from 1, hence the index keinUtf8 - 1; a leading byte-order
    // mark is dropped from the shown text.
    QString text = QString::fromUtf8(datei.zeilen[static_cast<std::size_t>(datei.keinUtf8 - 1)]);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    ergebnis.zeilenAnfang = anfangVon(text);
    return ergebnis;
}

Ladeergebnis liesUndLade(Lesequelle& quelle, Puffer& puffer, LadeBeobachter& beobachter)
{
    const Relaisdatei datei = liesRelaisdatei(quelle);
    beobachter.zaehlenEndet();
    // Invalid UTF-8 is reported first, and the buffer is not touched.
    if (datei.keinUtf8 > 0)
        return keinUtf8(datei);
    // A too-large file whose lines would all load reports ZuGross without touching the buffer.
    // Otherwise DateiinSG runs and reports whichever comes first, the refused line or the
    // MaxZeilen limit.
    if (datei.zuGross && !eineZeileAbgelehnt(datei)) {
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
    case Art::KeinUtf8: return BomOhneUtf8;
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

std::string Ladeergebnis::ort() const
{
    // A zeile of 0 gives no location text.
    if (zeile == 0)
        return {};
    return "Zeile " + std::to_string(zeile) + ": " + (zeilenAnfang.empty() ? "(leer)" : zeilenAnfang);
}

bool passtInsEeprom(int zeilen)
{
    // Counted in long; besides the zeilen records, the device must hold one further record and one
    // byte more.
    return static_cast<long>(SatzLaenge) * zeilen + SatzLaenge + 1 <= EepromGroesse;
}

Ladeergebnis DateiinSG(const Relaisdatei& datei, Puffer& puffer, LadeBeobachter& beobachter)
{
    // The buffer and the observer's list are cleared first, so a refusal leaves the lines before
    // it loaded and everything after it empty.
    leere(puffer);
    beobachter.listeLeeren();
    Ladeergebnis ergebnis;
    ergebnis.kodierung = datei.kodierung;
    for (const std::string& roh : datei.zeilen) {
        // The observer gets a turn before and after each line.
        beobachter.verarbeiteNachrichten();
        const Gewandelt satz = wandle(roh, datei.kodierung);
        if (satz.art != Ladeergebnis::Art::Geladen) {
            ergebnis.zeichen = satz.zeichen;
            return abgelehnt(ergebnis, satz.art, alsText(roh, datei.kodierung));
        }
        // Handed more lines than fit, the image still ends with the device.
        if (ergebnis.eintraege == MaxZeilen) {
            ergebnis.art = Ladeergebnis::Art::ZuGross;
            return ergebnis;
        }
        beobachter.zeileAnfuegen(eintragsZeile(satz.kennung, satz.beschreibung));
        // kodiereSatz throws std::out_of_range for a record beyond the buffer; the MaxZeilen check
        // above runs before it.
        kodiereSatz(puffer, ergebnis.eintraege, satz.kennung, satz.beschreibung);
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
    // A failed open throws from the file layer before any line is read, with zaehlenBeginnt
    // already called.
    auto quelle = dateischicht.oeffneZumLesen(name);
    return liesUndLade(*quelle, puffer, beobachter);
}

Ladeergebnis ladeRelaisliste(Lesequelle& quelle, Puffer& puffer, LadeBeobachter& beobachter)
{
    // For a source that is already open, such as standard input; counting starts before the read.
    beobachter.zaehlenBeginnt();
    return liesUndLade(quelle, puffer, beobachter);
}

std::string eingelesenText(int eintraege)
{
    return std::to_string(eintraege) + " Relais eingelesen";
}

}  // namespace varnok
