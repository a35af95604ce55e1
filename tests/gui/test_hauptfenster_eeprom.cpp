// Transfer and read-back from the window, on the simulated 24C256, on a bus
// with nothing on it, and in a window that has no device.
#include "fensterumgebung.h"

#include <algorithm>

using namespace guitest;

// Each test slot builds its own Umgebung in u, and Qt Test calls cleanup after every test
// function, so every data row is checked on the environment it created.
class TestHauptfensterEeprom : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    // Each _data slot declares columns and rows, Qt Test runs the matching slot once per row, and
    // QFETCH reads that row's values.
    void uebertragen_data();
    void uebertragen();
    void auslesen_data();
    void auslesen();
    void auslesenNachLadenSchreibtGeraetebytesZurueck();
    void auslesenDannSpeichern();
    void schnellUebertragen();
    void schnellUebertragenOhneAntwort();
    void leererBus_data();
    void leererBus();
    void ohneGeraet_data();
    void ohneGeraet();
    void portFaelltBeimStartAus();

private:
    // Starts a transfer or a read-back that ends in a message box.
    QList<Meldung> busbefehlMitMeldung(bool uebertragen)
    {
        // The list is registered with antworter before the command runs, because the message box
        // comes up during the click or trigger call and is recorded into gesehen there.
        QList<Meldung> gesehen;
        u->antworter.bestaetige(&gesehen);
        // A transfer is started with the button and a read-back with the menu action, so both
        // paths into a bus command are covered.
        if (uebertragen)
            QTest::mouseClick(u->fenster->BT_Move, Qt::LeftButton);
        else
            u->fenster->LeseDateiausEEPROM->trigger();
        return gesehen;
    }

    // Replaced by every test function, so the previous environment is destroyed when the next one
    // is made.
    std::unique_ptr<Umgebung> u;
};

namespace {

// Enable states after a successful transfer: only Übertrage is off. They are compared as one
// string with u->freigaben().
const QString FreigabenNachUebertragen =
    QStringLiteral("Übertrage=0 SchreibeDatei=1 Schnell=1 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1");

// A device image: the given records, then whatever `rest` says.
QByteArray geraet(const QByteArray& saetze, char rest = '\xff')
{
    // The records are padded up to EepromGroesse with rest, so the image always has the device's
    // size. For example, 32 bytes of records are followed by EepromGroesse - 32 bytes of 0xff.
    return saetze + QByteArray(varnok::EepromGroesse - saetze.size(), rest);
}

// Each record is an identifier field followed by a name field. The 0x00 in the first identifier
// and the bytes 0xe4, 0x80 and 0x81 in the second name check how bytes map to text.
const QByteArray ZweiSaetze = QByteArray("DB0XY\0Nordhafen           ", 26) + QByteArray("DM0ABCS\xe4" "dberg \x80\x81          ", 26);
// The expected lines are identifier, " / ", name. The 0x00 becomes a space, and 0xe4, 0x80 and
// 0x81 become ä, € and U+0081, as in Windows-1252.
const QStringList ZweiZeilen{"DB0XY  / Nordhafen           ", "DM0ABC / S\u00e4dberg \u20ac\u0081          "};

}  // namespace

void TestHauptfensterEeprom::uebertragen_data()
{
    QTest::addColumn<int>("eintraege");
    QTest::addColumn<bool>("ueberMenue");
    // The counters that the "Schreibe Daten in das EEPROM" texts are expected to show, one per
    // step of 100 bytes from 0; longer lists give more steps.
    QTest::addColumn<QStringList>("zaehlstaende");

    QTest::newRow("leere Liste, Knopf") << 0 << false << QStringList{"0"};
    QTest::newRow("drei Relais, Knopf") << 3 << false << QStringList{"0", "100"};
    QTest::newRow("drei Relais, Menü") << 3 << true << QStringList{"0", "100"};
    QTest::newRow("zwölf Relais, Menü") << 12 << true << QStringList{"0", "100", "200", "300"};
}

