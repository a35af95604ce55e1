#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "datei/dateiname.h"
#include "datei/echtedateischicht.h"
#include "kommandozeile/kommandozeile.h"

int main(int argc, char* argv[])
{
    // Before Qt opens its first descriptor, which would take 0 if it is free.
    varnok::sichereStandardeingabe();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnok-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Qt's own German texts for the option parser.
    QTranslator uebersetzung;
    if (uebersetzung.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&uebersetzung);
    // Not QCoreApplication::arguments(): that turns bytes of a file name that
    // are not UTF-8 into U+FFFD, and the file would not be found.
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente << varnok::nameAlsText(QByteArray(argv[i]));
    return varnokCli(argumente, [] { return std::make_unique<varnok::SteadyUhr>(); });
}
