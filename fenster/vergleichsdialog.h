#pragma once

#include <QDialog>
#include <vector>

#include "image/eintragsvergleich.h"

class QTreeWidget;

// "Mit EEPROM vergleichen": the entries in which list and device differ, a
// row each with the number, the device's and the list's entry side by side,
// and their count.
class TVergleichsDialog : public QDialog
{
    Q_OBJECT

public:
    // `endmarke`: where the device's end mark differs, or "".
    TVergleichsDialog(const std::vector<varnok::Eintragsunterschied>& unterschiede, const QString& endmarke,
                      const QString& ergebnis, QWidget* parent = nullptr);

    QTreeWidget* Tabelle = nullptr;
};
