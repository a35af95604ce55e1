// What the user can do while a load, a transfer or a read-back processes
// window messages: no second command starts, a close waits for the end, the
// About box pauses the command.
#include "fensterumgebung.h"

#include <QSet>
#include <algorithm>

using namespace guitest;

class TestHauptfensterWaechter : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void keinZweiterBefehl_data();
    void keinZweiterBefehl();
    void schliessenWartet_data();
    void schliessenWartet();
    void infoMittenImBefehl_data();
    void infoMittenImBefehl();

private:
    enum Befehl { Laden, Uebertragen, Auslesen };
    enum Versuch { KnopfUebertrage, MenueSchreibe, MenueLaden, MenueAuslesen, MenueSpeichern };

    static void spalteBefehl();
    static void zeilenJeBefehl(const char* was);
    // A window with 40 relays loaded, everything enabled.
    void bereite();
    // Starts `befehl`; `mitten` runs from its message processing, once it is
    // well under way and before it ends. Returns when the command has ended.
    void fuehreAus(Befehl befehl, std::function<void()> mitten);
    void pruefeEnde(Befehl befehl);

    std::unique_ptr<Umgebung> u;
    int eintraege = 40;
};

void TestHauptfensterWaechter::spalteBefehl()
{
    QTest::addColumn<int>("befehl");
}

void TestHauptfensterWaechter::zeilenJeBefehl(const char* was)
{
    QTest::addRow("%s beim Laden", was) << int(Laden);
    QTest::addRow("%s beim Übertragen", was) << int(Uebertragen);
    QTest::addRow("%s beim Auslesen", was) << int(Auslesen);
}

void TestHauptfensterWaechter::bereite()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(eintraege)));
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    u->schreibe(QStringLiteral("b.csv"), relaisDatei(eintraege).replace("Relais", "Umsetzer"));
    u->antworter.statusVerlauf = QStringList{u->fenster->statusText()};
}

void TestHauptfensterWaechter::fuehreAus(Befehl befehl, std::function<void()> mitten)
{
    TFrmMain& f = *u->fenster;
    switch (befehl) {
    case Laden:
        // The list was emptied and is being filled again.
        u->antworter.waehleDatei(u->pfad(QStringLiteral("b.csv")));
        u->antworter.sobald([&f] { return f.befehlLaeuft() && f.LB->count() >= 5 && f.LB->count() < 30; },
                            mitten);
        f.LeseDateiDir->trigger();
        break;
    case Uebertragen:
        u->antworter.sobald([&f] { return f.befehlLaeuft() && f.PBar->value() >= 50; }, mitten);
        QTest::mouseClick(f.BT_Move, Qt::LeftButton);
        break;
    case Auslesen:
        u->antworter.sobald([&f] { return f.befehlLaeuft() && f.PBar->value() >= 50; }, mitten);
        f.LeseDateiausEEPROM->trigger();
        break;
    }
}

void TestHauptfensterWaechter::pruefeEnde(Befehl befehl)
{
    TFrmMain& f = *u->fenster;
    QVERIFY(!f.befehlLaeuft());
    QVERIFY(f.PBar->isHidden());
    const QString zweite = QStringLiteral("DB001  / Relais 1            ");
    switch (befehl) {
    case Laden:
        QCOMPARE(f.statusText(), QStringLiteral("%1 Relais eingelesen").arg(eintraege));
        QCOMPARE(u->liste().value(1), QStringLiteral("DB001  / Umsetzer 1          "));
        QCOMPARE(u->freigaben(), FreigabenGeladen);
        break;
    case Uebertragen: {
        QCOMPARE(f.statusText(), QStringLiteral("EEPROM beschrieben!"));
        const int n = varnok::SatzLaenge * (eintraege + 1) + 1;
        QCOMPARE(u->lies(QStringLiteral("eeprom.bin")).left(n), u->bild().left(n));
        QCOMPARE(u->liste().value(1), zweite);
        QCOMPARE(u->freigaben(),
                 QStringLiteral("Übertrage=0 SchreibeDatei=1 Schnell=1 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1"));
        break;
    }
    case Auslesen:
        // The device was erased: 1,260 entries of 0xFF, and a last one that runs into the image's "#".
        QCOMPARE(f.statusText(), AusgelesenLeer);
        QCOMPARE(f.LB->count(), 1261);
        QCOMPARE(u->freigaben(), FreigabenGeladen);
        break;
    }
}

