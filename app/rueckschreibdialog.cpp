/*
 * Builds the restore dialog from backup descriptions the caller hands in: one tree row per backup,
 * and below it the decoded entries of whichever row is current. Rows are created one per angabe,
 * in the order given, and none are removed, so a row's index is also its index into angaben_;
 * gewaehlt relies on this to map the current row back to a path. Each change of row reads that
 * backup again through the store and decodes it, so the preview shows the file as it is now. The
 * OK button is enabled only while a row with a path is current.
 */
#include "rueckschreibdialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/ansi.h"
#include "image/dekodierung.h"
#include "fehler/fehler.h"

namespace {

// Text for the "Einträge" column: a backup whose content is all 0xFF is labelled empty instead of
// showing a count.
QString inhaltText(const varnok::Inhaltsangabe& inhalt)
{
    if (inhalt.leer)
        return QStringLiteral("leer (alle Bytes 0xFF)");
    return QString::number(inhalt.eintraege);
}

}  // namespace

TRueckschreibDialog::TRueckschreibDialog(const varnok::Sicherungsablage& ablage,
                                         std::vector<varnok::Sicherungsangabe> angaben, QWidget* parent)
    : QDialog(parent), ablage_(ablage), angaben_(std::move(angaben))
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
    for (const auto& angabe : angaben_) {
        auto* zeile = new QTreeWidgetItem(Sicherungen);
        // An unreadable backup keeps its name in the time column and its error in the device
        // column; with no item flags it cannot be picked, and the selection loop below passes over
        // it.
        if (!angabe.fehler.empty()) {
            zeile->setText(0, angabe.name);
            zeile->setText(1, QStringLiteral("nicht lesbar: ") + QString::fromStdString(angabe.fehler));
            zeile->setFlags(Qt::NoItemFlags);
            continue;
        }
        zeile->setText(0, angabe.zeit.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        zeile->setText(1, QString::fromStdString(angabe.geraet));
        zeile->setText(2, inhaltText(angabe.inhalt));
        // The first entry is shown only for a non-empty backup that has entries, so front() is
        // never called on an empty vector.
        if (!angabe.inhalt.leer && !angabe.inhalt.ersteEintraege.empty())
            zeile->setText(3, varnok::ansiZuText(angabe.inhalt.ersteEintraege.front()));
    }
    spalten->addWidget(Sicherungen);

    spalten->addWidget(new QLabel(QStringLiteral("Einträge der gewählten Sicherung:"), this));
    Eintraege = new QListWidget(this);
    Eintraege->setObjectName(QStringLiteral("Eintraege"));
    QFont schrift(QStringLiteral("Monospace"));
    schrift.setStyleHint(QFont::TypeWriter);
    Eintraege->setFont(schrift);
    spalten->addWidget(Eintraege);

    Knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Zurückschreiben"));
    Knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    spalten->addWidget(Knoepfe);
    connect(Knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before the initial selection, so making a row current below already fills the
    // entry list.
    connect(Sicherungen, &QTreeWidget::currentItemChanged, this, &TRueckschreibDialog::zeigeEintraege);
    connect(Sicherungen, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    // Makes the first enabled row current, which is the newest readable backup when the list is
    // newest first. Example: if row 0 is unreadable and row 1 is fine, row 1 becomes current.
    for (int i = 0; i < Sicherungen->topLevelItemCount(); ++i)
        if (Sicherungen->topLevelItem(i)->flags() & Qt::ItemIsEnabled) {
            Sicherungen->setCurrentItem(Sicherungen->topLevelItem(i));
            break;
        }
    // Needed when no row is enabled: currentItemChanged never fires then, and this call leaves the
    // list empty and disables the OK button.
    zeigeEintraege();
    resize(640, 420);
}

QString TRueckschreibDialog::gewaehlt() const
{
    // With no current item, indexOfTopLevelItem gives -1 and the result is an empty path;
    // otherwise the row index picks the matching angabe.
    const int i = Sicherungen->indexOfTopLevelItem(Sicherungen->currentItem());
    return i < 0 ? QString() : angaben_[static_cast<std::size_t>(i)].pfad;
}

void TRueckschreibDialog::zeigeEintraege()
{
    Eintraege->clear();
    const QString pfad = gewaehlt();
    // An empty path disables "Zurückschreiben", so the button cannot accept without a choice.
    Knoepfe->button(QDialogButtonBox::Ok)->setEnabled(!pfad.isEmpty());
    if (pfad.isEmpty())
        return;
    // A read or decode failure shows the exception text as a line in the list instead of leaving
    // the dialog.
    try {
        for (const auto& zeile : varnok::dekodiere(ablage_.lies(pfad).bytes))
            Eintraege->addItem(varnok::ansiZuText(zeile));
    } catch (const std::exception& e) {
        Eintraege->addItem(QString::fromUtf8(e.what()));
    }
}
