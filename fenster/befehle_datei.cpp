// The two file commands of the window: load a relay list and save the list.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>

#include "geraetewahl/adapterwahl.h"
#include "fenster/befehlslauf.h"
#include "image/ansi.h"
#include "datei/dateiname.h"
#include "datei/iofehler.h"
#include "image/laden.h"
#include "image/speichern.h"
#include "fenster/modaldialog.h"
#include "fenster/sanduhr.h"

namespace {

// Opens the dialog in the folder of `datei` with `name` in the name field,
// selected so that typing replaces it; a reused dialog would otherwise show
// the last name typed, with the cursor after it.
void bereiteVor(QFileDialog& dialog, const QString& datei, const QString& name)
{
    // With no current list, the dialog keeps whatever folder it had.
    if (!datei.isEmpty())
        dialog.setDirectory(QFileInfo(datei).absolutePath());
    dialog.selectFile(name);
    // When the dialog has a child line edit by this name, as Qt's widget dialog does, its text is
    // set and selected. Otherwise selectFile alone names the file.
    if (auto* feld = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        feld->setText(name);
        feld->selectAll();
    }
}

QString gewaehlteDatei(QFileDialog& dialog, QWidget& fenster)
{
    // An empty result stands for cancel or no choice, and callers treat it as "do nothing".
    if (fuehreModalAus(dialog, fenster) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

// Fills the list box as the loader reads, and keeps the window alive.
class Listenfueller final : public varnok::LadeBeobachter
{
public:
    explicit Listenfueller(TFrmMain& fenster) : fenster_(fenster) {}

    // The optional lets the hourglass exist only between the two calls, so it never outlives the
    // counting.
    void zaehlenBeginnt() override { sanduhr_.emplace(); }
    void zaehlenEndet() override
    {
        sanduhr_.reset();
        // Pending events are handled once the hourglass is gone, before the lines begin to arrive.
        fenster_.verarbeiteNachrichten();
    }
    void listeLeeren() override { fenster_.LB->clear(); }
    // Each line read arrives as bytes and is converted for display.
    void zeileAnfuegen(const std::string& zeile) override { fenster_.LB->addItem(varnok::ansiZuText(zeile)); }
    void verarbeiteNachrichten() override { fenster_.verarbeiteNachrichten(); }

private:
    TFrmMain& fenster_;
    std::optional<Sanduhr> sanduhr_;
};

void TFrmMain::LeseDateiDirClick()
{
    FormActivate();
    if (befehlLaeuft())
        return;
    // For as long as this object lives, including through every early return, the command counts
    // as running and both menus stay greyed.
    Lauf lauf(*this, Befehl::Laden);
    bereiteVor(*OpenDialog1, listenDatei_, QFileInfo(listenDatei_).fileName());
    const QString gewaehlt = gewaehlteDatei(*OpenDialog1, *this);
    // Cancel changes nothing. For the bus trace file, istBusspur has already shown its message.
    if (gewaehlt.isEmpty() || istBusspur(gewaehlt))
        return;
    // Both names are set before loading, so they name the chosen file even when the load then
    // fails.
    Dateiname = gewaehlt;
    listenDatei_ = gewaehlt;
    zeigeDateinamen(Dateiname);
    DateiinSG(Dateiname);
}

bool TFrmMain::istBusspur(const QString& datei)
{
    // This is true only when an adapter choice exists and it names this file as its trace.
    if (!adapterwahl_ || !adapterwahl_->istSpur(datei))
        return false;
    zeigeFehler(QStringLiteral("%1 ist die Datei der Bus-Aufzeichnung (--trace) und würde beim Beenden von ihr "
                               "überschrieben. Bitte für die Liste eine andere Datei wählen.")
                    .arg(QDir::toNativeSeparators(datei)));
    return true;
}

void TFrmMain::DateiinSG(const QString& name)
{
    // A successful load enables the three transfer commands and a failed one disables them.
    const bool geladen = ladeListe(name);
    // After a failed load the image may hold the first part of the file
    // only: no transfer until a load succeeds.
    BT_Move->setEnabled(geladen);
    SchreibeDateiinEEPROM->setEnabled(geladen);
    SchnellUebertragen->setEnabled(geladen);
    if (!geladen)
        return;
    // Saving is enabled only after a successful load. A failed load leaves its state as it was.
    setzeStatus(QString::fromStdString(varnok::eingelesenText(LB->count())));
    Dateispeichernals->setEnabled(true);
}

bool TFrmMain::ladeListe(const QString& name)
{
    varnok::Ladeergebnis ergebnis;
    try {
        Listenfueller fueller(*this);
        // The loader fills *Puffer_ and, through the filler, the list box. An IoFehler ends the
        // load with the display's code box.
        ergebnis = varnok::ladeRelaisliste(dateien_, varnok::nameAlsBytes(name), *Puffer_, fueller);
    } catch (const varnok::IoFehler& e) {
        zeigeIoFehler(e.code());
        return false;
    }
    // The encoding follows whatever the list box now holds, even after a failed load that changed
    // the list.
    if (!ergebnis.listeUnberuehrt())
        listenKodierung_ = ergebnis.kodierung;
    if (!ergebnis.ok()) {
        // The position, when there is one, goes on a line of its own below the reason.
        const std::string ort = ergebnis.ort();
        zeigeFehler(QString::fromStdString(ergebnis.fehlertext() + (ort.empty() ? "" : "\n" + ort)));
        return false;
    }
    return true;
}

void TFrmMain::DateispeichernalsClick()
{
    FormActivate();
    if (befehlLaeuft())
        return;
    Lauf lauf(*this, Befehl::Speichern);
    // The save dialog opens in the current list's folder with an empty name field.
    bereiteVor(*FSave, listenDatei_, QString());
    const QString gewaehlt = gewaehlteDatei(*FSave, *this);
    // The check uses the target the save would actually write, which may differ from the name
    // chosen.
    if (gewaehlt.isEmpty() ||
        istBusspur(varnok::nameAlsText(QByteArray::fromStdString(
            varnok::speicherZiel(dateien_, varnok::nameAlsBytes(gewaehlt))))))
        return;

    // The lines are taken from the list box as shown and converted back to bytes for the file.
    std::vector<std::string> zeilen;
    zeilen.reserve(static_cast<std::size_t>(LB->count()));
    for (int i = 0; i < LB->count(); ++i)
        zeilen.push_back(varnok::textZuAnsi(LB->item(i)->text()));

    Sanduhr sanduhr;
    try {
        // listenDatei_ becomes the path actually written. On an IoFehler it keeps its old value.
        listenDatei_ = varnok::nameAlsText(QByteArray::fromStdString(
            varnok::speichereRelaisliste(dateien_, varnok::nameAlsBytes(gewaehlt), zeilen, listenKodierung_)));
    } catch (const varnok::IoFehler& e) {
        // The hourglass ends before the error box appears.
        sanduhr.beende();
        zeigeIoFehler(e.code());
        return;
    }
    // The status is set while the hourglass still shows, and the hourglass ends right after.
    setzeStatus(QString::fromUtf8(varnok::DateiGespeichert));
    sanduhr.beende();
}
