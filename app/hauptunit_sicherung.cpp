// The window's commands around the backups: bring back an earlier content of
// the device, and compare the list with the device.
#include <QDir>
#include "fehler/fehler.h"
#include <optional>

#include "befehlslauf.h"
#include "eeprom/schnell.h"
#include "eeprom/statustexte.h"
#include "eeprom/uebertragung.h"
#include "image/eintragsvergleich.h"
#include "modaldialog.h"
#include "rueckschreibdialog.h"
#include "sanduhr.h"
#include "sicherungen/gesichertesschreiben.h"
#include "vergleichsdialog.h"

// Runs one bus command: it marks the command as running, disables the File menu and OK, shows the
// progress bar, then calls `arbeit`. Its returned text becomes the status; when it throws,
// fehlStatus becomes the status and the exception's text is shown. Returns true when nothing was
// thrown.
bool TFrmMain::fuehreBusbefehlAus(Befehl befehl, int laeufe, const QString& fehlStatus,
                                  const std::function<QString(Fortschrittsanzeige&)>& arbeit)
{
    Lauf lauf(*this, befehl);
    MN_Datei->setEnabled(false);
    PBar->setValue(0);
    PBar->show();
    BT_OK->setEnabled(false);
    // Lets the disabled controls and the shown bar paint before the long bus work blocks the event
    // loop.
    verarbeiteNachrichten();
    Sanduhr sanduhr;

    QString fehler;
    QString ende;
    Fortschrittsanzeige anzeige(*this, laeufe);
    try {
        ende = arbeit(anzeige);
    } catch (const std::exception& e) {
        fehler = busfehlerText(e);
    }

    PBar->hide();
    setzeStatus(fehler.isEmpty() ? ende : fehlStatus);
    // `lauf` lives until the return, so the error box still counts as inside the command: the
    // Adapter menu stays off, and a close asked for meanwhile waits until the box is gone.
    sanduhr.beende();
    BT_OK->setEnabled(true);
    MN_Datei->setEnabled(true);
    if (!fehler.isEmpty())
        zeigeFehler(fehler);
    return fehler.isEmpty();
}

void TFrmMain::FruehererInhaltClick()
{
    FormActivate();
    if (befehlLaeuft() || !geraetBereit())
        return;
    auto ablage = varnok::Sicherungsablage::standard(sicherungsuhr_);
    auto angaben = ablage.liste();
    if (angaben.empty()) {
        zeigeFehler(QStringLiteral("Noch keine Sicherungen in %1.").arg(QDir::toNativeSeparators(ablage.ordner())));
        return;
    }
    TRueckschreibDialog dialog(ablage, std::move(angaben), this);
    // A cancelled dialog, or one with nothing chosen, writes nothing.
    if (fuehreModalAus(dialog, *this) != QDialog::Accepted || dialog.gewaehlt().isEmpty())
        return;
    varnok::Sicherungskopie kopie;
    try {
        // The backup file is read before the bus command, so a bad file is reported without
        // touching the device.
        kopie = ablage.lies(dialog.gewaehlt());
    } catch (const std::exception& e) {
        zeigeFehler(QString::fromUtf8(e.what()));
        return;
    }
    // Reading ahead, keeping what it replaces, writing, verifying.
    fuehreBusbefehlAus(Befehl::Zurueckschreiben, 4, QStringLiteral("EEPROM nicht beschrieben!"),
                       [&](Fortschrittsanzeige& anzeige) {
                           // The store and the device text go to stelleWiederHer so that what it
                           // replaces can be kept.
                           varnok::Sicherungsauftrag auftrag{ablage, geraeteText(), {}};
                           const auto ergebnis = varnok::stelleWiederHer(*eeprom_, kopie, anzeige, auftrag);
                           return QString::fromStdString(
                               varnok::schnellErgebnisText(ergebnis, varnok::SchonAufDemStandDerSicherung));
                       });
}

// Reads the whole device back and compares its entries with the loaded list; the dialog opens only
// when the read worked and the entries or the end mark differ.
void TFrmMain::MitEepromVergleichenClick()
{
    FormActivate();
    if (befehlLaeuft() || !geraetBereit())
        return;
    // m, the number of list entries, decides whether the list has an end mark to compare.
    const int m = LB->count();
    std::vector<varnok::Eintragsunterschied> unterschiede;
    QString endmarke;
    const bool gelesen = fuehreBusbefehlAus(
        Befehl::Vergleichen, 1, QStringLiteral("EEPROM nicht ausgelesen!"), [&](Fortschrittsanzeige& anzeige) {
            auto geraet = std::make_unique<varnok::Puffer>();
            varnok::liesZurueck(*eeprom_, *geraet, anzeige, Puffer_.get());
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
    // A failed read was already shown by fuehreBusbefehlAus; a full match needs no dialog, the
    // status line says it.
    if (!gelesen || (unterschiede.empty() && endmarke.isEmpty()))
        return;
    TVergleichsDialog dialog(unterschiede, endmarke, statusText(), this);
    fuehreModalAus(dialog, *this);
}
