#include "modaldialog.h"

#include "arbeitsfokus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// Some window managers offer minimize on every window; a modal box that went
// away that way would leave the main window blocked with nothing to click.
class Wiederhersteller final : public QObject
{
public:
    explicit Wiederhersteller(QWidget& dialog) : QObject(&dialog), dialog_(dialog)
    {
        setObjectName(QStringLiteral("Wiederhersteller"));
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == &dialog_ && ereignis->type() == QEvent::WindowStateChange && dialog_.isMinimized())
            QTimer::singleShot(0, &dialog_, [d = &dialog_] { d->showNormal(); });
        return false;
    }

private:
    QWidget& dialog_;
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
    if (!dialog.findChild<Wiederhersteller*>(QStringLiteral("Wiederhersteller"), Qt::FindDirectChildrenOnly))
        new Wiederhersteller(dialog);

    const QScreen* bildschirm = hauptfenster.screen() ? hauptfenster.screen() : QApplication::primaryScreen();
    if (!bildschirm)
        return;
    const QRect rahmen = hauptfenster.frameGeometry();
    const QRect innen = hauptfenster.geometry();
    const QMargins rand(innen.left() - rahmen.left(), innen.top() - rahmen.top(), rahmen.right() - innen.right(),
                        rahmen.bottom() - innen.bottom());
    QRect aussen(QPoint(), dialog.size().grownBy(rand));
    aussen.moveCenter(bildschirm->availableGeometry().center());
    dialog.setGeometry(aussen.marginsRemoved(rand));
}
