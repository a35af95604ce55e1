// The program entry of the window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <cstdio>

#include "fenster/fensterstart.h"
#include "datei/dateiname.h"
#include "datei/echtedateischicht.h"
#include "fenster/info.h"

namespace {

// German formats throughout, before Qt reads the locale: QLocale() follows the
// default, but the file dialogs take sizes and dates from the system locale,
// which Qt reads from the environment.
void setzeDeutscheFormate()
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Qt's own German texts, so that file dialogs and message-box buttons match.
void ladeQtUebersetzung(QApplication& app, QTranslator& uebersetzung)
{
    if (uebersetzung.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&uebersetzung);
}

// The scalable icon blurs at 16 pixels; that size has a drawing of its own.
QIcon programmSymbol()
{
    QIcon symbol(QStringLiteral(":/varnok.svg"));
    symbol.addPixmap(QIcon(QStringLiteral(":/varnok-16.svg")).pixmap(16, 16));
    return symbol;
}

}  // namespace

int main(int argc, char* argv[])
{
    setzeDeutscheFormate();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(programmSymbol());
    QTranslator uebersetzung;
    ladeQtUebersetzung(app, uebersetzung);

    varnok::EchteDateischicht dateien;
    // The choice in the Adapter menu, kept in ~/.config/Varnok/varnok.conf.
    QSettings einstellungen(QStringLiteral("Varnok"), QStringLiteral("varnok"));
    // Not QApplication::arguments(): that turns bytes of a file name that are
    // not UTF-8 into U+FFFD; QApplication has taken its own options out of argv.
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente << varnok::nameAlsText(QByteArray(argv[i]));
    Fensterstart start;
    if (!start.starte(argumente, [] { return std::make_unique<varnok::SteadyUhr>(); }, dateien, einstellungen))
        return 1;
    TAboutBox AboutBox;
    start.fenster->setzeAboutBox(&AboutBox);
    const int ende = QApplication::exec();
    // The window puts the trace in place as it closes; this is for an end
    // that closed no window (the desktop session ending).
    if (start.adapter) {
        const QString spurFehler = start.adapter->schliesseSpur();
        if (!spurFehler.isEmpty())
            std::fprintf(stderr, "varnok: %s\n", spurFehler.toLocal8Bit().constData());
    }
    return ende;
}
