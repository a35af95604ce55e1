// The main window as it comes up: controls, menu, focus, the start-up step,
// and the ways to close it.
#include "fensterumgebung.h"

#include <QMenuBar>
#include <QStatusBar>

#include "fenster/statuszeile.h"
#include "eeprom/schnell.h"
#include "eeprom/statustexte.h"
#include "image/laden.h"
#include "sicherungen/gesichertesschreiben.h"

using namespace guitest;

class TestHauptfensterStart : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void steuerelemente_data();
    void steuerelemente();
    void menue();
    void fortschrittUndStatusUnten();
    void nurDateinamenWerdenGekuerzt();
    void mindestgroesse();
    void listeZeigtFokus();
    void startzustand();
    void tabreihenfolge();
    void startschrittNurEinmal_data();
    void startschrittNurEinmal();
    void startschrittVorDemErstenBefehl();
    void schliessen_data();
    void schliessen();
    void meldungstasten_data();
    void meldungstasten();

private:
    std::unique_ptr<Umgebung> u;
};

void TestHauptfensterStart::steuerelemente_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("platz");
    QTest::addColumn<QString>("aufschrift");

    // The rectangles are fixed, in the central widget's coordinates; the list has no caption to
    // check.
    QTest::newRow("Liste") << "LB" << QRect(0, 8, 289, 196) << QString();
    QTest::newRow("Übertrage") << "BT_Move" << QRect(8, 212, 121, 33) << "Übertrage";
    QTest::newRow("Schließen") << "BT_OK" << QRect(168, 212, 121, 33) << "Schließen";
}

void TestHauptfensterStart::steuerelemente()
{
    QFETCH(QString, name);
    QFETCH(QRect, platz);
    QFETCH(QString, aufschrift);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QCOMPARE(u->fenster->windowTitle(), QStringLiteral("Varnok-Identifizierung"));
    auto* w = u->fenster->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), platz);
    // Only the buttons carry a caption and an icon; for the list this check is skipped.
    if (auto* knopf = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(knopf->text(), aufschrift);
        QVERIFY(!knopf->icon().isNull());
    }
    // Resizing moves neither the list nor the buttons.
    u->fenster->resize(u->fenster->width() + 120, u->fenster->height() + 90);
    QCOMPARE(w->geometry(), platz);
}

void TestHauptfensterStart::menue()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;

    const QList<QAction*> oben = f.menuBar()->actions();
    // Three top-level entries: the two menus and Info1, a plain action with no menu of its own.
    QCOMPARE(oben.size(), 3);
    QCOMPARE(oben.at(0), f.MN_Datei->menuAction());
    QCOMPARE(f.MN_Datei->title(), QStringLiteral("&Datei"));
    QCOMPARE(oben.at(1), f.MN_Adapter->menuAction());
    QCOMPARE(f.MN_Adapter->title(), QStringLiteral("&Adapter"));
    QCOMPARE(oben.at(2), f.Info1);
    QCOMPARE(f.Info1->text(), QStringLiteral("Info"));
    QVERIFY(f.Info1->menu() == nullptr);

    QStringList punkte;
    // Separators are written as "-" so their places are checked too, at 3 and 8. The actions after
    // them therefore sit at 4..7 and 9.
    for (QAction* a : f.MN_Datei->actions())
        punkte << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(punkte, (QStringList{"Auswahl der zu übertragenden Datei", "Schreibe Datei in das EEPROM",
                                  "Schnell übertragen und prüfen", "-", "Auslesen EEPROM", "Datei speichern als",
                                  "Mit EEPROM vergleichen", "Früheren EEPROM-Inhalt zurückschreiben…", "-", "E&xit"}));
    const QList<QAction*> eintraege = f.MN_Datei->actions();
    QCOMPARE(eintraege.at(0), f.LeseDateiDir);
    QCOMPARE(eintraege.at(1), f.SchreibeDateiinEEPROM);
    QCOMPARE(eintraege.at(2), f.SchnellUebertragen);
    QCOMPARE(eintraege.at(4), f.LeseDateiausEEPROM);
    QCOMPARE(eintraege.at(5), f.Dateispeichernals);
    QCOMPARE(eintraege.at(6), f.MitEepromVergleichen);
    QCOMPARE(eintraege.at(7), f.FruehererInhalt);
    QCOMPARE(eintraege.at(9), f.Exit1);
}

