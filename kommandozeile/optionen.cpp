// Which options a command of varnok-cli takes, from its row of the table.
#include "kommandozeile/optionen.h"

#include "geraetewahl/zweimalgenannt.h"

namespace {

// A switch that only changes what another option does.
struct Zusatz {
    const char* schalter;
    const char* zu;
};
// Each pair is a switch and the option it needs: --all only with --fast, --utf8 only with -o.
constexpr Zusatz Zusaetze[] = {{"all", "fast"}, {"utf8", "o"}};

QString grundname(const QString& name)
{
    // The parser gives -o or --output as typed; both map to "o" so the row check treats them
    // alike.
    return name == QLatin1String("output") ? QStringLiteral("o") : name;
}

std::string geschrieben(const QString& name)
{
    // One letter gets a single dash, as in -o; longer names get two, as in --fast.
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

bool nimmt(const Kommando& kommando, const QString& option)
{
    static const QStringList immer{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("v"),
                                   QStringLiteral("version")};
    static const QStringList geraet{QStringLiteral("device"), QStringLiteral("trace"), QStringLiteral("takt")};
    if (immer.contains(option))
        return true;
    if (geraet.contains(option))
        return kommando.geraet;
    if (option == QLatin1String("o"))
        return kommando.ausgabe != Kommando::Ausgabe::Keine;
    // Any other option must appear in the row's space-separated schalter; the default "" allows
    // none.
    return QString::fromLatin1(kommando.schalter).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(option);
}

}  // namespace

std::string unpassendeOption(const Kommando& kommando, const QCommandLineParser& parser)
{
    const QString doppelt = zweimalGenannt(parser);
    if (!doppelt.isEmpty())
        return doppelt.toStdString();
    // The message uses the name as the parser gives it, so -o and --output each appear as typed.
    for (const QString& name : parser.optionNames())
        if (!nimmt(kommando, grundname(name)))
            return geschrieben(name) + " gilt nicht für " + kommando.name + " (siehe --help).";
    // Only reached when every option fits the row.
    for (const Zusatz& zusatz : Zusaetze)
        if (parser.isSet(QLatin1String(zusatz.schalter)) && !parser.isSet(QLatin1String(zusatz.zu)))
            return geschrieben(QLatin1String(zusatz.schalter)) + " gilt nur zusammen mit " +
                   geschrieben(QLatin1String(zusatz.zu)) + ".";
    return {};
}
