// The window's commands around the backups: bring back an earlier content of
// the device, and compare the list with the device.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <optional>

#include "fehler/fehler.h"
#include "datei/dateiname.h"
#include "image/dekodierung.h"
#include "datei/iofehler.h"
#include "image/speichern.h"

#include "fenster/befehlslauf.h"
#include "geraetewahl/offenesgeraet.h"
#include "eeprom/dauer.h"
#include "eeprom/schnell.h"
#include "eeprom/statustexte.h"
#include "eeprom/uebertragung.h"
#include "image/eintragsvergleich.h"
#include "fenster/modaldialog.h"
#include "fenster/rueckschreibdialog.h"
#include "fenster/sanduhr.h"
#include "sicherungen/gesichertesschreiben.h"
#include "fenster/vergleichsdialog.h"

// The order matters on the one user-interface thread. The bar is reset and shown and the buttons
// greyed first. Pending events are then processed so that all of this paints before `arbeit`
// blocks. Only then does the hourglass start. Only std::exception is caught; the closing steps run
// whether `arbeit` returned or threw.
bool TFrmMain::fuehreBusbefehlAus(Befehl befehl, std::vector<int> gewichte, const QString& fehlStatus,
                                  const std::function<QString(Fortschrittsanzeige&)>& arbeit, QPushButton* nochmal)
{
    Lauf lauf(*this, befehl);
    PBar->setValue(0);
    PBar->show();
    BT_OK->setEnabled(false);
    if (nochmal)
        nochmal->setEnabled(false);
    verarbeiteNachrichten();
    Sanduhr sanduhr;

    QString fehler;
    QString ende;
    // Each weight is one part of the run; `anzeige` spreads the bar's 0 to 16384 over them.
    Fortschrittsanzeige anzeige(*this, std::move(gewichte));
    try {
        ende = arbeit(anzeige);
    } catch (const std::exception& e) {
        fehler = busfehlerText(e);
    }

    PBar->hide();
    // After a failure the status line never shows a partial end text, only `fehlStatus`.
    setzeStatus(fehler.isEmpty() ? ende : fehlStatus);
    sanduhr.beende();
    BT_OK->setEnabled(true);
    // On success `nochmal` stays greyed; only the failure path below enables it again.
    if (fehler.isEmpty())
        return true;
    if (nochmal)
        nochmal->setEnabled(true);
    zeigeFehler(fehler);
    return false;
}

// Runs in this order: the first-activation setup, then the guard against a running command, then
// the list of backups stamped with `sicherungsuhr_`. With no backups, a box names their folder and
// the command ends.
void TFrmMain::FruehererInhaltClick()
{
    // Without a device the backups are still listed, to be saved as lists.
    FormActivate();
    if (befehlLaeuft())
        return;
    auto ablage = varnok::Sicherungsablage::standard(sicherungsuhr_);
    auto angaben = ablage.liste();
    if (angaben.empty()) {
        zeigeFehler(QStringLiteral("Noch keine Sicherungen in %1.").arg(QDir::toNativeSeparators(ablage.ordner())));
        return;
    }
    TRueckschreibDialog dialog(ablage, std::move(angaben), geraeteText(), geraet_->eeprom() != nullptr, this);
    // Captures `dialog` by reference; this is valid only because the callback runs inside the
    // modal run below, while `dialog` lives.
    dialog.speichereAlsListe = [&](const varnok::Sicherungskopie& kopie) { speichereAlsListe(kopie, dialog); };
    // Short-circuit order: a cancel or no choice ends quietly, and the box about a missing device
    // appears only after a backup was chosen.
    if (fuehreModalAus(dialog, *this) != QDialog::Accepted || dialog.gewaehlt().isEmpty() || !geraetBereit())
        return;
    varnok::Sicherungskopie kopie;
    try {
        kopie = ablage.lies(dialog.gewaehlt());
    } catch (const std::exception& e) {
        // A backup that can't be read ends the command before any bus access.
        zeigeFehler(QString::fromUtf8(e.what()));
        return;
    }
    // Reading the whole device once, keeping it, writing the pages that differ, verifying them.
    const bool zurueck = fuehreBusbefehlAus(
        Befehl::Zurueckschreiben, varnok::gewichteSchnell(varnok::EepromGroesse - 1),
        QStringLiteral("EEPROM nicht beschrieben!"), [&](Fortschrittsanzeige& anzeige) {
            // The same store and device text as the dialog, so that the restore works against the
            // backups just listed.
            varnok::Sicherungsauftrag auftrag{ablage, geraeteText(), {}};
            const auto ergebnis = varnok::stelleWiederHer(*geraet_->eeprom(), kopie, anzeige, auftrag);
            // No page differed: the device already holds the backup, and the status line says so
            // instead of the restore text.
            if (ergebnis.geschrieben == 0)
                return QString::fromUtf8(varnok::SchonAufDemStandDerSicherung);
            return QString::fromStdString(varnok::zurueckgeschriebenText(kopie.zeit));
        });
    // The list takes the backup's bytes only when the restore succeeded; after a failure it keeps
    // what it showed.
    if (zurueck)
        zeigeGeraeteinhalt(kopie.bytes);
}

