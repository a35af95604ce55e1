// What the dialogs leave behind: the main window active with the focus on
// the control that had it, nothing of a dialog on screen, the file dialogs
// where the last list was, and boxes that can only be closed.
#include "fensterumgebung.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QCompleter>
#include <QMenuBar>
#include <QScreen>

using namespace guitest;

// cleanup checks after every test that the test's Umgebung was cleaned up.
class TestHauptfensterDialoge : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void fokusNachDialog_data();
    void fokusNachDialog();
    void getippterNameWirdErsetzt();
    void speichernImOrdnerDerListe();
    void boxenSindFestUndMittig_data();
    void boxenSindFestUndMittig();
    void fokusNachBefehlAusDemMenue();
    void unterDerFehlermeldungWasGilt_data();
    void unterDerFehlermeldungWasGilt();
    void dateidialogeZeigenIhreTeileGanz();

private:
    // Data rows carry these values as int; the tests cast them back to Dialog.
    enum Dialog { OeffnenGetippt, OeffnenAbgebrochen, Speichern, Fehler, LangerFehler, IoFehler, About };

    // The next modal window is a file dialog: type `name` into its name field
    // as a user does, wait for the list of matching names and press Enter in it.
    void tippeUndEnter(const QString& name);
    // Every top-level window on screen, but the main window.
    QStringList sichtbareFenster() const;

    std::unique_ptr<Umgebung> u;
    // Set by the step of tippeUndEnter. It is true when the completer's popup was visible as Enter
    // was pressed.
    bool listeGesehen_ = false;
};

