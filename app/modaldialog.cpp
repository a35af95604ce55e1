#include "modaldialog.h"

#include "arbeitsfokus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// Keeps a box where the user can deal with it. Some window managers offer
// minimize on every window; a modal box that went away that way would leave
// the main window blocked with nothing to click: it comes back. A message box
// sizes itself only as it is shown (it wraps long text then), keeping its
// corner: it is centred again on each size it takes.
class Boxhalter final : public QObject
{
public:
    Boxhalter(QWidget& dialog, const QWidget& hauptfenster)
        : QObject(&dialog), dialog_(dialog), hauptfenster_(&hauptfenster)
    {
        setObjectName(QStringLiteral("Boxhalter"));
        dialog.installEventFilter(this);
    }

    void setzeHauptfenster(const QWidget& hauptfenster) { hauptfenster_ = &hauptfenster; }

    // The main window's frame stands in for the box's frame, which the
    // desktop adds only later.
    void zentriere()
    {
        if (!hauptfenster_)
            return;
        const QScreen* bildschirm = hauptfenster_->screen() ? hauptfenster_->screen() : QApplication::primaryScreen();
        if (!bildschirm)
            return;
        const QRect rahmen = hauptfenster_->frameGeometry();
        const QRect innen = hauptfenster_->geometry();
        const QMargins rand(innen.left() - rahmen.left(), innen.top() - rahmen.top(), rahmen.right() - innen.right(),
                            rahmen.bottom() - innen.bottom());
        QRect aussen(QPoint(), dialog_.size().grownBy(rand));
        aussen.moveCenter(bildschirm->availableGeometry().center());
        dialog_.setGeometry(aussen.marginsRemoved(rand));
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt != &dialog_)
            return false;
        if (ereignis->type() == QEvent::WindowStateChange && dialog_.isMinimized())
            QTimer::singleShot(0, &dialog_, [d = &dialog_] { d->showNormal(); });
        else if (ereignis->type() == QEvent::Resize)
            zentriere();
        return false;
    }

private:
    QWidget& dialog_;
    QPointer<const QWidget> hauptfenster_;
};

}  // namespace

int fuehreModalAus(QDialog& dialog, QWidget& hauptfenster)
{
    const QPointer<QWidget> fokus = Arbeitsfokus::von(hauptfenster);
    const int ergebnis = dialog.exec();

    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    if (hauptfenster.isVisible()) {
        hauptfenster.activateWindow();
        if (fokus && fokus->isEnabled() && fokus->isVisible())
            fokus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return ergebnis;
}

void macheFestUndMittig(QDialog& dialog, const QWidget& hauptfenster)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    if (dialog.minimumSize() != dialog.maximumSize())
        dialog.setFixedSize(dialog.sizeHint());
    auto* halter = dialog.findChild<Boxhalter*>(QStringLiteral("Boxhalter"), Qt::FindDirectChildrenOnly);
    if (halter)
        halter->setzeHauptfenster(hauptfenster);
    else
        halter = new Boxhalter(dialog, hauptfenster);
    halter->zentriere();
}
