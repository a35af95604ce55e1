/*
 * Keeps track of the window's last working control by listening to the application's focus
 * changes. A static lookup prefers that control while the focus sits in a menu or nowhere.
 */
#include "fenster/arbeitsfokus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

Arbeitsfokus::Arbeitsfokus(QWidget& fenster) : QObject(&fenster), fenster_(fenster)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) { gewechselt(neu); });
}

void Arbeitsfokus::gewechselt(QWidget* neu)
{
    // Controls of other windows and the menus themselves are ignored, so the keyboard's detour
    // through the menu bar does not overwrite the remembered control.
    if (neu && fenster_.isAncestorOf(neu) && !qobject_cast<QMenuBar*>(neu) && !qobject_cast<QMenu*>(neu))
        zuletzt_ = neu;
}

QWidget* Arbeitsfokus::von(QWidget& fenster)
{
    QWidget* fokus = fenster.focusWidget();
    const bool imMenue = qobject_cast<QMenuBar*>(fokus) || qobject_cast<QMenu*>(fokus);
    // Finds the tracker that was constructed with this window as its parent. zuletzt_ is a
    // QPointer, so a control that has been deleted reads as null and the window's own focus is
    // used.
    if (const auto* merker = fenster.findChild<Arbeitsfokus*>(QString(), Qt::FindDirectChildrenOnly))
        if (merker->zuletzt_ && (imMenue || !fokus))
            return merker->zuletzt_;
    return fokus;
}
