#include "fenster/fensterstart.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "fenster/modaldialog.h"
#include "geraetewahl/zweimalgenannt.h"

namespace {

void schreibeFehler(const QString& text)
{
    std::fprintf(stderr, "varnok: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

bool Fensterstart::starte(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr,
                          varnok::Dateischicht& dateien, QSettings& einstellungen,
                          const varnok::Hardwarezugang& zugang)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnok überträgt die Relaisliste in das serielle EEPROM."));
    parser.addHelpOption();
    parser.addVersionOption();
    Geraetewahl wahl;
    wahl.fuegeHinzu(parser);
    // process() would report a bad command line on stderr only.
    const QString fehler = parser.parse(argumente) ? zweimalGenannt(parser) : parser.errorText();
    if (!fehler.isEmpty()) {
        schreibeFehler(fehler);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnok"), fehler, QMessageBox::Ok);
        // No main window: the box stands in for the frame it will get.
        macheFestUndMittig(box, box);
        box.exec();
        return false;
    }
    parser.process(argumente);

    adapter = std::make_unique<Adapterwahl>(einstellungen, zugang, uhr);
    adapter->starte(wahl, parser);
    fenster = std::make_unique<TFrmMain>(*adapter, dateien);
    fenster->setzeAdapterwahl(adapter.get());
    fenster->show();
    // No adapter by the user's own choice: the status line says so, no box.
    if (!adapter->eeprom() && !adapter->keinerGewaehlt()) {
        // The device is missing, but lists can still be loaded and saved.
        schreibeFehler(adapter->fehler());
        QTimer::singleShot(0, fenster.get(), [f = fenster.get(), fehler = adapter->fehler()] { f->zeigeFehler(fehler); });
    }
    return true;
}
