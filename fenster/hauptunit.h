#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "image/kodierung.h"
#include "image/puffer.h"

class Adapterwahl;
class OffenesGeraet;
class QAction;
class QFileDialog;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QShortcut;
class Statuszeile;
class TAboutBox;

namespace varnok {
class Eeprom;
class Dateischicht;
struct Sicherungskopie;
}

// The main window: every command enters here and runs to its end on the
// one user-interface thread.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The bus commands work on what `geraet` has open, or report why nothing is.
    TFrmMain(OffenesGeraet& geraet, varnok::Dateischicht& dateien, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The About box is created after the main window, as the program entry does it.
    void setzeAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }
    // Where the Adapter menu finds and opens devices; from then on the window
    // works on the device it has open.
    void setzeAdapterwahl(Adapterwahl* wahl);
    // The clock the backups are stamped with (the system's by default).
    void setzeSicherungsuhr(std::function<QDateTime()> jetzt) { sicherungsuhr_ = std::move(jetzt); }

    // Controls, named as the user knows them.
    QListWidget* LB = nullptr;
    QPushButton* BT_Move = nullptr;
    QPushButton* BT_OK = nullptr;
    QProgressBar* PBar = nullptr;
    QMenu* MN_Datei = nullptr;
    QMenu* MN_Adapter = nullptr;
    QAction* LeseDateiDir = nullptr;
    QAction* SchreibeDateiinEEPROM = nullptr;
    QAction* SchnellUebertragen = nullptr;
    QAction* LeseDateiausEEPROM = nullptr;
    QAction* Dateispeichernals = nullptr;
    QAction* MitEepromVergleichen = nullptr;
    QAction* FruehererInhalt = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Info1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* FSave = nullptr;

    // The hint on the status line while no device is open.
    static const QString KeinAdapterHinweis;
    // The title while a close waits for the command to end.
    static const QString SchliessenTitel;

    QString statusText() const;
    Statuszeile* statuszeile() const { return statusPanel_; }
    const varnok::Puffer& puffer() const { return *Puffer_; }
    bool befehlLaeuft() const { return befehl_ != Befehl::Keiner; }

    // Handlers.
    void FormActivate();
    void BT_OKClick();
    void Exit1Click();
    void Info1Click();
    void LeseDateiDirClick();
    void DateispeichernalsClick();
    void BT_MoveClick();
    void SchreibeDateiinEEPROMClick();
    void SchnellUebertragenClick();
    void LeseDateiausEEPROMClick();
    void MitEepromVergleichenClick();
    void FruehererInhaltClick();
    void AdapterMenuePopup();
    void AdapterWaehlen(const QString& geraet);

    // A close request during a command, taken back (Escape).
    void nimmSchliessenZurueck();

    // Services for the commands.
    void setzeStatus(const QString& text);
    // Shortened in the middle when too long, the whole name in the tooltip.
    void zeigeDateinamen(const QString& name);
    // Says on the status line that no device is open, if none is.
    void zeigeAdapterlage();
    void verarbeiteNachrichten();
    void zeigeFehler(const QString& text);
    void zeigeIoFehler(int code);

protected:
    void changeEvent(QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    enum class Befehl { Keiner, Laden, Speichern, Uebertragen, Auslesen, Adapterwahl, Vergleichen, Zurueckschreiben };
    class Lauf;
    class Fortschrittsanzeige;

    void erzeugeMenue();
    void erzeugeSteuerelemente();
    void erzeugeDialoge();
    void legeBalkenUnten();
    bool geraetBereit();
    void bringeBusInRuhe();
    void DateiinSG(const QString& name);
    // `datei` is where the bus trace goes at the end: says so and gives true.
    bool istBusspur(const QString& datei);
    void zeigeMeldung(const QString& titel, const QString& text);
    // A box asked for during a command is shown once it has ended, so that
    // what the window shows under the box is what holds after it.
    void zeigeAufgeschobeneMeldungen();
    void merkeSchliessen(bool danach);
    bool ladeListe(const QString& name);
    void uebertrageBild(bool schnell);
    void zeigeListe(const std::vector<std::string>& zeilen);
    // A bus command's frame: the guards, the bar, the hourglass; `arbeit`
    // returns the status text at its end or throws, and then the status line
    // says `fehlStatus` and a box the reason. `nochmal` is greyed meanwhile
    // and enabled again after a failure, so that retrying is one click.
    // False when it failed.
    bool fuehreBusbefehlAus(Befehl befehl, std::vector<int> gewichte, const QString& fehlStatus,
                            const std::function<QString(Fortschrittsanzeige&)>& arbeit,
                            QPushButton* nochmal = nullptr);
    // The --device text of the device in use, for the backups.
    std::string geraeteText() const;
    // A device's bytes in the list, as a read-back shows them.
    void zeigeGeraeteinhalt(const varnok::Puffer& geraet);
    // The image read back in the list, to be saved as one.
    void zeigeGelesenesBild();
    void speichereAlsListe(const varnok::Sicherungskopie& kopie, QWidget& ueber);

    OffenesGeraet* geraet_;
    TAboutBox* aboutBox_ = nullptr;
    Adapterwahl* adapterwahl_ = nullptr;
    varnok::Dateischicht& dateien_;
    std::unique_ptr<varnok::Puffer> Puffer_;
    QString Dateiname;
    QString listenDatei_;  // the list last loaded or saved: where the file dialogs open
    Statuszeile* statusPanel_ = nullptr;
    int statusHoehe_ = 19;
    // Of the file the list came from; a list read from the device is Ansi.
    varnok::Kodierung listenKodierung_ = varnok::Kodierung::Ansi;
    QWidget* flaeche_ = nullptr;
    bool gestartet_ = false;
    bool schliessenDanach_ = false;
    QShortcut* schliessenZurueck_ = nullptr;
    QString statusVorSchliessen_;  // what the note on the status line stands in for
    Befehl befehl_ = Befehl::Keiner;
    std::function<QDateTime()> sicherungsuhr_;
    std::vector<std::pair<QString, QString>> aufgeschoben_;  // title and text of each box
};
