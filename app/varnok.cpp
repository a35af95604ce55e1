// The program entry of the window.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "geraetewahl.h"
#include "hauptunit.h"
#include "image/echtedateischicht.h"
#include "info/info.h"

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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnok überträgt die Relaisliste in das serielle EEPROM."));
    parser.addHelpOption();
    parser.addVersionOption();
    Geraetewahl wahl;
    wahl.fuegeHinzu(parser);
    parser.process(app);

    auto geoeffnet = wahl.oeffne(parser, [] { return std::make_unique<varnok::SteadyUhr>(); });
    if (geoeffnet.schwer) {
        std::fprintf(stderr, "varnok: %s\n", geoeffnet.fehler.toLocal8Bit().constData());
        return 1;
    }

    varnok::EchteDateischicht dateien;
    TFrmMain FrmMain(geoeffnet.geraet ? &geoeffnet.geraet->eeprom() : nullptr, geoeffnet.fehler, dateien);
    TAboutBox AboutBox;
    FrmMain.setzeAboutBox(&AboutBox);
    FrmMain.show();
    if (!geoeffnet.geraet) {
        // The device is missing, but lists can still be loaded and saved.
        QTimer::singleShot(0, &FrmMain, [&] { FrmMain.zeigeFehler(geoeffnet.fehler); });
    }
    return QApplication::exec();
}