namespace {

// Finds the name field by the object name fileNameEdit. It returns nullptr if there is no dialog
// or no such child.
QLineEdit* namensfeld(QFileDialog* dialog)
{
    return dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

// As long as the start-up error of a missing parallel port, with a report
// of ten entries under it.
QString langerText()
{
    QString text = QStringLiteral("Gerät parport:/dev/parport0 lässt sich nicht öffnen: Datei oder Verzeichnis "
                                  "nicht gefunden. Abhilfe: das Modul laden (sudo modprobe ppdev) oder im Menü "
                                  "„Adapter“ einen anderen wählen.");
    // Ten report lines are appended, numbered 0 to 9.
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("\nEintrag %1: DB0%1A ;Relais am Nordhafen, erwartet 0x44, gelesen 0xFF").arg(i);
    return text;
}

QFileDialog* offenerDateidialog()
{
    // Only a visible modal QFileDialog counts; any other modal window gives nullptr.
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

}  // namespace

void TestHauptfensterDialoge::tippeUndEnter(const QString& name)
{
    // The counters live in shared_ptr so that every copy of the step sees and keeps the same state
    // between calls, even after tippeUndEnter has returned.
    auto takte = std::make_shared<int>(0);
    auto getippt = std::make_shared<bool>(false);
    Antworter* antworter = &u->antworter;
    bool* listeGesehen = &listeGesehen_;
    // The step returns false while it still has work to do and true once Enter has been pressed.
    antworter->dann([name, takte, getippt, antworter, listeGesehen] {
        QFileDialog* dialog = offenerDateidialog();
        QLineEdit* feld = namensfeld(dialog);
        if (!feld)
            return false;
        antworter->halte();
        // The completer only offers names to a field that has the focus.
        if ((*takte)++ == 0) {
            dialog->activateWindow();
            return false;
        }
        // Waits for the dialog to become active, for at most 1000 calls.
        if (QApplication::activeWindow() != dialog && *takte < 1000)
            return false;
        // The name is typed only once, then the step waits for the completer.
        if (!*getippt) {
            feld->setFocus();
            QTest::keyClicks(feld, name);
            *getippt = true;
            return false;
        }
        // The file list is read in the background.
        QCompleter* ergaenzung = feld->completer();
        *listeGesehen = ergaenzung && ergaenzung->popup()->isVisible();
        // Waits for the completer's popup for at most 5000 calls, then presses Enter in the field
        // regardless.
        if (!*listeGesehen && *takte < 5000)
            return false;
        // The list has the keyboard while it is shown.
        QTest::keyClick(*listeGesehen ? static_cast<QWidget*>(ergaenzung->popup()) : feld, Qt::Key_Return);
        // If the dialog is still open after Enter in the popup, a second Enter in the field
        // accepts it.
        if (offenerDateidialog())
            QTest::keyClick(feld, Qt::Key_Return);
        return true;
    });
}

QStringList TestHauptfensterDialoge::sichtbareFenster() const
{
    QStringList sichtbar;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Each entry is the class name plus object name, so a failing compare names the window
        // left behind.
        if (w->isVisible() && w != u->fenster.get())
            sichtbar << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return sichtbar;
}

void TestHauptfensterDialoge::fokusNachDialog_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("fokus");  // object name of the control that has the focus before

    QTest::newRow("Öffnen, Name getippt, auf Schließen") << int(OeffnenGetippt) << "BT_OK";
    QTest::newRow("Öffnen, Name getippt, auf der Liste") << int(OeffnenGetippt) << "LB";
    QTest::newRow("Öffnen abgebrochen") << int(OeffnenAbgebrochen) << "LB";
    QTest::newRow("Speichern") << int(Speichern) << "BT_Move";
    QTest::newRow("Fehlermeldung") << int(Fehler) << "LB";
    QTest::newRow("lange Fehlermeldung") << int(LangerFehler) << "BT_Move";
    QTest::newRow("E/A-Fehlermeldung") << int(IoFehler) << "BT_OK";
    QTest::newRow("About-Box") << int(About) << "BT_Move";
}

void TestHauptfensterDialoge::fokusNachDialog()
{
    QFETCH(int, dialog);
    QFETCH(QString, fokus);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    u->schreibe(QStringLiteral("klein.csv"), relaisDatei(2));
    // The control is looked up by object name, so a renamed control fails here rather than later.
    auto* vorher = f.findChild<QWidget*>(fokus);
    QVERIFY(vorher);
    f.activateWindow();
    // The window must be active and the focus must have settled before the dialog opens; otherwise
    // there is nothing to return to.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    vorher->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), vorher);

    QList<Meldung> gesehen;
    switch (Dialog(dialog)) {
    case OeffnenGetippt:
        tippeUndEnter(u->pfad(QStringLiteral("klein.csv")));
        f.LeseDateiDir->trigger();
        QCOMPARE(f.statusText(), QStringLiteral("2 Relais eingelesen"));
        QVERIFY2(listeGesehen_, "the list of matching names never showed");
        break;
    case OeffnenAbgebrochen:
        u->antworter.brichDateiAb();
        f.LeseDateiDir->trigger();
        break;
    case Speichern:
        u->antworter.waehleDatei(u->pfad(QStringLiteral("b.csv")));
        f.Dateispeichernals->trigger();
        QCOMPARE(f.statusText(), QStringLiteral("Datei gespeichert"));
        break;
    case Fehler:
    case LangerFehler:
        u->antworter.bestaetige(&gesehen);
        f.zeigeFehler(Dialog(dialog) == Fehler ? QStringLiteral("Probe") : langerText());
        break;
    case IoFehler:
        u->antworter.bestaetige(&gesehen);
        f.zeigeIoFehler(varnok::IoNichtGefunden);
        break;
    case About:
        // Waits until the About box is visible, then closes it with Return.
        u->antworter.dann([this] {
            if (!u->about->isVisible())
                return false;
            QTest::keyClick(u->about.get(), Qt::Key_Return);
            return true;
        });
        f.Info1->trigger();
        break;
    }

    QCOMPARE(u->antworter.offen(), 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // No top-level window other than the main window may still be visible.
    QCOMPARE(sichtbareFenster(), QStringList());
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // The focus is back on the control that had it before the dialog.
    QCOMPARE(QApplication::focusWidget(), vorher);
}

void TestHauptfensterDialoge::fokusNachBefehlAusDemMenue()
{
    // Alt+D gives the menu bar the focus while the menu is open; after the
    // command, Space must still close the program as at start.
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // At start, BT_OK has the focus.
    QCOMPARE(QApplication::focusWidget(), f.BT_OK);
    f.menuBar()->setFocus(Qt::ShortcutFocusReason);
    QCOMPARE(QApplication::focusWidget(), f.menuBar());
    f.LeseDateiausEEPROM->trigger();
    // On a board with an empty image, reading gives the status AusgelesenLeer.
    QCOMPARE(f.statusText(), AusgelesenLeer);
    QCOMPARE(QApplication::focusWidget(), f.BT_OK);
}

void TestHauptfensterDialoge::getippterNameWirdErsetzt()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    u->schreibe(QStringLiteral("klein.csv"), relaisDatei(2));
    u->schreibe(QStringLiteral("lang300.csv"), relaisDatei(300));
    tippeUndEnter(u->pfad(QStringLiteral("klein.csv")));
    f.LeseDateiDir->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("2 Relais eingelesen"));