void TestHauptfensterEeprom::uebertragen()
{
    QFETCH(int, eintraege);
    QFETCH(bool, ueberMenue);
    QFETCH(QStringList, zaehlstaende);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(eintraege)));
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();

    // First the read that keeps what the transfer replaces, its own step;
    // then the transfer's own texts, as they always were.
    QStringList erwartet;
    // Before writing, the whole device is saved in steps of 100 bytes, so these texts do not
    // depend on the list's length.
    for (int a = 0; a < varnok::EepromGroesse; a += 100)
        erwartet << QStringLiteral("Sichere EEPROM-Inhalt %1").arg(a);
    for (const QString& stand : zaehlstaende)
        erwartet << QStringLiteral("Schreibe Daten in das EEPROM ") + stand;
    erwartet << QStringLiteral("EEPROM beschrieben!");

    for (int runde = 0; runde < 2; ++runde) {
        // The history starts with the current text, so mid(1) below leaves only the texts shown
        // during this command.
        u->antworter.statusVerlauf = QStringList{f.statusText()};
        // Cleared each round, so the second transfer must show the hourglass again on its own.
        u->antworter.sanduhrGesehen = false;
        if (ueberMenue || runde == 1)
            f.SchreibeDateiinEEPROM->trigger();  // the second round: the button is off by now
        else
            QTest::mouseClick(f.BT_Move, Qt::LeftButton);

        QCOMPARE(f.statusText(), QStringLiteral("EEPROM beschrieben!"));
        // The final text is added only when the history does not already end with it, so the
        // comparison holds whether or not the last text was recorded.
        QStringList verlauf = u->antworter.statusVerlauf.mid(1);
        if (verlauf.isEmpty() || verlauf.constLast() != f.statusText())
            verlauf << f.statusText();
        QCOMPARE(verlauf, erwartet);
        QVERIFY(u->antworter.sanduhrGesehen);
        QVERIFY(f.PBar->isHidden());
        QCOMPARE(u->freigaben(), FreigabenNachUebertragen);

        // The records, the end mark's slot, one '#' more; nothing beyond.
        const int n = varnok::SatzLaenge * (eintraege + 1) + 1;
        const QByteArray speicher = u->lies(QStringLiteral("eeprom.bin"));
        QCOMPARE(speicher.size(), varnok::EepromGroesse);
        // The device equals the loaded image up to n. In the 27 bytes before n it holds '#', and
        // after n it still holds 0xff, so the transfer touched nothing further.
        QCOMPARE(speicher.left(n), bild.left(n));
        QCOMPARE(speicher.mid(n - 27), QByteArray(27, '#') + QByteArray(varnok::EepromGroesse - n, '\xff'));
        // A transfer changes neither the list nor the buffer image, and both rounds must give the
        // same device contents.
        QCOMPARE(u->liste(), liste);
        QCOMPARE(u->bild(), bild);
    }

    // Read back, the device shows the list that was written.
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM ausgelesen"));
    QCOMPARE(u->liste(), liste);
}

void TestHauptfensterEeprom::auslesen_data()
{
    // speicher is the whole device image; liste is the list the window must show after reading it.
    QTest::addColumn<QByteArray>("speicher");
    QTest::addColumn<QStringList>("liste");

    QTest::newRow("zwei Relais") << geraet(ZweiSaetze + "######") << ZweiZeilen;
    // An end mark at the very start gives an empty list, even though records follow it.
    QTest::newRow("Endemarke zuerst") << geraet("######" + ZweiSaetze) << QStringList();
    // An erased device has no end mark, so every 0xff byte is read as a record. The last line
    // takes its final 18 characters from the '#' fill after the device bytes (see the
    // PufferGroesse comparison in auslesen).
    QStringList geloescht;
    // Each 0xff byte shows as U+00FF in the list line.
    const QString ff(6, QChar(0xff));
    for (int i = 0; i < 1260; ++i)
        geloescht << ff + QStringLiteral(" / ") + QString(20, QChar(0xff));
    geloescht << ff + QStringLiteral(" / ") + QString(2, QChar(0xff)) + QString(18, QLatin1Char('#'));
    QTest::newRow("gelöscht") << geraet(QByteArray()) << geloescht;
}

void TestHauptfensterEeprom::auslesen()
{
    QFETCH(QByteArray, speicher);
    QFETCH(QStringList, liste);

    u = std::make_unique<Umgebung>(Bus::Simulator, speicher);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    f.LeseDateiausEEPROM->trigger();

    // The fully erased image is the only row that expects AusgelesenLeer instead of the plain
    // success text.
    QCOMPARE(f.statusText(), speicher == geraet(QByteArray()) ? AusgelesenLeer : QStringLiteral("EEPROM ausgelesen"));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM")));
    // The read reports its progress in steps of 100 up to 32700, the last step that is checked.
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM 32700")));
    QVERIFY(u->antworter.sanduhrGesehen);
    QCOMPARE(u->liste(), liste);
    // The buffer image is the device bytes followed by '#' fill up to PufferGroesse.
    QCOMPARE(u->bild(), speicher + QByteArray(varnok::PufferGroesse - varnok::EepromGroesse, '#'));
    QVERIFY(f.PBar->isHidden());
    // Only saving comes on; the transfer keeps its state.
    QCOMPARE(u->freigaben(), QStringLiteral("Übertrage=0 SchreibeDatei=0 Schnell=0 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1"));
}

