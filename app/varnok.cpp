// The program entry of the window.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "adapterwahl.h"
#include "geraetewahl.h"
#include "hauptunit.h"
#include "image/echtedateischicht.h"
#include "info/info.h"

namespace {

// Qt's own German texts, so that file dialogs and message-box buttons match.
void ladeQtUebersetzung(QApplication& app, QTranslator& uebersetzung)
{
    // Looks for Qt's German "qtbase" catalogue in Qt's installed translations folder; if none is
    // found, nothing is installed and Qt's own texts stay in English.
    if (uebersetzung.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&uebersetzung);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnok.svg")));
    // Lives in main so that it outlasts the event loop that uses it.
    QTranslator uebersetzung;
    ladeQtUebersetzung(app, uebersetzung);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnok überträgt die Relaisliste in das serielle EEPROM."));
    parser.addHelpOption();
    parser.addVersionOption();
    Geraetewahl wahl;
    wahl.fuegeHinzu(parser);
    // process() handles --help, --version and unknown options itself and ends the program, before
    // any device is opened.
    parser.process(app);

    // A factory, so that each device opened gets its own steady clock.
    const auto uhr = [] { return std::make_unique<varnok::SteadyUhr>(); };
    // The choice in the Adapter menu, kept in ~/.config/Varnok/varnok.conf.
    QSettings einstellungen(QStringLiteral("Varnok"), QStringLiteral("varnok"));
    const auto zugang = varnok::Hardwarezugang::echt();
    Adapterwahl adapter(einstellungen, zugang, uhr);
    // Only a severe failure (schwer) ends the program, with exit code 1 and the message on stderr;
    // any other failure still starts the window, without a device.
    auto geoeffnet = wahl.oeffne(parser, uhr, zugang, adapter.gemerkt());
    if (geoeffnet.schwer) {
        std::fprintf(stderr, "varnok: %s\n", geoeffnet.fehler.toLocal8Bit().constData());
        return 1;
    }
    adapter.uebernimm(std::move(geoeffnet));

    // Declared before the main window, so it is destroyed after the window that holds it.
    varnok::EchteDateischicht dateien;
    TFrmMain FrmMain(adapter.eeprom(), adapter.fehler(), dateien);
    FrmMain.setzeAdapterwahl(&adapter);
    TAboutBox AboutBox;
    FrmMain.setzeAboutBox(&AboutBox);
    FrmMain.show();
    // The zero timer defers the message until the event loop runs, so it appears over the main
    // window that is already shown.
    if (!adapter.eeprom()) {
        // The device is missing, but lists can still be loaded and saved.
        QTimer::singleShot(0, &FrmMain, [&] { FrmMain.zeigeFehler(adapter.fehler()); });
    }
    return QApplication::exec();
}
