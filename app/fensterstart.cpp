/*
 * Parses the window program's command line, opens the device it names, and creates and shows the
 * main window. A bad command line is reported both on stderr and in a message box, and the start
 * ends with false. A device that can't be opened still yields a window, given a null EEPROM and
 * the reason, and the reason is shown once the event loop runs.
 */
#include "fensterstart.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void schreibeFehler(const QString& text)
{
    std::fprintf(stderr, "varnok: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

bool Fensterstart::starte(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr,
                          varnok::Dateischicht& dateien)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnok überträgt die Relaisliste in das serielle EEPROM."));
    parser.addHelpOption();
    parser.addVersionOption();
    Geraetewahl wahl;
    wahl.fuegeHinzu(parser);
    // process() would report a bad command line on stderr only.
    if (!parser.parse(argumente)) {
        schreibeFehler(parser.errorText());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnok"), parser.errorText(), QMessageBox::Ok);
        box.exec();
        return false;
    }
    // After a successful parse, process() only acts on --help and --version, which print their
    // text and end the program.
    parser.process(argumente);

    auto geoeffnet = wahl.oeffne(parser, uhr);
    geraet = std::move(geoeffnet.geraet);
    fenster = std::make_unique<TFrmMain>(geraet ? &geraet->eeprom() : nullptr, geoeffnet.fehler, dateien);
    fenster->show();
    if (!geraet) {
        // The device is missing, but lists can still be loaded and saved.
        schreibeFehler(geoeffnet.fehler);
        // A zero-delay timer opens the message box once the window is on screen and the event loop
        // runs, not inside starte; with the window as context, the call is dropped if the window
        // is gone first.
        QTimer::singleShot(0, fenster.get(), [f = fenster.get(), fehler = geoeffnet.fehler] { f->zeigeFehler(fehler); });
    }
    return true;
}