void TestHauptfensterEeprom::auslesenNachLadenSchreibtGeraetebytesZurueck()
{
    // Lower-case letters and a 0x00 inside the identifier: a transfer that
    // encoded the list lines again would not give these bytes back.
    const QByteArray saetze = QByteArray("db\0xy\0nordhafen\0         ", 26) + "######";
    // Everything after the end mark is '#', so a transfer that wrote only the list and an end mark
    // would still leave a difference in the comparison below.
    u = std::make_unique<Umgebung>(Bus::Simulator, geraet(saetze, '#'));
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));

    f.LeseDateiausEEPROM->trigger();
    // Only the record before the end mark becomes a line.
    QCOMPARE(f.LB->count(), 1);
    // After the read-back the enable states are the same as after loading a file, so a transfer is
    // possible.
    QCOMPARE(u->freigaben(), FreigabenGeladen);

    f.SchreibeDateiinEEPROM->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM beschrieben!"));
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), geraet(saetze, '#'));
}

void TestHauptfensterEeprom::auslesenDannSpeichern()
{
    u = std::make_unique<Umgebung>(Bus::Simulator, geraet(ZweiSaetze + "######"));
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // A list from a UTF-8 file before: the device's list is still saved as Windows-1252.
    QVERIFY(u->lade(QStringLiteral("utf8.csv"), "x;M\xc3\xbcnchen\n"));
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(u->liste(), ZweiZeilen);

    // antworter answers the save dialog with this path; the file appears as zurueck.csv.
    u->antworter.waehleDatei(u->pfad(QStringLiteral("zurueck")));
    f.Dateispeichernals->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("Datei gespeichert"));
    // Every byte comes back as it was on the device, those outside Latin-1 too.
    QCOMPARE(u->lies(QStringLiteral("zurueck.csv")), QByteArray("DB0XY ;Nordhafen\r\nDM0ABC;S\xe4" "dberg \x80\x81\r\n"));
}

void TestHauptfensterEeprom::schnellUebertragen()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(5)));
    const QByteArray bild = u->bild();

    u->antworter.statusVerlauf = QStringList{f.statusText()};
    QList<int> staende;
    // Every value the bar takes is recorded, so the checks below can tell whether it only rose and
    // reached the maximum.
    connect(f.PBar, &QProgressBar::valueChanged, f.PBar, [&staende](int wert) { staende << wert; });
    f.SchnellUebertragen->trigger();

    // Writing and checking fill the bar once, from start to end.
    QVERIFY(staende.size() > 4);
    QVERIFY(std::is_sorted(staende.begin(), staende.end()));
    QCOMPARE(staende.constLast(), f.PBar->maximum());
    // With five relays the quick transfer reports three pages written.
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM geprüft, 3 Seiten geändert"));
    // The quick transfer reads the device first, saves it, writes pages and checks them, and each
    // stage shows its own status texts.
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM 0")));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Sichere EEPROM-Inhalt 32700")));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Schreibe Seite 3 von 3 in das EEPROM")));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Prüfe EEPROM 100")));
    QVERIFY(f.PBar->isHidden());
    QCOMPARE(u->freigaben(), FreigabenNachUebertragen);
    // The same bytes as the byte-wise transfer writes, nothing beyond.
    const int n = varnok::SatzLaenge * (5 + 1) + 1;
    const QByteArray speicher = u->lies(QStringLiteral("eeprom.bin"));
    QCOMPARE(speicher.left(n), bild.left(n));
    QCOMPARE(speicher.mid(n), QByteArray(varnok::EepromGroesse - n, '\xff'));

    // Again: the device holds the list already, so no page is written.
    u->antworter.statusVerlauf = QStringList{f.statusText()};
    f.SchnellUebertragen->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM war schon auf dem Stand der Liste."));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM 0")));
    // No text starting with Schreibe or Sichere may appear, because nothing needs saving or
    // writing.
    for (const QString& status : std::as_const(u->antworter.statusVerlauf))
        QVERIFY2(!status.startsWith(QStringLiteral("Schreibe")) && !status.startsWith(QStringLiteral("Sichere")),
                 qPrintable(status));
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), speicher);
}