    // Reopened: the last file's folder, its name selected, so that typing replaces it.
    QString ordner, name, markiert;
    // The checks expect the field still holding klein.csv, so this step must see the dialog before
    // tippeUndEnter's step types into it.
    u->antworter.dann([&] {
        QFileDialog* d = offenerDateidialog();
        if (!d)
            return false;
        ordner = d->directory().absolutePath();
        name = namensfeld(d)->text();
        markiert = namensfeld(d)->selectedText();
        return true;
    });
    // A bare name is enough because the dialog opens in the folder of the last file.
    tippeUndEnter(QStringLiteral("lang300.csv"));
    f.LeseDateiDir->trigger();
    QCOMPARE(ordner, QDir(u->ordner.path()).absolutePath());
    QCOMPARE(name, QStringLiteral("klein.csv"));
    QCOMPARE(markiert, QStringLiteral("klein.csv"));
    QCOMPARE(f.statusText(), QStringLiteral("300 Relais eingelesen"));
}

void TestHauptfensterDialoge::speichernImOrdnerDerListe()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(QDir(u->ordner.path()).mkpath(QStringLiteral("listen/alt")));
    QVERIFY(u->lade(QStringLiteral("listen/a.csv"), relaisDatei(2)));

    // Records the dialog's folder and name, then rejects it so that nothing is loaded or saved.
    auto ordnerUndName = [this](QString* ordner, QString* name) {
        u->antworter.dann([ordner, name] {
            QFileDialog* d = offenerDateidialog();
            if (!d)
                return false;
            *ordner = d->directory().absolutePath();
            *name = namensfeld(d)->text();
            d->reject();
            return true;
        });
    };
    QString ordner, name;
    ordnerUndName(&ordner, &name);
    f.Dateispeichernals->trigger();
    QCOMPARE(ordner, QDir(u->pfad(QStringLiteral("listen"))).absolutePath());
    // After the load from listen, the save dialog opens there with an empty name.
    QCOMPARE(name, QString());

    // After a save elsewhere, both dialogs open there.
    u->antworter.waehleDatei(u->pfad(QStringLiteral("listen/alt/b")));
    f.Dateispeichernals->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("Datei gespeichert"));
    ordnerUndName(&ordner, &name);
    f.LeseDateiDir->trigger();
    QCOMPARE(ordner, QDir(u->pfad(QStringLiteral("listen/alt"))).absolutePath());
    QCOMPARE(name, QStringLiteral("b.csv"));
}

void TestHauptfensterDialoge::boxenSindFestUndMittig_data()
{
    QTest::addColumn<int>("dialog");
    QTest::newRow("Fehlermeldung") << int(Fehler);
    // Wrapped and sized only when it is shown.
    QTest::newRow("lange Fehlermeldung") << int(LangerFehler);
    QTest::newRow("E/A-Fehlermeldung") << int(IoFehler);
    QTest::newRow("About-Box") << int(About);
}

