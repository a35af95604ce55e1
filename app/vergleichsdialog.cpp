/*
 * Shows a read-only comparison: the given lines, joined with newlines, in an unwrapped fixed-width
 * text field, the result text in a label beneath, and an OK button that accepts the dialog.
 */
#include "vergleichsdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TVergleichsDialog::TVergleichsDialog(const QStringList& zeilen, const QString& ergebnis, QWidget* parent)
    : QDialog(parent)
{
    // The object names let the dialog, its text field and its result label be found by name with
    // findChild.
    setObjectName(QStringLiteral("VergleichsDialog"));
    setWindowTitle(QStringLiteral("Mit EEPROM vergleichen"));
    auto* spalten = new QVBoxLayout(this);
    Text = new QPlainTextEdit(zeilen.join(QLatin1Char('\n')), this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    // Entry lines line up only in a fixed-width font.
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont schrift(QStringLiteral("Monospace"));
    schrift.setStyleHint(QFont::TypeWriter);
    Text->setFont(schrift);
    spalten->addWidget(Text);
    auto* zahl = new QLabel(ergebnis, this);
    zahl->setObjectName(QStringLiteral("Ergebnis"));
    spalten->addWidget(zahl);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    spalten->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    resize(720, 360);
}
