// The Adapter menu of the window: the adapters there, the one in use
// checked; choosing one opens it in place of the one in use.
#include <QActionGroup>
#include <algorithm>

#include "adapterwahl.h"
#include "befehlslauf.h"
#include "sanduhr.h"

namespace {

// Builds "device – description"; each '&' is doubled because Qt otherwise takes it as a shortcut
// marker and drops it from the shown text.
QString menueText(const std::string& geraet, const std::string& beschreibung)
{
    // An '&' in a path is no shortcut.
    return QString::fromStdString(geraet + " – " + beschreibung).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Copies the choice's open EEPROM and its error into the window's fields; a null choice leaves
// both fields as they were.
void TFrmMain::setzeAdapterwahl(Adapterwahl* wahl)
{
    adapterwahl_ = wahl;
    if (!wahl)
        return;
    eeprom_ = wahl->eeprom();
    geraeteFehler_ = wahl->fehler();
}

// Rebuilt on each opening of the menu with a fresh search, so adapters plugged in since the last
// opening show up.
void TFrmMain::AdapterMenuePopup()
{
    MN_Adapter->clear();
    // clear() removes the actions but not the QActionGroup of the last opening, which is a child
    // of the menu; without this the groups would pile up.
    qDeleteAll(MN_Adapter->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    if (!adapterwahl_)
        return;
    auto* gruppe = new QActionGroup(MN_Adapter);
    const auto eintrag = [&](const std::string& geraet, const QString& text) {
        QAction* a = MN_Adapter->addAction(text, this, [this, g = QString::fromStdString(geraet)] { AdapterWaehlen(g); });
        a->setCheckable(true);
        a->setActionGroup(gruppe);
        a->setData(QString::fromStdString(geraet));
        // Checked only while a device is open and its text is the one in use, so after a failed
        // choice no entry is checked.
        a->setChecked(adapterwahl_->eeprom() && geraet == adapterwahl_->geraet());
        return a;
    };

    const auto ergebnis = adapterwahl_->suche();
    const bool inBenutzungGefunden =
        std::any_of(ergebnis.funde.begin(), ergebnis.funde.end(),
                    [&](const varnok::Fund& f) { return f.geraet == adapterwahl_->geraet(); });
    // A device given with --device that no search finds (ioport:) is still the one in use.
    if (adapterwahl_->eeprom() && !inBenutzungGefunden)
        eintrag(adapterwahl_->geraet(), menueText(adapterwahl_->geraet(), "in Benutzung"));
    if (!ergebnis.hatHardware())
        MN_Adapter->addAction(QStringLiteral("Keine Adapter gefunden"))->setEnabled(false);
    for (const auto& fund : ergebnis.funde) {
        QAction* a = eintrag(fund.geraet, menueText(fund.geraet, fund.beschreibung) +
                                              (fund.nutzbar ? QString() : QStringLiteral(" (nicht nutzbar)")));
        a->setToolTip(QString::fromStdString(fund.abhilfe));
    }
    if (!ergebnis.hinweise.empty())
        MN_Adapter->addSeparator();
    for (const auto& hinweis : ergebnis.hinweise)
        MN_Adapter->addAction(QString::fromStdString(hinweis))->setEnabled(false);
}

void TFrmMain::AdapterWaehlen(const QString& geraet)
{
    FormActivate();
    // While a command runs (its Lauf lives) the adapter is not switched under it; the menu is
    // disabled then too.
    if (befehlLaeuft() || !adapterwahl_)
        return;
    Lauf lauf(*this, Befehl::Adapterwahl);
    Sanduhr sanduhr;
    const auto wahl = adapterwahl_->waehle(geraet.toStdString());
    eeprom_ = adapterwahl_->eeprom();
    geraeteFehler_ = adapterwahl_->fehler();
    bringeBusInRuhe();
    sanduhr.beende();
    if (wahl.geoeffnet)
        setzeStatus(QStringLiteral("Adapter %1 gewählt").arg(geraet));
    if (!wahl.fehler.isEmpty())
        zeigeFehler(wahl.fehler);
}