void TestHauptfensterDialoge::boxenSindFestUndMittig()
{
    QFETCH(int, dialog);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;

    // Twice: the first time counts as much as any later one.
    for (int mal = 0; mal < 2; ++mal) {
        Qt::WindowFlags flaggen;
        QSize kleinste, groesste;
        QRect platz;
        bool gesehen = false;
        // Records the box's flags, sizes and frame, then closes it with Return.
        u->antworter.dann([&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return false;
            gesehen = true;
            flaggen = box->windowFlags();
            kleinste = box->minimumSize();
            groesste = box->maximumSize();
            platz = box->frameGeometry();
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        });
        switch (Dialog(dialog)) {
        case Fehler: f.zeigeFehler(QStringLiteral("EEPROM antwortet nicht!")); break;
        case LangerFehler: f.zeigeFehler(langerText()); break;
        case IoFehler: f.zeigeIoFehler(varnok::IoZugriffVerweigert); break;
        default: f.Info1->trigger(); break;
        }
        QVERIFY(gesehen);
        QVERIFY2(!(flaggen & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)), "minimize or maximize");
        QVERIFY(flaggen & Qt::CustomizeWindowHint);
        QVERIFY(flaggen & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum size means the box cannot be resized.
        QCOMPARE(kleinste, groesste);
        // The frame's centre must be within 2 px (Manhattan distance) of the centre of the
        // screen's available area. An offset of (1,1) passes; (2,1) fails.
        const QPoint abstand = platz.center() - f.screen()->availableGeometry().center();
        QVERIFY2(abstand.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 px from the centre").arg(abstand.manhattanLength())));
    }
}

void TestHauptfensterDialoge::unterDerFehlermeldungWasGilt_data()
{
    QTest::addColumn<bool>("laden");  // a load that fails, else a transfer on a bus that fails
    QTest::addColumn<QString>("freigaben");
    QTest::newRow("Laden scheitert")
        << true << "Übertrage=0 SchreibeDatei=0 Schnell=0 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1 Adapter=1";
    // Retrying after fixing the cable is one click.
    QTest::newRow("Übertragung scheitert")
        << false << "Übertrage=1 SchreibeDatei=1 Schnell=1 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1 Adapter=1";
}

void TestHauptfensterDialoge::unterDerFehlermeldungWasGilt()
{
    // The window under the box already shows what holds once it is closed.
    QFETCH(bool, laden);
    QFETCH(QString, freigaben);
    // When laden is set, the Simulator bus makes only the load fail. Otherwise the Leer bus makes
    // the transfer fail.
    u = std::make_unique<Umgebung>(laden ? Bus::Simulator : Bus::Leer);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    const auto zustand = [&] {
        // Adds whether the Adapter menu is enabled to the actions the Umgebung reports.
        return u->freigaben() + QStringLiteral(" Adapter=%1").arg(f.MN_Adapter->isEnabled() ? 1 : 0);
    };

    if (laden) {
        u->dateien.leseFehler = 5;
        u->dateien.leseFehlerBeiOeffnung = u->dateien.oeffnungen + 1;
        // The read of b.csv fails after 10 bytes, which is inside its first 16-byte line.
        u->dateien.leseFehlerNachBytes = 10;
        u->schreibe(QStringLiteral("b.csv"), relaisDatei(3));
        u->antworter.waehleDatei(u->pfad(QStringLiteral("b.csv")));
    }
    QString unterDerBox;
    // Takes the state while the message box is still open.
    u->antworter.dann([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        unterDerBox = zustand();
        return true;
    });
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    if (laden)
        f.LeseDateiDir->trigger();
    else
        QTest::mouseClick(f.BT_Move, Qt::LeftButton);
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(unterDerBox, freigaben);
    // The state after the box has closed must equal the state seen while it was open.
    QCOMPARE(zustand(), freigaben);
}

void TestHauptfensterDialoge::dateidialogeZeigenIhreTeileGanz()
{
    // A home folder whose name is longer than "Computer", the first place.
    QTemporaryDir ordner;
    const QString heim = ordner.filePath(QStringLiteral("ein-recht-langer-benutzername"));
    QVERIFY(QDir().mkpath(heim));
    const QByteArray heimVorher = qgetenv("HOME");
    // HOME is set only while the Umgebung is created and is restored right after.
    qputenv("HOME", QFile::encodeName(heim));
    u = std::make_unique<Umgebung>();
    qputenv("HOME", heimVorher);
    QVERIFY(u->zeige());
    for (QFileDialog* dialog : {u->fenster->OpenDialog1, u->fenster->FSave}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const auto* leiste = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        // The sidebar must list at least two places.
        QVERIFY(leiste && leiste->model()->rowCount() >= 2);
        for (int i = 0; i < leiste->model()->rowCount(); ++i) {
            const QModelIndex ort = leiste->model()->index(i, 0);
            // Each place's size hint must fit the sidebar's width. A failure names the place and
            // both widths.
            QVERIFY2(leiste->sizeHintForIndex(ort).width() <= leiste->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(ort.data().toString())
                                    .arg(leiste->sizeHintForIndex(ort).width())
                                    .arg(leiste->viewport()->width())));
        }
        const QHeaderView* kopf = dialog->findChild<QTreeView*>()->header();
        // Every visible column of the file view must be at least as wide as its size hint.
        for (int spalte = 0; spalte < kopf->count(); ++spalte)
            if (!kopf->isSectionHidden(spalte))
                QVERIFY2(kopf->sectionSize(spalte) >= kopf->sectionSizeHint(spalte),
                         qPrintable(QString::number(spalte)));
        dialog->hide();
    }
}

QTEST_MAIN(TestHauptfensterDialoge)
#include "test_hauptfenster_dialoge.moc"
