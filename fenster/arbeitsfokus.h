#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Remembers which control of a window the user works in. Opening a menu from
// the keyboard gives the menu bar the focus for a moment; a command started
// from there must hand the focus back to the control, not to the menu bar.
class Arbeitsfokus : public QObject
{
    Q_OBJECT

public:
    explicit Arbeitsfokus(QWidget& fenster);

    // The control that had the focus last, outside menus; else the window's focus widget.
    static QWidget* von(QWidget& fenster);

private:
    void gewechselt(QWidget* neu);

    QWidget& fenster_;
    QPointer<QWidget> zuletzt_;
};
