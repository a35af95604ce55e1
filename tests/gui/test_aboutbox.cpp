// The About box: what it shows, which keys close it, and that the main
// window is as it was afterwards.
#include "fensterumgebung.h"

#include <QLabel>

using namespace guitest;

// Qt Test runs each private slot as a test function, once per row of its matching _data slot, and
// calls cleanup after each.
class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The box is destroyed before pruefeAufgeraeumt(u) runs, so no About window from this row
        // is left over; only hauptfensterUnveraendert sets u.
        box.reset();
        pruefeAufgeraeumt(u);
    }

    void inhalt();
    void enterSchliesst_data();
    void enterSchliesst();
    void escapeSchliesstNicht_data();
    void escapeSchliesstNicht();
    void schliessfeld();
    void hauptfensterUnveraendert_data();
    void hauptfensterUnveraendert();

private:
    bool zeigeBox();

    std::unique_ptr<TAboutBox> box;
    std::unique_ptr<Umgebung> u;
};

// Each call builds a fresh box, destroying any earlier one, and reports whether it became the
// active window, so the focus checks start from a known state.
bool TestAboutBox::zeigeBox()
{
    box = std::make_unique<TAboutBox>();
    box->show();
    box->activateWindow();
    return QTest::qWaitForWindowActive(box.get());
}

void TestAboutBox::inhalt()
{
    QVERIFY(zeigeBox());
    QCOMPARE(box->windowTitle(), QStringLiteral("About"));
    // Equal minimum and maximum sizes mean the box can't be resized.
    QCOMPARE(box->size(), QSize(279, 221));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QCOMPARE(QApplication::focusWidget(), box->OKButton);
    QCOMPARE(box->OKButton->text(), QStringLiteral("Schließen"));
    QCOMPARE(box->OKButton->geometry(), QRect(79, 186, 106, 27));

    // A missing label yields "<fehlt>", so the comparison fails and shows the name instead of
    // dereferencing a null pointer.
    auto text = [this](const char* name) {
        auto* l = box->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<fehlt>");
    };
    QCOMPARE(text("ProductName"), QStringLiteral("Varnok"));
    QCOMPARE(text("Version"), QStringLiteral("Version 1.0\nDatum: 30.3.2005"));
    // Only the start of the comment text is checked; the rest is left free.
    QVERIFY(text("Comments").startsWith(
        QStringLiteral("Dieses Programm überträgt die Relaisliste in das serielle EEPROM \nKommentare bitte an : ")));
}

void TestAboutBox::enterSchliesst_data()
{
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("zusatz");
    QTest::addColumn<bool>("knopfHatFokus");

    // Each modifier gives three rows, 15 in all: Return with focus on the button, Return with
    // focus on the dialog, and keypad Enter. Keypad Enter also carries KeypadModifier, as a real
    // keypad key does.
    const std::pair<const char*, Qt::KeyboardModifiers> zusaetze[] = {
        {"ohne", Qt::NoModifier},
        {"Umschalt", Qt::ShiftModifier},
        {"Strg", Qt::ControlModifier},
        {"Alt", Qt::AltModifier},
        {"Strg+Alt+Umschalt", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const auto& [name, zusatz] : zusaetze) {
        QTest::addRow("Return %s, Knopf", name) << int(Qt::Key_Return) << int(zusatz) << true;
        QTest::addRow("Return %s, Fenster", name) << int(Qt::Key_Return) << int(zusatz) << false;
        QTest::addRow("Enter %s, Knopf", name) << int(Qt::Key_Enter) << int(zusatz | Qt::KeypadModifier) << true;
    }
}

void TestAboutBox::enterSchliesst()
{
    QFETCH(int, taste);
    QFETCH(int, zusatz);
    QFETCH(bool, knopfHatFokus);

    QVERIFY(zeigeBox());
    // With focus moved off the button, Return must be handled by the dialog itself, not only by
    // the focused button.
    if (!knopfHatFokus) {
        box->OKButton->clearFocus();
        box->setFocus();
    }
    // If nothing has focus, the box itself receives the key, so keyClick always has a target.
    QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : box.get();
    QCOMPARE(ziel == box->OKButton, knopfHatFokus);
    QTest::keyClick(ziel, Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
    // QTRY retries while events are processed, since the box may hide only after the key has been
    // handled.
    QTRY_VERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
}

void TestAboutBox::escapeSchliesstNicht_data()
{
    QTest::addColumn<int>("zusatz");
    QTest::newRow("ohne") << int(Qt::NoModifier);
    QTest::newRow("Umschalt") << int(Qt::ShiftModifier);
    QTest::newRow("Strg") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
}

void TestAboutBox::escapeSchliesstNicht()
{
    QFETCH(int, zusatz);
    QVERIFY(zeigeBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::KeyboardModifiers(zusatz));
    // Escape goes to both the focused widget and the box. processEvents then lets any queued close
    // take effect before the visibility check.
    QTest::keyClick(box.get(), Qt::Key_Escape, Qt::KeyboardModifiers(zusatz));
    QCoreApplication::processEvents();
    QVERIFY(box->isVisible());
}

void TestAboutBox::schliessfeld()
{
    QVERIFY(zeigeBox());
    // close() returns true only if the close was accepted.
    QVERIFY(box->close());
    QVERIFY(!box->isVisible());
    // It shows again the next time, as good as new.
    QVERIFY(zeigeBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!box->isVisible());
}

void TestAboutBox::hauptfensterUnveraendert_data()
{
    // weg picks how the box is dismissed: 0 clicks OK, 1 presses Return, 2 calls close().
    // ausgelesen first reads the EEPROM, so the saved state includes read data.
    QTest::addColumn<int>("weg");
    QTest::addColumn<bool>("ausgelesen");
    QTest::newRow("Schließen nach Laden") << 0 << false;
    QTest::newRow("Enter nach Laden") << 1 << false;
    QTest::newRow("Schließfeld nach Laden") << 2 << false;
    QTest::newRow("Enter nach Auslesen") << 1 << true;
}

void TestAboutBox::hauptfensterUnveraendert()
{
    QFETCH(int, weg);
    QFETCH(bool, ausgelesen);
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    if (ausgelesen)
        f.LeseDateiausEEPROM->trigger();
    // The window's visible state is taken before the box is opened, to be compared afterwards.
    const QString status = f.statusText();
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();
    const QString freigaben = u->freigaben();

    bool gezeigt = false;
    // The callback returns false until the box is visible. It then notes whether the box is the
    // active modal widget, dismisses it the chosen way, and returns true.
    u->antworter.dann([&] {
        if (!u->about->isVisible())
            return false;
        gezeigt = QApplication::activeModalWidget() == u->about.get();
        switch (weg) {
        case 0: u->about->OKButton->click(); break;
        case 1: QTest::keyClick(u->about.get(), Qt::Key_Return); break;
        case 2: u->about->close(); break;
        }
        return true;
    });
    // The checks that follow rely on trigger returning only after the callback has shown and
    // dismissed the box.
    f.Info1->trigger();
    QVERIFY(gezeigt);
    QVERIFY(!u->about->isVisible());
    // The main window is made active again, so its state is compared as the user would see it.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QCOMPARE(f.statusText(), status);
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
    QCOMPARE(u->freigaben(), freigaben);
    QVERIFY(f.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