void TestHauptfensterStart::fortschrittUndStatusUnten()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // As high as its font needs, 19 pixels at least: descenders and
    // underscores lie inside the field, and the field inside the bar.
    const Statuszeile* feld = f.statuszeile();
    QVERIFY(f.statusBar()->height() >= 19);
    QVERIFY(feld->height() >= feld->fontMetrics().height());
    // The field's rectangle, mapped into the bar, must lie wholly inside it.
    QVERIFY(f.statusBar()->rect().contains(QRect(feld->mapTo(f.statusBar(), QPoint()), feld->size())));

    // The progress bar sits on the bottom edge, full width, above the status bar.
    for (const QSize zusatz : {QSize(0, 0), QSize(150, 80)}) {
        // Checked at the starting size and again after growing by 150×80.
        f.resize(f.size() + zusatz);
        // QTRY is used because the layout settles only after the resize is processed.
        QTRY_COMPARE(f.PBar->width(), f.centralWidget()->width());
        const QRect balken(f.PBar->mapTo(&f, QPoint(0, 0)), f.PBar->size());
        QCOMPARE(balken.height(), 18);
        // QRect::bottom() is top + height - 1, so +1 is the row just below the bar, which must be
        // the status bar's top.
        QCOMPARE(balken.bottom() + 1, f.statusBar()->geometry().top());
    }
}

void TestHauptfensterStart::nurDateinamenWerdenGekuerzt()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // The smallest size is the hardest case for the status texts below.
    f.resize(f.minimumSize());
    QCoreApplication::processEvents();
    // The width before any long file name, so the test can later check that the name does not hold
    // the window wider.
    const int breite = f.width();
    const Statuszeile* feld = f.statuszeile();

    // Progress and results fit whole at the smallest size, with the largest numbers.
    for (const std::string& text : {varnok::statusSeite(512, 512), varnok::statusSchreiben(32767),
                                    varnok::statusLesen(32767), varnok::statusPruefen(32767),
                                    std::string(varnok::BeschriebenUndGeprueft), varnok::eingelesenText(1259),
                                    varnok::schnellErgebnisText({512, false}), varnok::schnellErgebnisText({512, true}),
                                    std::string(varnok::SchonAufDemStand), std::string(varnok::SchonAufDemStandDerSicherung),
                                    std::string(varnok::AusgelesenLeer), std::string(varnok::ListeGleichEeprom),
                                    TFrmMain::KeinAdapterHinweis.toStdString(),
                                    varnok::zurueckgeschriebenText(QDateTime(QDate(2026, 12, 28), QTime(23, 58)))}) {
        // Each text must show whole, fit with 4 pixels to spare, and carry no tooltip.
        f.setzeStatus(QString::fromStdString(text));
        QCOMPARE(feld->angezeigterText(), QString::fromStdString(text));
        QVERIFY2(feld->fontMetrics().horizontalAdvance(feld->angezeigterText()) <= feld->width() - 4,
                 qPrintable(QStringLiteral("%1: %2 pixels, field %3").arg(QString::fromStdString(text)).arg(feld->fontMetrics().horizontalAdvance(feld->angezeigterText())).arg(feld->width())));
        QCOMPARE(feld->toolTip(), QString());
    }

    // A file name too long keeps its start and end, and the tooltip has it whole.
    const QString lang = QStringLiteral("/home/anwender/Relaislisten_Norddeutschland/Stand_2024/Relaislisten_Norddeutschland_Sommer.csv");
    // The status keeps the full path while the field shows a shortened form.
    f.zeigeDateinamen(lang);
    QCOMPARE(f.statusText(), lang);
    const QString gezeigt = feld->angezeigterText();
    // U+2026 is the ellipsis, placed between the kept start and the kept end.
    QVERIFY2(gezeigt.contains(QChar(0x2026)), qPrintable(gezeigt));
    QVERIFY2(gezeigt.startsWith(QStringLiteral("/home/")), qPrintable(gezeigt));
    QVERIFY2(gezeigt.endsWith(QStringLiteral("_Sommer.csv")), qPrintable(gezeigt));
    QVERIFY(feld->fontMetrics().horizontalAdvance(gezeigt) <= feld->width());
    QCOMPARE(feld->toolTip(), lang);
    // Wide enough, the whole name shows, and the tooltip has nothing to add.
    f.resize(feld->fontMetrics().horizontalAdvance(lang) + 100, f.height());
    QTRY_COMPARE(feld->angezeigterText(), lang);
    QCOMPARE(feld->toolTip(), QString());
    // Back at the old width: the long name must not have raised the minimum width.
    f.resize(breite, f.height());
    QCoreApplication::processEvents();
    QCOMPARE(f.width(), breite);
}

