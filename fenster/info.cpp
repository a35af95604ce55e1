/*
 * Builds the fixed-size About box: bold and plain labels at fixed places inside a sunken panel,
 * the program icon, and one close button. Every child gets the dialog as event filter, so Return
 * or Enter closes the box whichever control has focus. Escape is swallowed and leaves the box
 * open.
 */
#include "fenster/info.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// An 11-pixel font; the second family is the fallback where the first is not installed.
QFont dialogSchrift(bool fett)
{
    QFont schrift;
    schrift.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    schrift.setPixelSize(11);
    schrift.setBold(fett);
    return schrift;
}

QLabel* beschriftung(QWidget* eltern, const QString& text, int links, int oben, bool fett)
{
    auto* label = new QLabel(text, eltern);
    label->setFont(dialogSchrift(fett));
    label->setStyleSheet(QStringLiteral("color: black"));
    label->move(links, oben);
    // Runs after text and font are set, so the label's size fits its text in that font.
    label->adjustSize();
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(279, 221);
    QFont system;
    system.setFamilies({QStringLiteral("System"), QStringLiteral("Sans Serif")});
    setFont(system);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 265, 161);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    auto* ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(16, 16, 41, 41);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // The application's window icon at 32 × 32, centred in the 41 × 41 place.
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    beschriftung(Panel1, QStringLiteral("Varnok"), 136, 16, true)->setObjectName(QStringLiteral("ProductName"));
    beschriftung(Panel1, QStringLiteral("Version 1.0\nDatum: 30.3.2005"), 136, 40, true)
        ->setObjectName(QStringLiteral("Version"));
    beschriftung(Panel1, QStringLiteral("Autor: das Varnok-Projekt"), 9, 72, false)
        ->setObjectName(QStringLiteral("Author"));

    auto* Comments = beschriftung(Panel1,
                                  QStringLiteral("Dieses Programm überträgt die Relaisliste in das serielle EEPROM \n"
                                                 "Kommentare bitte an : das Varnok-Projekt"),
                                  9, 104, true);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 236 wide as designed; as high as this system's font needs, within the panel.
    Comments->setFixedSize(236, std::min(std::max(39, Comments->heightForWidth(236)), 161 - 104 - 2));

    OKButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                               QStringLiteral("Schließen"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(79, 186, 106, 27);
    OKButton->setFont(dialogSchrift(true));
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    OKButton->setFocus();

    // Key preview: the box sees every key before its controls do.
    for (auto* kind : findChildren<QWidget*>())
        kind->installEventFilter(this);
}

void TAboutBox::OKButtonClick()
{
    accept();
}

bool TAboutBox::FormKeyDown(QKeyEvent* ereignis)
{
    // Gives false for every other key, so that key reaches the control as usual.
    if (ereignis->key() != Qt::Key_Return && ereignis->key() != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

bool TAboutBox::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // A consumed Return goes no further, so a focused control never acts on it as well.
    if (ereignis->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(ereignis)))
        return true;
    return QDialog::eventFilter(objekt, ereignis);
}

void TAboutBox::keyPressEvent(QKeyEvent* ereignis)
{
    if (FormKeyDown(ereignis))
        return;
    // There is no cancel button: Escape leaves the box open.
    if (ereignis->key() == Qt::Key_Escape) {
        // Accepting the event keeps it from QDialog's own handler, which would reject the dialog
        // on Escape.
        ereignis->accept();
        return;
    }
    QDialog::keyPressEvent(ereignis);
}
