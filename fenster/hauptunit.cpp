#include "fenster/hauptunit.h"

#include "fenster/arbeitsfokus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include "fehler/fehler.h"

#include "geraetewahl/adapterwahl.h"
#include "eeprom/eeprom.h"
#include "datei/iofehler.h"
#include "fenster/info.h"
#include "fenster/menuestil.h"
#include "fenster/modaldialog.h"
#include "fenster/statuszeile.h"

namespace {

const QString Titel = QStringLiteral("Varnok-Identifizierung");

QFont fensterSchrift()
{
    QFont schrift;
    schrift.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    schrift.setPixelSize(13);
    return schrift;
}

QFont listenSchrift()
{
    QFont schrift;
    schrift.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Monospace")});
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setFixedPitch(true);
    schrift.setPixelSize(13);
    return schrift;
}

// Qt's own style draws no ignore or abort picture (only icon themes do), so
// fall back to one of the same meaning that every style has.
QIcon knopfBild(const QStyle& stil, QStyle::StandardPixmap wunsch, QStyle::StandardPixmap ersatz)
{
    QIcon bild = stil.standardIcon(wunsch);
    return bild.isNull() ? stil.standardIcon(ersatz) : bild;
}

// The places on the left as wide as the longest of them ("Computer", the
// home folder's name): the splitter would give them less.
void gibSeitenleisteRaum(QFileDialog& dialog)
{
    auto* leiste = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!leiste || !leiste->model())
        return;
    int breite = 0;
    for (int i = 0; i < leiste->model()->rowCount(); ++i)
        breite = std::max(breite, leiste->sizeHintForIndex(leiste->model()->index(i, 0)).width());
    leiste->setMinimumWidth(breite + 2 * leiste->frameWidth() + leiste->verticalScrollBar()->sizeHint().width());
}

// Qt's own dialog, so that tests and every desktop get the same behaviour;
// wide enough that the places, size, type and date show in full.
void richteDateidialogEin(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* liste = dialog.findChild<QTreeView*>()) {
        QHeaderView* kopf = liste->header();
        kopf->setStretchLastSection(false);
        kopf->setSectionResizeMode(QHeaderView::ResizeToContents);
        kopf->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    gibSeitenleisteRaum(dialog);
    dialog.resize(QSize(680, 420).expandedTo(dialog.minimumSizeHint()));
}

}  // namespace

const QString TFrmMain::SchliessenTitel = QStringLiteral("Endet danach (Esc: doch nicht)");
const QString TFrmMain::KeinAdapterHinweis = QStringLiteral("Kein Adapter geöffnet – Menü „Adapter“");

TFrmMain::TFrmMain(OffenesGeraet& geraet, varnok::Dateischicht& dateien, QWidget* parent)
    : QMainWindow(parent),
      geraet_(&geraet),
      dateien_(dateien),
      Puffer_(std::make_unique<varnok::Puffer>())
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(Titel);
    setFont(fensterSchrift());
    setBackgroundRole(QPalette::Button);
    varnok::leere(*Puffer_);

    erzeugeMenue();
    erzeugeSteuerelemente();
    erzeugeDialoge();
    new Arbeitsfokus(*this);
    schliessenZurueck_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &TFrmMain::nimmSchliessenZurueck);
    schliessenZurueck_->setEnabled(false);

    // Client size that gives the classic 316 × 342 outer size with a usual
    // frame; a status line that needs more than 19 pixels adds its surplus.
    // Smaller, the buttons would be cut off; larger, the list and the buttons
    // keep their places and only the bars follow the edges.
    resize(308, 315 + statusHoehe_ - 19);
    setMinimumSize(size());
    if (const QScreen* bildschirm = QApplication::primaryScreen())
        move(bildschirm->availableGeometry().center() - QPoint(316 / 2, 342 / 2));
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::erzeugeMenue()
{
    MN_Datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    MN_Datei->setObjectName(QStringLiteral("MN_Datei"));
    LeseDateiDir = MN_Datei->addAction(QStringLiteral("Auswahl der zu übertragenden Datei"), this,
                                       &TFrmMain::LeseDateiDirClick);
    SchreibeDateiinEEPROM = MN_Datei->addAction(QStringLiteral("Schreibe Datei in das EEPROM"), this,
                                                &TFrmMain::SchreibeDateiinEEPROMClick);
    SchnellUebertragen = MN_Datei->addAction(QStringLiteral("Schnell übertragen und prüfen"), this,
                                             &TFrmMain::SchnellUebertragenClick);
    MN_Datei->addSeparator()->setObjectName(QStringLiteral("N1"));
    LeseDateiausEEPROM = MN_Datei->addAction(QStringLiteral("Auslesen EEPROM"), this,
                                             &TFrmMain::LeseDateiausEEPROMClick);
    Dateispeichernals = MN_Datei->addAction(QStringLiteral("Datei speichern als"), this,
                                            &TFrmMain::DateispeichernalsClick);
    Dateispeichernals->setEnabled(false);
    MitEepromVergleichen = MN_Datei->addAction(QStringLiteral("Mit EEPROM vergleichen"), this,
                                               &TFrmMain::MitEepromVergleichenClick);
    FruehererInhalt = MN_Datei->addAction(QStringLiteral("Früheren EEPROM-Inhalt zurückschreiben…"), this,
                                          &TFrmMain::FruehererInhaltClick);
    MN_Datei->addSeparator()->setObjectName(QStringLiteral("N2"));
    Exit1 = MN_Datei->addAction(QStringLiteral("E&xit"), this, &TFrmMain::Exit1Click);
    MN_Adapter = menuBar()->addMenu(QStringLiteral("&Adapter"));
    MN_Adapter->setObjectName(QStringLiteral("MN_Adapter"));
    // Why an adapter can't be used, and the fix.
    MN_Adapter->setToolTipsVisible(true);
    auto* stil = new GrauErreichbarStil;
    stil->setParent(MN_Adapter);
    MN_Adapter->setStyle(stil);
    connect(MN_Adapter, &QMenu::aboutToShow, this, &TFrmMain::AdapterMenuePopup);
    Info1 = menuBar()->addAction(QStringLiteral("Info"), this, &TFrmMain::Info1Click);
}

