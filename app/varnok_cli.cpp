/*
 * Entry of the command-line tool: it sets the name and version the option parser reports, installs
 * Qt's German texts if they are found, and returns the exit code of varnokCli run with a factory
 * of steady clocks.
 */
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "kommandozeile.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnok-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Qt's own German texts for the option parser.
    QTranslator uebersetzung;
    if (uebersetzung.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&uebersetzung);
    return varnokCli(QCoreApplication::arguments(), [] { return std::make_unique<varnok::SteadyUhr>(); });
}
