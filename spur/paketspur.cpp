/*
 * Writes one text line per USB transfer to a file opened to be written as it goes, timing each
 * line from the clock reading taken when the trace was created.
 */
#include "paketspur.h"

namespace varnok {

PaketSpur::PaketSpur(const QString& pfad, Uhr& uhr)
    : datei_(pfad, "Paketspur-Datei", SpurDatei::Art::Fortlaufend), uhr_(uhr), beginn_(uhr.nanos())
{
    datei_.schreibe(QByteArrayLiteral("# Varnok: USB-Transfers. Sekunden seit Beginn, Richtung, Endpunkt, "
                                      "Bytes (hex), Ergebnis\n"));
}

void PaketSpur::transfer(const char* richtung, unsigned endpunkt, const std::uint8_t* daten, std::size_t laenge,
                         const char* ergebnis)
{
    const std::int64_t ns = uhr_.nanos() - beginn_;
    // Seconds with six decimals, then the endpoint as at least two hex digits: 1,234,000 ns on
    // endpoint 2 gives "0.001234 aus 02".
    QByteArray zeile = QByteArray::number(static_cast<double>(ns) / 1e9, 'f', 6) + ' ' + richtung + ' ' +
                       QByteArray::number(endpunkt, 16).rightJustified(2, '0');
    if (laenge > 0)
        zeile += ' ' + QByteArray(reinterpret_cast<const char*>(daten), static_cast<int>(laenge)).toHex(' ');
    zeile += QByteArrayLiteral(" -> ") + ergebnis + '\n';
    datei_.schreibe(zeile);
}

}  // namespace varnok
