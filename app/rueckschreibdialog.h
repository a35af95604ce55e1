#pragma once

#include <QDialog>
#include <vector>

#include "sicherungen/ablage.h"

class QDialogButtonBox;
class QListWidget;
class QTreeWidget;

// "Früheren EEPROM-Inhalt zurückschreiben": the backups, newest first, and
// the entries of the one chosen.
class TRueckschreibDialog : public QDialog
{
    Q_OBJECT

public:
    TRueckschreibDialog(const varnok::Sicherungsablage& ablage, std::vector<varnok::Sicherungsangabe> angaben,
                        QWidget* parent = nullptr);

    // The path of the backup chosen.
    QString gewaehlt() const;

    QTreeWidget* Sicherungen = nullptr;
    QListWidget* Eintraege = nullptr;
    QDialogButtonBox* Knoepfe = nullptr;

private:
    void zeigeEintraege();

    const varnok::Sicherungsablage& ablage_;
    std::vector<varnok::Sicherungsangabe> angaben_;
};
