/*
 * Shows how an entry list and the device differ, as a table with one row per difference, an
 * optional end-mark row, and the result text beneath. The constructor fills everything in one
 * pass; afterwards only the table pointer is kept.
 */
#include "fenster/vergleichsdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "image/ansi.h"

namespace {

// Column indices into the header labels set in the constructor.
constexpr int Nummer = 0;   // the column of the entry's number
constexpr int Hinweis = 3;  // of what the entry lines hide

// Quoted, so that spaces at the end show.
QString eintrag(const std::optional<std::string>& zeile)
{
    // A side that lacks the entry reads "fehlt" instead of a quoted line.
    return zeile ? QStringLiteral("„%1“").arg(varnok::ansiZuText(*zeile)) : QStringLiteral("fehlt");
}

QString hex(std::uint8_t wert)
{
    // Gives two upper-case hex digits padded with zero, with a lower-case prefix: 10 gives "0x0A".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(wert, 2, 16, QLatin1Char('0')).toUpper();
}

QStringList zellen(const varnok::Eintragsunterschied& u)
{
    QString hinweis;
    // The hint is filled only for a difference with hidden bytes, naming the address and the byte
    // on each side.
    if (const auto& b = u.verborgen)
        hinweis = QStringLiteral("Adresse %1: EEPROM %2, Liste %3").arg(b->adresse).arg(hex(b->geraet), hex(b->liste));
    return {QString::number(u.nummer), eintrag(u.geraet), eintrag(u.liste), hinweis};
}

}  // namespace

TVergleichsDialog::TVergleichsDialog(const std::vector<varnok::Eintragsunterschied>& unterschiede,
                                     const QString& endmarke, const QString& ergebnis, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VergleichsDialog"));
    setWindowTitle(QStringLiteral("Mit EEPROM vergleichen"));
    auto* spalten = new QVBoxLayout(this);
    Tabelle = new QTreeWidget(this);
    Tabelle->setObjectName(QStringLiteral("Tabelle"));
    Tabelle->setRootIsDecorated(false);
    Tabelle->setUniformRowHeights(true);
    Tabelle->setHeaderLabels({QStringLiteral("Eintrag"), QStringLiteral("EEPROM"), QStringLiteral("Liste"),
                              QStringLiteral("Hinweis")});
    // Entry lines line up only in a fixed-width font.
    QFont schrift(QStringLiteral("Monospace"));
    schrift.setStyleHint(QFont::TypeWriter);
    Tabelle->setFont(schrift);
    for (const auto& u : unterschiede)
        new QTreeWidgetItem(Tabelle, zellen(u));
    // The end mark gets its own row, with its text in the hint column.
    if (!endmarke.isEmpty())
        new QTreeWidgetItem(Tabelle, {QStringLiteral("Endmarke"), QString(), QString(), endmarke});
    // Right-aligns the number column of every row, the end-mark row included.
    for (int i = 0; i < Tabelle->topLevelItemCount(); ++i)
        Tabelle->topLevelItem(i)->setTextAlignment(Nummer, Qt::AlignRight | Qt::AlignVCenter);
    const bool verborgen = std::any_of(unterschiede.begin(), unterschiede.end(),
                                       [](const varnok::Eintragsunterschied& u) { return u.verborgen.has_value(); });
    // The hint column is hidden unless at least one row has text for it.
    Tabelle->setColumnHidden(Hinweis, !verborgen && endmarke.isEmpty());
    Tabelle->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Tabelle->header()->setStretchLastSection(true);
    // The first row becomes current, if there is one, so keyboard navigation starts at the top.
    if (Tabelle->topLevelItemCount() > 0)
        Tabelle->setCurrentItem(Tabelle->topLevelItem(0));
    spalten->addWidget(Tabelle);
    auto* zahl = new QLabel(ergebnis, this);
    zahl->setObjectName(QStringLiteral("Ergebnis"));
    spalten->addWidget(zahl);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    spalten->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    resize(760, 360);
}
