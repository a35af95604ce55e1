/*
 * Turns a copy of the device into a backup file and back. dateiInhalt writes a header of text
 * lines: identifier, time, device, entry count, first entries, byte count and SHA-256 in hex. A
 * blank line and the raw device bytes follow. ausDatei splits at the first blank line and requires
 * the identifier and exactly EepromGroesse bytes after it. It then compares the stored sum with
 * one computed anew. inhaltVon summarises the bytes through dekodiere.
 */
#include "sicherungskopie.h"

#include <QCryptographicHash>
#include <algorithm>

#include "image/ansi.h"
#include "image/dekodierung.h"
#include "sicherungsfehler.h"

namespace varnok {

namespace {

// Must be the file's first line, or ausDatei rejects it.
const QByteArray Kennung = "Varnok-Sicherung 1";
const QByteArray Zeit = "Zeit: ";
const QByteArray GeraetFeld = "Gerät: ";
const QByteArray SummenFeld = "SHA-256: ";

// A header value on one line.
QByteArray einzeilig(QByteArray text)
{
    // Control bytes, newline among them, become '?'. A device text can then neither end the header
    // early nor put a blank line into it.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return text;
}

QByteArray summeVon(const char* bytes)
{
    // Exactly EepromGroesse bytes, as lowercase hex, compared as text when read.
    return QCryptographicHash::hash(QByteArrayView(bytes, EepromGroesse), QCryptographicHash::Sha256).toHex();
}

std::string groessenFehler(qsizetype bytes)
{
    // 100 bytes give "unvollständig (100 statt 32768 Bytes)".
    return std::string(bytes < EepromGroesse ? "unvollständig" : "zu lang") + " (" + std::to_string(bytes) +
           " statt " + std::to_string(EepromGroesse) + " Bytes)";
}

}  // namespace

bool istLeer(const Puffer& geraet)
{
    // Only the device bytes; any slack beyond them does not count.
    return std::all_of(geraet.begin(), geraet.begin() + EepromGroesse, [](std::uint8_t b) { return b == 0xFF; });
}

Inhaltsangabe inhaltVon(const Puffer& geraet, std::size_t wieviele)
{
    Inhaltsangabe angabe;
    angabe.leer = istLeer(geraet);
    const auto zeilen = dekodiere(geraet);
    angabe.eintraege = static_cast<int>(zeilen.size());
    // At most wieviele lines, 3 by default, fewer when fewer decode.
    angabe.ersteEintraege.assign(zeilen.begin(), zeilen.begin() + static_cast<long>(std::min(wieviele, zeilen.size())));
    return angabe;
}

QByteArray dateiInhalt(const Sicherungskopie& kopie)
{
    const Inhaltsangabe angabe = inhaltVon(kopie.bytes);
    QByteArray kopf = Kennung + "\n";
    kopf += Zeit + kopie.zeit.toString(Qt::ISODate).toUtf8() + "\n";
    kopf += GeraetFeld + einzeilig(QByteArray::fromStdString(kopie.geraet)) + "\n";
    kopf += "Einträge: " + (angabe.leer ? QByteArray("keine, alle Bytes 0xFF") : QByteArray::number(angabe.eintraege)) + "\n";
    // An erased device gets no entry lines, only "keine".
    for (std::size_t i = 0; i < angabe.ersteEintraege.size() && !angabe.leer; ++i)
        kopf += "Eintrag " + QByteArray::number(static_cast<int>(i + 1)) + ": " +
                einzeilig(ansiZuText(angabe.ersteEintraege[i]).toUtf8()) + "\n";
    const auto* bytes = reinterpret_cast<const char*>(kopie.bytes.data());
    kopf += "Bytes: " + QByteArray::number(EepromGroesse) + "\n";
    kopf += SummenFeld + summeVon(bytes) + "\n\n";
    return kopf + QByteArray(bytes, EepromGroesse);
}

Sicherungskopie ausDatei(const QByteArray& inhalt)
{
    // The header holds no control bytes, so the first blank line is where it ends.
    const qsizetype kopfEnde = inhalt.indexOf("\n\n");
    if (!inhalt.startsWith(Kennung + "\n") || kopfEnde < 0)
        throw SicherungsFehler("keine Sicherung von Varnok");
    // The bytes after the blank line: file size minus kopfEnde minus the two newlines.
    if (inhalt.size() - kopfEnde - 2 != EepromGroesse)
        throw SicherungsFehler(groessenFehler(inhalt.size() - kopfEnde - 2));
    const char* bytes = inhalt.constData() + kopfEnde + 2;
    Sicherungskopie kopie;
    // Stays Fehlt when no SHA-256 line is found; where several are present, the last one decides.
    kopie.pruefsumme = Pruefsumme::Fehlt;
    for (const QByteArray& zeile : inhalt.left(kopfEnde).split('\n')) {
        if (zeile.startsWith(SummenFeld))
            kopie.pruefsumme = zeile.mid(SummenFeld.size()) == summeVon(bytes) ? Pruefsumme::Stimmt : Pruefsumme::Falsch;
        if (zeile.startsWith(Zeit))
            kopie.zeit = QDateTime::fromString(QString::fromUtf8(zeile.mid(Zeit.size())), Qt::ISODate);
        else if (zeile.startsWith(GeraetFeld))
            kopie.geraet = zeile.mid(GeraetFeld.size()).toStdString();
    }
    leere(kopie.bytes);
    std::copy_n(bytes, EepromGroesse, kopie.bytes.begin());
    return kopie;
}

}  // namespace varnok
