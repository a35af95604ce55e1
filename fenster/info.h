#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: names the program, its version and what it does.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QPushButton* OKButton = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    void OKButtonClick();
    // Enter closes the box whichever control has the focus.
    bool FormKeyDown(QKeyEvent* ereignis);
};