// Replaces the list's buffer, so a later compare or transfer works on these bytes.
void TFrmMain::zeigeGeraeteinhalt(const varnok::Puffer& geraet)
{
    *Puffer_ = geraet;
    zeigeGelesenesBild();
}

void TFrmMain::zeigeGelesenesBild()
{
    // As a read-back shows it: the device's list, to be saved as one.
    zeigeListe(varnok::dekodiere(*Puffer_));
    // The list now comes from device bytes, so a later save writes Ansi whatever file was loaded
    // before.
    listenKodierung_ = varnok::Kodierung::Ansi;
    Dateispeichernals->setEnabled(true);
}

void TFrmMain::speichereAlsListe(const varnok::Sicherungskopie& kopie, QWidget& ueber)
{
    // Opens in the folder of the list last loaded or saved; with none, Qt's default folder.
    QFileDialog dialog(&ueber, QStringLiteral("Sicherung als Liste speichern"),
                       listenDatei_.isEmpty() ? QString() : QFileInfo(listenDatei_).absolutePath(),
                       QStringLiteral("csv-Dateien (*.csv)"));
    dialog.setObjectName(QStringLiteral("SicherungAlsListe"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets one, e.g. "alt" is saved as "alt.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (fuehreModalAus(dialog, ueber) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        varnok::speichereRelaisliste(dateien_, varnok::nameAlsBytes(dialog.selectedFiles().constFirst()),
                                     varnok::dekodiere(kopie.bytes), varnok::Kodierung::Ansi);
    } catch (const varnok::IoFehler& e) {
        // Only file errors become a box; the status line is left unchanged.
        zeigeIoFehler(e.code());
        return;
    }
    setzeStatus(QStringLiteral("Sicherung als Liste gespeichert"));
}

void TFrmMain::MitEepromVergleichenClick()
{
    FormActivate();
    if (befehlLaeuft() || !geraetBereit())
        return;
    // The list's row count, taken before the run; the end-mark check below uses it.
    const int m = LB->count();
    std::vector<varnok::Eintragsunterschied> unterschiede;
    QString endmarke;
    const bool gelesen = fuehreBusbefehlAus(
        Befehl::Vergleichen, {1}, QStringLiteral("EEPROM nicht ausgelesen!"), [&](Fortschrittsanzeige& anzeige) {
            auto geraet = std::make_unique<varnok::Puffer>();
            varnok::liesZurueck(*geraet_->eeprom(), *geraet, anzeige, Puffer_.get());
            // Not 1,260 lines of ÿ: the status line says what it is.
            if (varnok::istLeer(*geraet))
                return QString::fromUtf8(varnok::EepromLeer);
            unterschiede = varnok::vergleicheEintraege(*geraet, *Puffer_);
            if (!unterschiede.empty())
                return QString::fromStdString(varnok::verschiedenText(unterschiede.size()));
            // The end mark's record and the '#' after it are written too; a
            // list read back without an end mark has none to compare.
            const bool hatEndmarke = varnok::uebertragungsLaenge(m) <= varnok::EepromGroesse;
            if (const auto adresse = hatEndmarke ? varnok::ersteAbweichung(*geraet, *Puffer_, m) : std::nullopt) {
                endmarke = QStringLiteral("EEPROM weicht bei Adresse %1 ab").arg(*adresse);
                return QStringLiteral("Einträge stimmen überein, die Endmarke nicht");
            }
            return QString::fromUtf8(varnok::ListeGleichEeprom);
        });
    // The dialog opens only when there is something to list. A failed read, a blank device or a
    // full match ends with the status line alone.
    if (!gelesen || (unterschiede.empty() && endmarke.isEmpty()))
        return;
    TVergleichsDialog dialog(unterschiede, endmarke, statusText(), this);
    fuehreModalAus(dialog, *this);
}
