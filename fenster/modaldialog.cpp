#include "fenster/modaldialog.h"

#include "fenster/arbeitsfokus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// What the desktop's frame adds around a window; nothing while it has none yet.
QMargins rahmenVon(const QWidget& fenster)
{
    const QRect rahmen = fenster.frameGeometry();
    const QRect innen = fenster.geometry();
    return {innen.left() - rahmen.left(), innen.top() - rahmen.top(), rahmen.right() - innen.right(),
            rahmen.bottom() - innen.bottom()};
}

// Keeps a box where the user can deal with it. Some window managers offer
// minimize on every window; a modal box that went away that way would leave
// the main window blocked with nothing to click: it comes back. A message box
// sizes itself only as it is shown (it wraps long text then), keeping its
// corner: it is centred again on each size it takes, and once more when its
// own frame turns out other than the one it was centred with.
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

    // Until the desktop has framed the box, the main window's frame stands in.
    void zentriere()
    {
        const QMargins eigener = rahmenVon(dialog_);
        rand_ = eigener.isNull() && hauptfenster_ ? rahmenVon(*hauptfenster_) : eigener;
        const QScreen* bildschirm = hauptfenster_ && hauptfenster_->screen() ? hauptfenster_->screen()
                                                                             : QApplication::primaryScreen();
        if (!bildschirm)
            return;
        QRect aussen(QPoint(), dialog_.size().grownBy(rand_));
        aussen.moveCenter(bildschirm->availableGeometry().center());
        dialog_.setGeometry(aussen.marginsRemoved(rand_));
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt != &dialog_)
            return false;
        switch (ereignis->type()) {
        case QEvent::WindowStateChange:
            if (dialog_.isMinimized())
                QTimer::singleShot(0, &dialog_, [d = &dialog_] { d->showNormal(); });
            break;
        case QEvent::Resize:
            zentriere();
            break;
        case QEvent::Paint:
            // The first paint comes once the desktop has put its frame on.
            if (const QMargins eigener = rahmenVon(dialog_); !eigener.isNull() && eigener != rand_)
                QTimer::singleShot(0, this, [this] { zentriere(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& dialog_;
    QPointer<const QWidget> hauptfenster_;
    QMargins rand_;  // the frame it was centred with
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
