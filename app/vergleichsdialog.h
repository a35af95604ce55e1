#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Mit EEPROM vergleichen": the entries in which list and device differ, one
// a line, and their count.
class TVergleichsDialog : public QDialog
{
    Q_OBJECT

public:
    TVergleichsDialog(const QStringList& zeilen, const QString& ergebnis, QWidget* parent = nullptr);

    QPlainTextEdit* Text = nullptr;
};