void TestHauptfensterStart::mindestgroesse()
{
    // Smaller than it starts, the buttons would be cut off.
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    const QSize start = f.size();
    // Asked for 150×120, the window stays at its starting size, which is therefore its minimum.
    f.resize(150, 120);
    QCoreApplication::processEvents();
    QCOMPARE(f.size(), start);
    // All three controls stay inside the central widget at that size.
    for (QWidget* w : {static_cast<QWidget*>(f.BT_Move), static_cast<QWidget*>(f.BT_OK), static_cast<QWidget*>(f.LB)})
        QVERIFY(f.centralWidget()->rect().contains(w->geometry()));
}

void TestHauptfensterStart::listeZeigtFokus()
{
    // Empty, the list has no item to mark: its frame must show the focus.
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QCOMPARE(f.LB->count(), 0);
    // The images before and after focusing must differ, or the focus would not be visible.
    const QImage ohne = f.LB->grab().toImage();
    f.LB->setFocus();
    QTRY_VERIFY(f.LB->hasFocus());
    const QImage mit = f.LB->grab().toImage();
    QVERIFY(ohne != mit);
}

void TestHauptfensterStart::startzustand()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;

    // Keyboard focus starts on Schließen.
    QCOMPARE(QApplication::focusWidget(), f.BT_OK);
    QCOMPARE(f.statusText(), QString());
    QCOMPARE(f.LB->count(), 0);
    QVERIFY(f.PBar->isHidden());
    QCOMPARE(f.PBar->value(), 0);
    QCOMPARE(u->freigaben(), FreigabenStart);
    QVERIFY(f.Exit1->isEnabled());
    QVERIFY(f.Info1->isEnabled());
    // Before anything is loaded, the image holds PufferGroesse '#' bytes.
    QCOMPARE(u->bild(), QByteArray(varnok::PufferGroesse, '#'));
    // No command is running at rest.
    QVERIFY(!f.befehlLaeuft());
}

void TestHauptfensterStart::tabreihenfolge()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // A list is loaded so that Übertrage is enabled; Tab skips a disabled button.
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    QVERIFY(f.BT_Move->isEnabled());
    // Key events need the window to be active.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    f.BT_OK->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.BT_OK);
    // Tab cycles Schließen → Übertrage → list → Schließen.
    QTest::keyClick(f.BT_OK, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.BT_Move);
    QTest::keyClick(f.BT_Move, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.LB);
    QTest::keyClick(f.LB, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.BT_OK);
}

void TestHauptfensterStart::startschrittNurEinmal_data()
{
    QTest::addColumn<bool>("ueberAbout");
    QTest::newRow("nach dem About-Fenster") << true;
    QTest::newRow("nach einer Fehlermeldung") << false;
}

