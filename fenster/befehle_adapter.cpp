// The Adapter menu of the window: the adapters there, the one in use
// checked; choosing one opens it in place of the one in use.
#include <QActionGroup>
#include <QTextDocument>

#include "geraetewahl/adapterwahl.h"
#include "fenster/befehlslauf.h"
#include "fenster/sanduhr.h"

namespace {

// An '&' in a path is no shortcut.
QString menueText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Rich text wraps: a long reason reads as a paragraph, not one line across the screen.
QString tippText(const QString& text)
{
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace

void TFrmMain::setzeAdapterwahl(Adapterwahl* wahl)
{
    adapterwahl_ = wahl;
    if (wahl)
        geraet_ = wahl;
}

void TFrmMain::AdapterMenuePopup()
{
    MN_Adapter->clear();
    qDeleteAll(MN_Adapter->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    if (!adapterwahl_)
        return;
    auto* gruppe = new QActionGroup(MN_Adapter);
    const auto menue = adapterwahl_->menue();
    for (const auto& e : menue.eintraege) {
        const QString geraet = QString::fromStdString(e.geraet);
        QAction* a = MN_Adapter->addAction(menueText(e.text), this, [this, geraet] { AdapterWaehlen(geraet); });
        a->setCheckable(true);
        a->setActionGroup(gruppe);
        a->setData(geraet);
        a->setChecked(e.inBenutzung);
        a->setEnabled(e.waehlbar);
        a->setToolTip(tippText(e.tipp));
        // The status line says it while the item is highlighted, by mouse or keys.
        a->setStatusTip(e.tipp.simplified());
        // "No adapter" stands apart from the adapters.
        if (e.geraet.empty())
            MN_Adapter->addSeparator();
    }
    if (!menue.hinweise.empty())
        MN_Adapter->addSeparator();
    for (const auto& hinweis : menue.hinweise)
        MN_Adapter->addAction(menueText(QString::fromStdString(hinweis)))->setEnabled(false);
}

void TFrmMain::AdapterWaehlen(const QString& geraet)
{
    FormActivate();
    if (befehlLaeuft() || !adapterwahl_)
        return;
    Lauf lauf(*this, Befehl::Adapterwahl);
    Sanduhr sanduhr;
    const auto wahl = geraet.isEmpty() ? Adapterwahl::Wahl{false, adapterwahl_->gibFrei()}
                                       : adapterwahl_->waehle(geraet.toStdString());
    bringeBusInRuhe();
    sanduhr.beende();
    if (wahl.geoeffnet)
        setzeStatus(QStringLiteral("Adapter %1 gewählt").arg(geraet));
    zeigeAdapterlage();
    if (!wahl.fehler.isEmpty())
        zeigeFehler(wahl.fehler);
}
