/*
 * Collects the paths a bus trace must not overwrite: each list argument, with "-" taken as
 * /dev/stdin, the -o target both as named and as speicherZiel resolves it, and /dev/stdout. The
 * two standard streams stay in the list only where QFileInfo sees them as regular files, that is,
 * redirected to one.
 */
#include <QFileInfo>

#include "kommandozeile/lauf.h"
#include "datei/dateiname.h"
#include "image/speichern.h"

QStringList spurNachbarn(const QCommandLineParser& parser, varnok::Dateischicht& dateien)
{
    const QString eingabe = QStringLiteral("/dev/stdin");
    const QString ausgabe = parser.value(QStringLiteral("o"));
    QStringList nachbarn;
    for (const auto& liste : parser.positionalArguments().mid(1))
        nachbarn << (Kommandolauf::standard(liste) ? eingabe : liste);
    if (!ausgabe.isEmpty() && !Kommandolauf::standard(ausgabe)) {
        const std::string gespeichert = varnok::speicherZiel(dateien, Kommandolauf::name(ausgabe));
        nachbarn << ausgabe << varnok::nameAlsText(QByteArray::fromStdString(gespeichert));
    }
    nachbarn << QStringLiteral("/dev/stdout");
    nachbarn.removeIf([](const QString& d) {
        return d.startsWith(QLatin1String("/dev/std")) && !QFileInfo(d).isFile();
    });
    return nachbarn;
}