void TFrmMain::erzeugeSteuerelemente()
{
    flaeche_ = new QWidget(this);
    setCentralWidget(flaeche_);

    LB = new QListWidget(flaeche_);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setGeometry(0, 8, 289, 196);
    LB->setFont(listenSchrift());
    LB->setUniformItemSizes(true);
    // The frame shows the focus, also while the list is empty; both frames
    // take the same room, so the items do not move.
    LB->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid palette(mid); padding: 1px; }"
                                     "QListWidget:focus { border: 2px solid palette(highlight); padding: 0px; }"
                                     "QListWidget::item { height: 16px; padding: 0px; }"));

    BT_Move = new QPushButton(knopfBild(*style(), QStyle::SP_DialogIgnoreButton, QStyle::SP_ArrowForward),
                              QStringLiteral("Übertrage"), flaeche_);
    BT_Move->setObjectName(QStringLiteral("BT_Move"));
    BT_Move->setGeometry(8, 212, 121, 33);
    BT_Move->setEnabled(false);
    BT_Move->setAutoDefault(true);
    connect(BT_Move, &QPushButton::clicked, this, &TFrmMain::BT_MoveClick);

    BT_OK = new QPushButton(knopfBild(*style(), QStyle::SP_DialogAbortButton, QStyle::SP_DialogCancelButton),
                            QStringLiteral("Schließen"), flaeche_);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setGeometry(168, 212, 121, 33);
    BT_OK->setAutoDefault(true);
    connect(BT_OK, &QPushButton::clicked, this, &TFrmMain::BT_OKClick);

    PBar = new QProgressBar(flaeche_);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 16384);
    PBar->setTextVisible(false);
    PBar->hide();

    statusPanel_ = new Statuszeile(this);
    statusPanel_->setObjectName(QStringLiteral("StatusBar1Panel0"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The frame resizes the window; a grip would take the room the longest
    // progress text needs at the smallest size.
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(statusPanel_, 1);
    // As high as the font needs, 19 pixels at least.
    statusHoehe_ = std::max(19, statusBar()->sizeHint().height());
    statusBar()->setFixedHeight(statusHoehe_);

    setTabOrder(BT_OK, BT_Move);
    setTabOrder(BT_Move, LB);
    BT_OK->setFocus();
}

void TFrmMain::erzeugeDialoge()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    richteDateidialogEin(*OpenDialog1);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    // Linux names are case-sensitive; show .csv in any letter case, but not
    // the pattern that does it.
    OpenDialog1->setNameFilter(QStringLiteral("CSV-Dateien (*.[cC][sS][vV])"));
    OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);

    FSave = new QFileDialog(this);
    FSave->setObjectName(QStringLiteral("FSave"));
    richteDateidialogEin(*FSave);
    FSave->setOption(QFileDialog::DontConfirmOverwrite);
    FSave->setAcceptMode(QFileDialog::AcceptSave);
    FSave->setFileMode(QFileDialog::AnyFile);
    FSave->setNameFilter(QStringLiteral("csv-Dateien (*.csv)"));
}

void TFrmMain::legeBalkenUnten()
{
    // Only the progress bar follows the bottom edge and the width.
    PBar->setGeometry(0, flaeche_->height() - 18, flaeche_->width(), 18);
}

