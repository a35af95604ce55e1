/*
 * Lists the backups and shows the decoded entries of the selected one below them. The constructor
 * adds one tree row per element of angaben_, in the same order, so row i and angaben_[i] are the
 * same backup. gewaehlteAngabe relies on that order and treats a disabled row as no selection.
 * zeigeEintraege runs on every change of the current row and decides which buttons are enabled. OK
 * and a double-click both lead through a Yes/No question before the dialog really accepts. "Als
 * Liste speichern…" reads the backup and hands it to the speichereAlsListe callback, and does
 * nothing while that callback is unset.
 */
#include "fenster/rueckschreibdialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/ansi.h"
#include "image/dekodierung.h"
#include "fenster/modaldialog.h"

namespace {

// Used both in the Einträge column and as the only line of the entry list for an empty backup.
const QString Leer = QStringLiteral("leer (alle Bytes 0xFF)");
// Day, month and year with 24-hour time, used in the Zeit column and in the question text.
const QString Zeitform = QStringLiteral("dd.MM.yyyy HH:mm:ss");

QString inhaltText(const varnok::Sicherungsangabe& angabe)
{
    // Gives the entry count, or Leer for an empty backup; a backup without a checksum gets a note,
    // so 12 entries read "12, ohne Prüfsumme".
    const QString text = angabe.inhalt.leer ? Leer : QString::number(angabe.inhalt.eintraege);
    return angabe.pruefsumme == varnok::Pruefsumme::Fehlt ? text + QStringLiteral(", ohne Prüfsumme") : text;
}

// What "Zurückschreiben?" says of the backup: when, from where, what it holds.
QString frageText(const varnok::Sicherungsangabe& angabe)
{
    QString text = QStringLiteral("Sicherung vom %1 (%2) in das EEPROM zurückschreiben?\n\n")
                       .arg(angabe.zeit.toString(Zeitform), QString::fromStdString(angabe.geraet));
    if (angabe.inhalt.leer) {
        text += QStringLiteral("Sie ist leer (alle Bytes 0xFF): das EEPROM wird gelöscht.");
    } else {
        // Names only the entries held in ersteEintraege, although the count is the full eintraege.
        text += QStringLiteral("Sie hält %1 Einträge, zuerst:").arg(angabe.inhalt.eintraege);
        for (const auto& eintrag : angabe.inhalt.ersteEintraege)
            text += QStringLiteral("\n  ") + varnok::ansiZuText(eintrag);
    }
    if (angabe.pruefsumme == varnok::Pruefsumme::Fehlt)
        text += QStringLiteral("\n\nDiese Sicherung einer älteren Fassung trägt keine Prüfsumme; ob ihre Bytes "
                               "seither verändert wurden, lässt sich nicht prüfen.");
    return text;
}

// `geraet`: the device in use; nullptr for none.
void fuelleZeile(QTreeWidgetItem& zeile, const varnok::Sicherungsangabe& angabe, const std::string* geraet)
{
    // An unreadable backup shows its file name and the error. NoItemFlags makes its row
    // unselectable, so gewaehlteAngabe never returns it.
    if (!angabe.fehler.empty()) {
        zeile.setText(0, angabe.name);
        zeile.setText(1, QStringLiteral("nicht lesbar: ") + QString::fromStdString(angabe.fehler));
        zeile.setFlags(Qt::NoItemFlags);
        return;
    }
    zeile.setText(0, angabe.zeit.toString(Zeitform));
    // A backup whose bytes fail their checksum is listed but disabled the same way, so it can
    // neither be written back nor saved as a list.
    if (angabe.pruefsumme == varnok::Pruefsumme::Falsch) {
        zeile.setText(1, QStringLiteral("verändert: die Bytes passen nicht zu ihrer Prüfsumme"));
        zeile.setFlags(Qt::NoItemFlags);
        return;
    }
    // The "anderes Gerät" mark appears only when a device is open; with geraet null, every device
    // name is shown plain.
    const bool anderes = geraet && angabe.geraet != *geraet;
    zeile.setText(1, (anderes ? QStringLiteral("anderes Gerät: ") : QString()) + QString::fromStdString(angabe.geraet));
    zeile.setText(2, inhaltText(angabe));
    // The first-entry column stays blank for an empty backup and for one with no listed entries.
    if (!angabe.inhalt.leer && !angabe.inhalt.ersteEintraege.empty())
        zeile.setText(3, varnok::ansiZuText(angabe.inhalt.ersteEintraege.front()));
}

}  // namespace

