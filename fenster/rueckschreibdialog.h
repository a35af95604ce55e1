#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "sicherungen/ablage.h"

class QDialogButtonBox;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "Früheren EEPROM-Inhalt zurückschreiben": the backups, newest first, and
// the entries of the one chosen. Writing back asks first; without a device
// a backup can still be saved as a list.
class TRueckschreibDialog : public QDialog
{
    Q_OBJECT

public:
    // `geraet`: the --device text of the device in use; `kannSchreiben`:
    // that device is open.
    TRueckschreibDialog(const varnok::Sicherungsablage& ablage, std::vector<varnok::Sicherungsangabe> angaben,
                        std::string geraet, bool kannSchreiben, QWidget* parent = nullptr);

    // The path of the backup chosen.
    QString gewaehlt() const;

    // Asks "Zurückschreiben?" for the chosen backup and accepts on "Ja".
    void accept() override;

    // Called by "Als Liste speichern…" with the chosen backup.
    std::function<void(const varnok::Sicherungskopie&)> speichereAlsListe;

    QTreeWidget* Sicherungen = nullptr;
    QListWidget* Eintraege = nullptr;
    QDialogButtonBox* Knoepfe = nullptr;
    QPushButton* AlsListe = nullptr;

private:
    void zeigeEintraege();
    void speichereGewaehlte();
    const varnok::Sicherungsangabe* gewaehlteAngabe() const;

    const varnok::Sicherungsablage& ablage_;
    std::vector<varnok::Sicherungsangabe> angaben_;
    std::string geraet_;
    bool kannSchreiben_;
};