void TestHauptfensterWaechter::keinZweiterBefehl_data()
{
    spalteBefehl();
    QTest::addColumn<int>("versuch");
    const std::pair<const char*, Versuch> versuche[] = {
        {"Übertrage geklickt", KnopfUebertrage},   {"Schreibe Datei in das EEPROM", MenueSchreibe},
        {"Auswahl der Datei", MenueLaden},         {"Auslesen EEPROM", MenueAuslesen},
        {"Datei speichern als", MenueSpeichern},
    };
    for (const auto& [name, versuch] : versuche) {
        QTest::addRow("%s beim Laden", name) << int(Laden) << int(versuch);
        QTest::addRow("%s beim Übertragen", name) << int(Uebertragen) << int(versuch);
        QTest::addRow("%s beim Auslesen", name) << int(Auslesen) << int(versuch);
    }
}

void TestHauptfensterWaechter::keinZweiterBefehl()
{
    QFETCH(int, befehl);
    QFETCH(int, versuch);
    bereite();
    TFrmMain& f = *u->fenster;

    bool versucht = false;
    fuehreAus(Befehl(befehl), [&] {
        versucht = f.befehlLaeuft();
        // Straight at the handlers too: the guard must not rest on disabled controls.
        switch (Versuch(versuch)) {
        case KnopfUebertrage: f.BT_Move->click(); f.BT_MoveClick(); break;
        case MenueSchreibe: f.SchreibeDateiinEEPROM->trigger(); f.SchreibeDateiinEEPROMClick(); break;
        case MenueLaden: f.LeseDateiDir->trigger(); f.LeseDateiDirClick(); break;
        case MenueAuslesen: f.LeseDateiausEEPROM->trigger(); f.LeseDateiausEEPROMClick(); break;
        case MenueSpeichern: f.Dateispeichernals->trigger(); f.DateispeichernalsClick(); break;
        }
    });
    QVERIFY2(versucht, "the second command was not tried while the first ran");
    pruefeEnde(Befehl(befehl));

    // A second command would show its own texts, or the first one's again.
    const QStringList verlauf = u->antworter.statusVerlauf;
    QCOMPARE(QSet<QString>(verlauf.begin(), verlauf.end()).size(), verlauf.size());
    const QString fremd = befehl == Uebertragen ? QStringLiteral("Lese Daten") : QStringLiteral("Schreibe Daten");
    for (const QString& s : verlauf)
        QVERIFY2(!s.startsWith(fremd), qPrintable(s));
}

void TestHauptfensterWaechter::schliessenWartet_data()
{
    spalteBefehl();
    QTest::addColumn<bool>("zurueck");  // Escape takes the request back
    QTest::addColumn<QString>("fortschritt");  // what the status line goes on saying, if anything
    QTest::newRow("Schließfeld beim Laden") << int(Laden) << false << "";
    QTest::newRow("Schließfeld beim Übertragen") << int(Uebertragen) << false << "Schreibe Daten in das EEPROM ";
    QTest::newRow("Schließfeld beim Auslesen") << int(Auslesen) << false << "Lese Daten aus EEPROM ";
    QTest::newRow("zurückgenommen beim Laden") << int(Laden) << true << "";
    QTest::newRow("zurückgenommen beim Übertragen") << int(Uebertragen) << true << "Schreibe Daten in das EEPROM ";
}

