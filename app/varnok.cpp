// The program entry of the window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "fensterstart.h"
#include "image/echtedateischicht.h"
#include "info/info.h"

namespace {

// Qt's own German texts, so that file dialogs and message-box buttons match.
void ladeQtUebersetzung(QApplication& app, QTranslator& uebersetzung)
{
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
    QTranslator uebersetzung;
    ladeQtUebersetzung(app, uebersetzung);

    varnok::EchteDateischicht dateien;
    Fensterstart start;
    if (!start.starte(QApplication::arguments(), [] { return std::make_unique<varnok::SteadyUhr>(); }, dateien))
        return 1;
    TAboutBox AboutBox;
    start.fenster->setzeAboutBox(&AboutBox);
    return QApplication::exec();
}