void TFrmMain::resizeEvent(QResizeEvent* ereignis)
{
    QMainWindow::resizeEvent(ereignis);
    legeBalkenUnten();
}

void TFrmMain::changeEvent(QEvent* ereignis)
{
    QMainWindow::changeEvent(ereignis);
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmMain::FormActivate()
{
    // Runs once, on the first activation; later activations change nothing.
    if (gestartet_)
        return;
    gestartet_ = true;
    setzeStatus(QString());
    zeigeAdapterlage();
    varnok::leere(*Puffer_);
    PBar->hide();
    PBar->setValue(0);
    SchreibeDateiinEEPROM->setEnabled(false);
    SchnellUebertragen->setEnabled(false);
    Dateispeichernals->setEnabled(false);
    legeBalkenUnten();
    bringeBusInRuhe();
}

void TFrmMain::bringeBusInRuhe()
{
    varnok::Eeprom* eeprom = geraet_->eeprom();
    if (!eeprom)
        return;
    try {
        eeprom->BusRuhe();
    } catch (const std::exception& e) {
        // The port failed under us: its owner closes it, and the window goes
        // on as with a device that never opened.
        geraet_->verliere(QString::fromUtf8(e.what()));
        zeigeAdapterlage();
        QTimer::singleShot(0, this, [this, grund = geraet_->fehler()] { zeigeFehler(grund); });
    }
}

void TFrmMain::BT_OKClick()
{
    close();
}

void TFrmMain::Exit1Click()
{
    close();
}

void TFrmMain::Info1Click()
{
    if (!aboutBox_)
        return;
    macheFestUndMittig(*aboutBox_, *this);
    fuehreModalAus(*aboutBox_, *this);
}

void TFrmMain::closeEvent(QCloseEvent* ereignis)
{
    // A running command finishes first; the program ends right after it.
    if (befehlLaeuft()) {
        merkeSchliessen(true);
        ereignis->ignore();
        return;
    }
    // The trace of the whole session is put in place now, while a failure
    // can still be shown; stderr is seen by nobody started from a menu.
    if (adapterwahl_) {
        const QString spurFehler = adapterwahl_->schliesseSpur();
        if (!spurFehler.isEmpty())
            zeigeFehler(spurFehler);
    }
    ereignis->accept();
}

// The note goes in the title, short enough for the frame of the smallest
// window, and where it can't be missed: on the progress bar of a bus command,
// whose count the status line keeps showing; else on the status line, which
// then has no count to lose.
void TFrmMain::merkeSchliessen(bool danach)
{
    static const QString kurz = QStringLiteral("Wird danach beendet (Esc: doch nicht)");
    schliessenDanach_ = danach;
    schliessenZurueck_->setEnabled(danach);
    setWindowTitle(danach ? SchliessenTitel : Titel);
    if (PBar->isVisible()) {
        PBar->setFormat(kurz);
        PBar->setTextVisible(danach);
    } else if (danach) {
        statusVorSchliessen_ = statusText();
        setzeStatus(kurz);
    } else if (statusText() == kurz) {
        setzeStatus(statusVorSchliessen_);
    }
}

void TFrmMain::nimmSchliessenZurueck()
{
    if (schliessenDanach_)
        merkeSchliessen(false);
}

QString TFrmMain::statusText() const
{
    return statusPanel_->text();
}

void TFrmMain::setzeStatus(const QString& text)
{
    statusPanel_->setText(text);
}

void TFrmMain::zeigeDateinamen(const QString& name)
{
    statusPanel_->setzeDateiname(name);
}

void TFrmMain::zeigeAdapterlage()
{
    if (!geraet_->eeprom())
        setzeStatus(KeinAdapterHinweis);
}

void TFrmMain::verarbeiteNachrichten()
{
    QApplication::processEvents();
}

void TFrmMain::zeigeFehler(const QString& text)
{
    zeigeMeldung(QStringLiteral("Fehler"), text);
}

void TFrmMain::zeigeIoFehler(int code)
{
    zeigeMeldung(QStringLiteral("Varnok"), QString::fromStdString(varnok::ioFehlerText(code)));
}

void TFrmMain::zeigeMeldung(const QString& titel, const QString& text)
{
    if (befehlLaeuft()) {
        aufgeschoben_.emplace_back(titel, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, titel, text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    macheFestUndMittig(box, *this);
    fuehreModalAus(box, *this);
}

void TFrmMain::zeigeAufgeschobeneMeldungen()
{
    const auto meldungen = std::exchange(aufgeschoben_, {});
    for (const auto& [titel, text] : meldungen)
        zeigeMeldung(titel, text);
}

bool TFrmMain::geraetBereit()
{
    if (geraet_->eeprom())
        return true;
    zeigeFehler(geraet_->fehler());
    zeigeAdapterlage();
    return false;
}