void TestHauptfensterWaechter::schliessenWartet()
{
    QFETCH(int, befehl);
    QFETCH(bool, zurueck);
    QFETCH(QString, fortschritt);
    bereite();
    TFrmMain& f = *u->fenster;
    const QString titel = f.windowTitle();

    bool angenommen = true;
    bool nochDa = false;
    QString titelMitHinweis;
    QString titelZurueck;
    // The short note in the window: on the progress bar, else on the status line.
    const auto notiz = [&f] {
        return f.PBar->isVisible() && f.PBar->isTextVisible() ? f.PBar->text() : f.statusText();
    };
    QString notizMitHinweis;
    QString notizZurueck;
    qsizetype ab = 0;
    fuehreAus(Befehl(befehl), [&] {
        angenommen = f.close();
        nochDa = f.isVisible();
        titelMitHinweis = f.windowTitle();
        notizMitHinweis = notiz();
        ab = u->antworter.statusVerlauf.size();
        if (zurueck)
            QTest::keyClick(&f, Qt::Key_Escape);
        titelZurueck = f.windowTitle();
        notizZurueck = notiz();
    });
    QVERIFY2(!angenommen && nochDa, "the window closed in the middle of the command");
    pruefeEnde(Befehl(befehl));
    // The request shows in the title, and the progress goes on showing.
    QCOMPARE(titelMitHinweis, TFrmMain::SchliessenTitel);
    // Whole in the frame's title bar at the smallest width, beside the icon
    // and three buttons; in the desktop's font, bold, as title bars write.
    QFont fett = QApplication::font();
    fett.setBold(true);
    QVERIFY2(QFontMetrics(fett).horizontalAdvance(titelMitHinweis) <= f.minimumWidth() - 4 * 24,
             qPrintable(QString::number(QFontMetrics(fett).horizontalAdvance(titelMitHinweis))));
    QCOMPARE(notizMitHinweis, QStringLiteral("Wird danach beendet (Esc: doch nicht)"));
    const QStringList danach = u->antworter.statusVerlauf.mid(ab);
    if (!fortschritt.isEmpty())
        QVERIFY2(std::any_of(danach.begin(), danach.end(), [&](const QString& s) { return s.startsWith(fortschritt); }),
                 qPrintable(danach.join(QStringLiteral(" | "))));
    if (zurueck) {
        QCOMPARE(titelZurueck, titel);
        QVERIFY2(!notizZurueck.contains(QStringLiteral("beendet")), qPrintable(notizZurueck));
        QCoreApplication::processEvents();
        QVERIFY(f.isVisible());
    } else {
        QTRY_VERIFY(!f.isVisible());
    }
}

void TestHauptfensterWaechter::infoMittenImBefehl_data()
{
    spalteBefehl();
    zeilenJeBefehl("Info");
}

void TestHauptfensterWaechter::infoMittenImBefehl()
{
    QFETCH(int, befehl);
    bereite();
    TFrmMain& f = *u->fenster;

    auto stand = [&f] { return std::make_pair(f.PBar->value(), f.LB->count()); };
    std::pair<int, int> beimOeffnen{-1, -1};
    std::pair<int, int> beimSchliessen{-2, -2};
    bool liefBeimOeffnen = false;
    int takte = 0;
    fuehreAus(Befehl(befehl), [&] {
        // Opened from here, the box shows while the command waits below it.
        u->antworter.dann([&] {
            if (!u->about->isVisible())
                return false;
            if (takte++ == 0) {
                beimOeffnen = stand();
                liefBeimOeffnen = f.befehlLaeuft();
            }
            if (takte < 20) {
                u->antworter.halte();
                return false;
            }
            beimSchliessen = stand();
            u->about->OKButton->click();
            return true;
        });
        f.Info1->trigger();
    });
    QVERIFY(liefBeimOeffnen);
    QCOMPARE(takte, 20);
    QCOMPARE(beimSchliessen, beimOeffnen);  // the command did not go on meanwhile
    pruefeEnde(Befehl(befehl));
    QVERIFY(f.isVisible());
}

QTEST_MAIN(TestHauptfensterWaechter)
#include "test_hauptfenster_waechter.moc"