TRueckschreibDialog::TRueckschreibDialog(const varnok::Sicherungsablage& ablage,
                                         std::vector<varnok::Sicherungsangabe> angaben, std::string geraet,
                                         bool kannSchreiben, QWidget* parent)
    : QDialog(parent),
      ablage_(ablage),
      angaben_(std::move(angaben)),
      geraet_(std::move(geraet)),
      kannSchreiben_(kannSchreiben)
{
    setObjectName(QStringLiteral("RueckschreibDialog"));
    setWindowTitle(QStringLiteral("Früheren EEPROM-Inhalt zurückschreiben"));
    auto* spalten = new QVBoxLayout(this);
    spalten->addWidget(new QLabel(QStringLiteral("Sicherungen in %1, die neueste zuerst:")
                                      .arg(QDir::toNativeSeparators(ablage_.ordner())),
                                  this));

    Sicherungen = new QTreeWidget(this);
    Sicherungen->setObjectName(QStringLiteral("Sicherungen"));
    Sicherungen->setHeaderLabels({QStringLiteral("Zeit"), QStringLiteral("Gerät"), QStringLiteral("Einträge"),
                                  QStringLiteral("Erster Eintrag")});
    Sicherungen->setRootIsDecorated(false);
    Sicherungen->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows are appended in angaben_ order, and gewaehlteAngabe maps a row index straight back into
    // angaben_, so the rows must not be reordered.
    for (const auto& angabe : angaben_)
        fuelleZeile(*new QTreeWidgetItem(Sicherungen), angabe, kannSchreiben_ ? &geraet_ : nullptr);
    spalten->addWidget(Sicherungen);

    spalten->addWidget(new QLabel(QStringLiteral("Einträge der gewählten Sicherung:"), this));
    Eintraege = new QListWidget(this);
    Eintraege->setObjectName(QStringLiteral("Eintraege"));
    // A fixed-width font, so that entry lines line up.
    QFont schrift(QStringLiteral("Monospace"));
    schrift.setStyleHint(QFont::TypeWriter);
    Eintraege->setFont(schrift);
    spalten->addWidget(Eintraege);

    Knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Zurückschreiben…"));
    Knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Schließen"));
    AlsListe = Knoepfe->addButton(QStringLiteral("Als Liste speichern…"), QDialogButtonBox::ActionRole);
    spalten->addWidget(Knoepfe);
    // accepted goes to the overridden accept, so OK asks first; rejected closes the dialog
    // straight away.
    connect(Knoepfe, &QDialogButtonBox::accepted, this, &TRueckschreibDialog::accept);
    connect(Knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(AlsListe, &QPushButton::clicked, this, &TRueckschreibDialog::speichereGewaehlte);
    // Every change of the current row refreshes the entry list and the button states.
    connect(Sicherungen, &QTreeWidget::currentItemChanged, this, &TRueckschreibDialog::zeigeEintraege);
    // A double-click asks as the button does, and only where the button may.
    connect(Sicherungen, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Knoepfe->button(QDialogButtonBox::Ok)->isEnabled())
            accept();
    });

    // The newest of the device in use; of any device where none is in use.
    for (std::size_t i = 0; i < angaben_.size(); ++i) {
        auto* zeile = Sicherungen->topLevelItem(static_cast<int>(i));
        // Disabled rows are skipped. With no device open, any enabled row qualifies; otherwise
        // only a row whose device text equals geraet_. If nothing matches, no row is current and
        // both buttons start disabled.
        if ((zeile->flags() & Qt::ItemIsEnabled) && (!kannSchreiben_ || angaben_[i].geraet == geraet_)) {
            Sicherungen->setCurrentItem(zeile);
            break;
        }
    }
    // Called directly, because setCurrentItem may never have run, and the buttons still need their
    // first state.
    zeigeEintraege();
    resize(640, 420);
}

const varnok::Sicherungsangabe* TRueckschreibDialog::gewaehlteAngabe() const
{
    auto* zeile = Sicherungen->currentItem();
    // For a null current item, indexOfTopLevelItem returns -1. That case and a disabled row both
    // yield nullptr.
    const int i = Sicherungen->indexOfTopLevelItem(zeile);
    return i < 0 || !(zeile->flags() & Qt::ItemIsEnabled) ? nullptr : &angaben_[static_cast<std::size_t>(i)];
}

QString TRueckschreibDialog::gewaehlt() const
{
    const auto* angabe = gewaehlteAngabe();
    // Returns an empty path when no usable backup is selected.
    return angabe ? angabe->pfad : QString();
}

void TRueckschreibDialog::zeigeEintraege()
{
    Eintraege->clear();
    const auto* angabe = gewaehlteAngabe();
    // Writing back needs a usable selection and an open device. Saving as a list needs only a
    // non-empty selection.
    Knoepfe->button(QDialogButtonBox::Ok)->setEnabled(angabe && kannSchreiben_);
    AlsListe->setEnabled(angabe && !angabe->inhalt.leer);
    if (!angabe)
        return;
    if (angabe->inhalt.leer) {
        Eintraege->addItem(Leer);
        return;
    }
    // The backup is read and decoded again on every selection. A read or decode error shows as a
    // single line in the list instead of leaving the slot as an exception.
    try {
        for (const auto& zeile : varnok::dekodiere(ablage_.lies(angabe->pfad).bytes))
            Eintraege->addItem(varnok::ansiZuText(zeile));
    } catch (const std::exception& e) {
        Eintraege->addItem(QString::fromUtf8(e.what()));
    }
}

void TRueckschreibDialog::accept()
{
    const auto* angabe = gewaehlteAngabe();
    // Checked here as well, because both OK and a double-click end up in this method.
    if (!angabe || !kannSchreiben_)
        return;
    QMessageBox frage(QMessageBox::Question, QStringLiteral("Zurückschreiben"), frageText(*angabe),
                      QMessageBox::Yes | QMessageBox::No, this);
    frage.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    frage.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    // "Nein" is both the default and the escape button, so Enter or Esc never writes.
    frage.setDefaultButton(QMessageBox::No);
    frage.setEscapeButton(QMessageBox::No);
    // Only "Ja" reaches QDialog::accept. fuehreModalAus gives the focus back to this dialog's
    // control afterwards.
    if (fuehreModalAus(frage, *this) == QMessageBox::Yes)
        QDialog::accept();
}

void TRueckschreibDialog::speichereGewaehlte()
{
    const auto* angabe = gewaehlteAngabe();
    // Does nothing without a selection or without the callback.
    if (!angabe || !speichereAlsListe)
        return;
    try {
        // A read error, or an error the callback throws, appears as a critical message, and the
        // dialog stays open.
        speichereAlsListe(ablage_.lies(angabe->pfad));
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Fehler"), QString::fromUtf8(e.what()));
    }
}