void TestHauptfensterEeprom::schnellUebertragenOhneAntwort()
{
    u = std::make_unique<Umgebung>(Bus::Leer);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));

    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    f.SchnellUebertragen->trigger();
    // An empty bus gives exactly one error box, and the window goes back to the state after
    // loading.
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(gesehen[0].text, QStringLiteral("EEPROM antwortet nicht!"));
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM nicht beschrieben!"));
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterEeprom::leererBus_data()
{
    QTest::addColumn<bool>("uebertragen");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("freigaben");

    // After a failed transfer, retrying is one click on "Übertrage".
    QTest::newRow("Übertrage") << true << "EEPROM nicht beschrieben!" << FreigabenGeladen;
    QTest::newRow("Auslesen") << false << "EEPROM nicht ausgelesen!" << FreigabenGeladen;
}

void TestHauptfensterEeprom::leererBus()
{
    QFETCH(bool, uebertragen);
    QFETCH(QString, status);
    QFETCH(QString, freigaben);

    // Bus::Leer is a bus with nothing on it, so the first addressing gets no answer.
    u = std::make_unique<Umgebung>(Bus::Leer);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();

    const QList<Meldung> gesehen = busbefehlMitMeldung(uebertragen);
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(gesehen[0].text, QStringLiteral("EEPROM antwortet nicht!"));
    QCOMPARE(gesehen[0].symbol, QMessageBox::Critical);
    // sanduhr records whether the wait cursor was on when the box came up.
    QVERIFY2(!gesehen[0].sanduhr, "hourglass while the message is shown");
    QCOMPARE(f.statusText(), status);
    QVERIFY(f.PBar->isHidden());
    QCOMPARE(u->freigaben(), freigaben);
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
    // QTRY_COMPARE keeps processing events until the focus returns to the button or the timeout
    // runs out.
    if (uebertragen)
        QTRY_COMPARE(QApplication::focusWidget(), f.BT_Move);
}

void TestHauptfensterEeprom::ohneGeraet_data()
{
    QTest::addColumn<bool>("uebertragen");
    QTest::newRow("Übertrage") << true;
    QTest::newRow("Auslesen") << false;
}

void TestHauptfensterEeprom::ohneGeraet()
{
    QFETCH(bool, uebertragen);
    const QString grund = QStringLiteral("Parallelport /dev/parport0 nicht gefunden.");
    // With Bus::Keiner the window has no device, and grund is the text its error box must show.
    u = std::make_unique<Umgebung>(Bus::Keiner, QByteArray(), grund);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;

    // Files work without a device.
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    u->antworter.waehleDatei(u->pfad(QStringLiteral("b.csv")));
    f.Dateispeichernals->trigger();
    // Saving works without a device: three relays become three CRLF lines of identifier;name.
    QCOMPARE(u->lies(QStringLiteral("b.csv")), QByteArray("DB000 ;Relais 0\r\nDB001 ;Relais 1\r\nDB002 ;Relais 2\r\n"));
    const QString statusVorher = f.statusText();
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();

    const QList<Meldung> gesehen = busbefehlMitMeldung(uebertragen);
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(gesehen[0].text, grund);
    // The status line says again where to choose an adapter.
    QVERIFY(statusVorher != TFrmMain::KeinAdapterHinweis);
    QCOMPARE(f.statusText(), TFrmMain::KeinAdapterHinweis);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
    QVERIFY(f.PBar->isHidden());
}

void TestHauptfensterEeprom::portFaelltBeimStartAus()
{
    // The idle sequence of the start-up step is the first port write.
    u = std::make_unique<Umgebung>(Bus::Streikt);
    // The box list is registered before zeige, because the failure is reported during start-up.
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    QVERIFY(u->zeige());
    // The box may come after zeige returns, so QTRY_COMPARE processes events until it has been
    // seen.
    QTRY_COMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(gesehen[0].text, QString::fromUtf8(StreikenderMaster::Grund));

    // Lists still load; bus commands say why they can't run.
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    const QList<Meldung> danach = busbefehlMitMeldung(true);
    QCOMPARE(danach.size(), 1);
    QCOMPARE(danach[0].text, QString::fromUtf8(StreikenderMaster::Grund));
}

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestHauptfensterEeprom)
#include "test_hauptfenster_eeprom.moc"
