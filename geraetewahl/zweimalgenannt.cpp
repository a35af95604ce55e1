#include "geraetewahl/zweimalgenannt.h"

QString zweimalGenannt(const QCommandLineParser& parser)
{
    // A switch has no values, so it never counts here.
    for (const QString& name : parser.optionNames()) {
        const QStringList werte = parser.values(name);
        if (werte.size() > 1)
            return QStringLiteral("%1%2 ist zweimal angegeben: „%3“ und „%4“. Bitte nur einmal nennen.")
                .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name, werte.at(0), werte.at(1));
    }
    return {};
}