void TestHauptfensterStart::startschrittNurEinmal()
{
    QFETCH(bool, ueberAbout);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    // The state after loading, compared again once the window is reactivated.
    const QByteArray bild = u->bild();
    const QStringList liste = u->liste();
    QCOMPARE(f.statusText(), QStringLiteral("3 Relais eingelesen"));

    // Either the About box or an error box takes activation away from the window.
    if (ueberAbout) {
        u->antworter.dann([&] {
            if (!u->about->isVisible())
                return false;
            u->about->OKButton->click();
            return true;
        });
        f.Info1->trigger();
    } else {
        QList<Meldung> gesehen;
        u->antworter.bestaetige(&gesehen);
        f.zeigeFehler(QStringLiteral("Probe"));
        QCOMPARE(gesehen.size(), 1);
    }
    // Activating the window again must not rerun the start-up step: the status, list, image and
    // enabled states stay as loading left them.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QCOMPARE(f.statusText(), QStringLiteral("3 Relais eingelesen"));
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterStart::startschrittVorDemErstenBefehl()
{
    // A command in a window not yet activated runs the start-up step first,
    // and the later first activation must not undo what the command did.
    u = std::make_unique<Umgebung>();
    // The window is built but not shown yet, and loading is its first command.
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    const QByteArray bild = u->bild();

    // The first activation now comes after that command.
    QVERIFY(u->zeige());
    QCOMPARE(f.statusText(), QStringLiteral("2 Relais eingelesen"));
    QCOMPARE(f.LB->count(), 2);
    QCOMPARE(u->bild(), bild);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterStart::schliessen_data()
{
    // How the window is closed: 0 click, 1 Return, 2 Space, 3 Exit menu action, 4 close().
    QTest::addColumn<int>("weg");
    QTest::newRow("Schließen geklickt") << 0;
    QTest::newRow("Enter auf Schließen") << 1;
    QTest::newRow("Leertaste auf Schließen") << 2;
    QTest::newRow("E&xit") << 3;
    QTest::newRow("Schließfeld") << 4;
}

void TestHauptfensterStart::schliessen()
{
    QFETCH(int, weg);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // Return and Space reach Schließen through keyboard focus, so focus must start there.
    QCOMPARE(QApplication::focusWidget(), f.BT_OK);
    switch (weg) {
    case 0: QTest::mouseClick(f.BT_OK, Qt::LeftButton); break;
    case 1: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
    case 2: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); break;
    case 3: f.Exit1->trigger(); break;
    // close() returns true only when the close was accepted.
    case 4: QVERIFY(f.close()); break;
    }
    // QTRY waits in case closing finishes through the event loop.
    QTRY_VERIFY(!f.isVisible());
}

void TestHauptfensterStart::meldungstasten_data()
{
    QTest::addColumn<bool>("ioFehler");
    QTest::addColumn<int>("taste");
    // Each kind of box is tried with Return and with Escape.
    QTest::newRow("Fehler, Enter") << false << int(Qt::Key_Return);
    QTest::newRow("Fehler, Escape") << false << int(Qt::Key_Escape);
    QTest::newRow("E/A-Fehler, Enter") << true << int(Qt::Key_Return);
    QTest::newRow("E/A-Fehler, Escape") << true << int(Qt::Key_Escape);
}

void TestHauptfensterStart::meldungstasten()
{
    // The one OK button answers both keys.
    QFETCH(bool, ioFehler);
    QFETCH(int, taste);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QString titel;
    int knoepfe = 0;
    // Waits for a visible message box, records its title and button count, then presses the key.
    u->antworter.dann([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        titel = box->windowTitle();
        knoepfe = static_cast<int>(box->buttons().size());
        QTest::keyClick(box, Qt::Key(taste));
        return true;
    });
    if (ioFehler)
        u->fenster->zeigeIoFehler(varnok::IoNichtGefunden);
    else
        u->fenster->zeigeFehler(QStringLiteral("Datei ist zu groß!"));
    // An I/O error box is titled Varnok; a plain error box is titled Fehler.
    QCOMPARE(titel, ioFehler ? QStringLiteral("Varnok") : QStringLiteral("Fehler"));
    QCOMPARE(knoepfe, 1);
}

QTEST_MAIN(TestHauptfensterStart)
#include "test_hauptfenster_start.moc"
