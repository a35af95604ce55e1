// Loading a relay list through the open dialog and saving the list through
// the save dialog, with the messages the user sees on the way.
#include "fensterumgebung.h"

using namespace guitest;

// Each test builds its own Umgebung, and cleanup checks after every test that it was cleaned up.
class TestHauptfensterDateien : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void laden_data();
    void laden();
    void abgelehntLaesstListeStehen_data();
    void abgelehntLaesstListeStehen();
    void abbrechenAendertNichts();
    void zweiteDateiErsetztErste();
    void speichern_data();
    void speichern();
    void speichernUtf8();
    void ausgelesenGespeichertLaedtGleich();
    void speichernAbbrechen();
    void speichernScheitert_data();
    void speichernScheitert();
    void busspurIstKeineListe_data();
    void busspurIstKeineListe();

private:
    std::unique_ptr<Umgebung> u;
    // Shared by all rows of busspurIstKeineListe, so the links made in its first row are reused by
    // the later rows.
    QTemporaryDir platz;
};

namespace {

// Status line placeholder for the chosen file's full name.
const QString Pfad = QStringLiteral("<Pfad>");

// After a load that failed, where one had succeeded before.
const QString FreigabenFehlgeschlagen =
    QStringLiteral("Übertrage=0 SchreibeDatei=0 Schnell=0 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1");

}  // namespace

void TestHauptfensterDateien::laden_data()
{
    QTest::addColumn<QByteArray>("inhalt");  // null: the file does not exist
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<QString>("titel");      // of the message box, empty: none
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QString>("freigaben");

    // Calls are upper-cased and padded to 6 characters, names to 20, with " / " between them. For
    // example, "Südberg" has 7 characters and gets 13 spaces.
    const QStringList zwei{"DB0XY  / Nordhafen           ", "DM0ABC / S\u00fcdberg             "};
    const QByteArray zweiDatei = "db0xy;Nordhafen\r\nDM0ABC;S\xfc" "dberg\r\n";

    // The CRLF Windows-1252 file and the LF UTF-8 file must give the same two entries.
    QTest::newRow("zwei Relais") << zweiDatei << "2 Relais eingelesen" << zwei << QString() << QString()
                                 << FreigabenGeladen;
    QTest::newRow("UTF-8 mit Linux-Zeilenenden") << QByteArray("db0xy;Nordhafen\nDM0ABC;S\xc3\xbc" "dberg\n")
                                                 << "2 Relais eingelesen" << zwei << QString() << QString()
                                                 << FreigabenGeladen;
    QTest::newRow("UTF-8 mit Zeichen außerhalb Windows-1252")
        << QByteArray("db0xy;Nordhafen\nDM0ABC;S\xc3\xbc" "dberg\nDB0PL;\xc5\x81\xc3\xb3" "d\xc5\xba\n") << Pfad << zwei
        << "Fehler" << "Das Zeichen „Ł“ (U+0141) gibt es in Windows-1252 nicht!\nZeile 3: DB0PL;Łódź" << FreigabenStart;
    QTest::newRow("leere Datei") << QByteArray("") << "0 Relais eingelesen" << QStringList() << QString() << QString()
                                 << FreigabenGeladen;
    // 1259 lines is the largest file accepted; one line more is refused as too big.
    QTest::newRow("1259 Zeilen") << relaisDatei(1259) << "1259 Relais eingelesen" << QStringList() << QString()
                                 << QString() << FreigabenGeladen;
    QTest::newRow("1260 Zeilen") << relaisDatei(1260) << Pfad << QStringList() << "Fehler" << "Datei ist zu groß!"
                                 << FreigabenStart;
    QTest::newRow("Zeile ohne Semikolon") << QByteArray(zweiDatei + "DB0QQ Hafen\r\nDB0ZZ;x\r\n") << Pfad << zwei
                                          << "Fehler" << "Datei ist nicht im CSV-Format!\nZeile 3: DB0QQ Hafen"
                                          << FreigabenStart;
    // A blank line, even the last one, is a format error and is shown as "(leer)".
    QTest::newRow("leere Zeile am Ende") << QByteArray(zweiDatei + "\r\n") << Pfad << zwei << "Fehler"
                                         << "Datei ist nicht im CSV-Format!\nZeile 3: (leer)" << FreigabenStart;
    // The byte that is not UTF-8 appears as U+FFFD in the quoted line.
    QTest::newRow("Kennung der UTF-8, Bytes nicht") << QByteArray("\xef\xbb\xbf" "db0xy;M\xfcnchen\r\n") << Pfad
                                                    << QStringList() << "Fehler"
                                                    << "Datei beginnt mit der UTF-8-Kennung (BOM), enthält aber Bytes, "
                                                       "die kein UTF-8 sind!\nZeile 1: db0xy;M\ufffdnchen"
                                                    << FreigabenStart;
    QTest::newRow("1259 Zeilen und eine leere") << QByteArray(relaisDatei(1259) + "\r\n") << Pfad << QStringList()
                                                << "Fehler" << "Datei ist nicht im CSV-Format!\nZeile 1260: (leer)"
                                                << FreigabenStart;
    QTest::newRow("Kennung wie Endemarke") << QByteArray(zweiDatei + "######;Ende\r\n") << Pfad << zwei << "Fehler"
                                           << "Kennung ###### ist nicht erlaubt!\nZeile 3: ######;Ende" << FreigabenStart;
    // A missing file is the only row whose box is titled "Varnok" rather than "Fehler".
    QTest::newRow("Datei fehlt") << QByteArray() << Pfad << QStringList() << "Varnok" << "Datei nicht gefunden."
                                 << FreigabenStart;
}

void TestHauptfensterDateien::laden()
{
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, status);
    QFETCH(QStringList, liste);
    QFETCH(QString, titel);
    QFETCH(QString, meldung);
    QFETCH(QString, freigaben);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    const QString name = u->pfad(QStringLiteral("liste.csv"));
    if (!inhalt.isNull())
        u->schreibe(QStringLiteral("liste.csv"), inhalt);
    QList<Meldung> gesehen;
    u->antworter.waehleDatei(name);
    // gesehen collects every message box answered; rows without a title expect it to stay empty.
    if (!titel.isEmpty())
        u->antworter.bestaetige(&gesehen);
    u->fenster->LeseDateiDir->trigger();

    if (titel.isEmpty()) {
        QVERIFY(gesehen.isEmpty());
    } else {
        QCOMPARE(gesehen.size(), 1);
        QCOMPARE(gesehen[0].titel, titel);
        QCOMPARE(gesehen[0].text, meldung);
        QCOMPARE(gesehen[0].symbol, QMessageBox::Critical);
        QVERIFY2(!gesehen[0].sanduhr, "hourglass while the message is shown");
    }
    // Rows marked with Pfad expect the status line to show the chosen file's full name.
    QCOMPARE(u->fenster->statusText(), status == Pfad ? name : status);
    // The list is compared unless it is expected empty and the file is 1000 bytes or more. For
    // example, the 1259-line row skips the compare, while a missing file (size 0) is still
    // compared with an empty list.
    if (!liste.isEmpty() || inhalt.size() < 1000)
        QCOMPARE(u->liste(), liste);
    QCOMPARE(u->freigaben(), freigaben);
    QVERIFY(!u->fenster->befehlLaeuft());
    QVERIFY(u->fenster->PBar->isHidden());
    // The hourglass only while the lines are counted, never while the list fills.
    QVERIFY(!u->antworter.sanduhrGesehen);

    // The image holds exactly the records of the lines shown, then '#'.
    const QByteArray bild = u->bild();
    const int n = u->fenster->LB->count();
    // With n entries, the first n records are filled and the rest of the buffer is '#'. For two
    // relays, every byte from offset 2 × SatzLaenge on must be '#'.
    QCOMPARE(bild.mid(varnok::SatzLaenge * n), QByteArray(varnok::PufferGroesse - varnok::SatzLaenge * n, '#'));
    // Only rows whose file starts with db0xy have the two known relays first. The BOM row and the
    // missing file are left out.
    if (inhalt.startsWith("db0xy")) {
        // A record is 26 bytes: the call padded with NUL to 6 bytes, then the name padded with
        // spaces to 20.
        QCOMPARE(bild.left(26), QByteArray("DB0XY\0Nordhafen           ", 26));
        QCOMPARE(bild.mid(26, 26), QByteArray("DM0ABCS\xfc" "dberg             ", 26));
    }
}

void TestHauptfensterDateien::abgelehntLaesstListeStehen_data()
{
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("leseFehler");  // a read of the file fails in its third line
    QTest::addColumn<QString>("meldung");
    // -1 means the old list and image must stay. A number counts the lines before the fault that
    // replace them.
    QTest::addColumn<int>("behalten");     // entries of the new file that are listed

    QTest::newRow("zu groß") << relaisDatei(1260) << false << "Datei ist zu groß!" << -1;
    QTest::newRow("fehlt") << QByteArray() << false << "Datei nicht gefunden." << -1;
    // Code 30 is shown as "E/A-Fehler 30.".
    QTest::newRow("Lesefehler") << relaisDatei(5) << true << "E/A-Fehler 30." << -1;
    QTest::newRow("kein CSV in Zeile 4") << QByteArray(relaisDatei(3) + "kaputt\r\n" + relaisDatei(2)) << false
                                         << "Datei ist nicht im CSV-Format!\nZeile 4: kaputt" << 3;
    QTest::newRow("Kennung der UTF-8, Bytes nicht") << QByteArray("\xef\xbb\xbf" + relaisDatei(2) + "x;\xfc\r\n")
                                                    << false
                                                    << "Datei beginnt mit der UTF-8-Kennung (BOM), enthält aber Bytes, "
                                                       "die kein UTF-8 sind!\nZeile 3: x;\ufffd"
                                                    << -1;
    QTest::newRow("fremdes Zeichen in Zeile 2") << QByteArray(relaisDatei(1) + "DB0PL;\xc5\x81\r\n" + relaisDatei(2))
                                                << false
                                                << "Das Zeichen „Ł“ (U+0141) gibt es in Windows-1252 nicht!\n"
                                                   "Zeile 2: DB0PL;Ł"
                                                << 1;
}

void TestHauptfensterDateien::abgelehntLaesstListeStehen()
{
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, leseFehler);
    QFETCH(QString, meldung);
    QFETCH(int, behalten);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    // A four-line list is loaded first, so that keeping it can be told apart from clearing it.
    QVERIFY(u->lade(QStringLiteral("alt.csv"), "alt1;Erste\r\nalt2;Zweite\r\nalt3;Dritte\r\nalt4;Vierte\r\n"));
    const QStringList alteListe = u->liste();
    const QByteArray altesBild = u->bild();

    const QString name = u->pfad(QStringLiteral("neu.csv"));
    if (!inhalt.isNull())
        u->schreibe(QStringLiteral("neu.csv"), inhalt);
    if (leseFehler) {
        // The lines of relaisDatei are 16 bytes.
        u->dateien.leseFehler = 30;
        // The failure is set on the next opening, which is the one of neu.csv.
        u->dateien.leseFehlerBeiOeffnung = u->dateien.oeffnungen + 1;
        u->dateien.leseFehlerNachBytes = 34;
    }
    QList<Meldung> gesehen;
    u->antworter.waehleDatei(name);
    u->antworter.bestaetige(&gesehen);
    u->fenster->LeseDateiDir->trigger();

    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].text, meldung);
    // The status shows the new file's name even though it was rejected.
    QCOMPARE(u->fenster->statusText(), name);
    // One click must not put a cut list, or the old one under the new name,
    // over the device; saving what is shown stays possible.
    QCOMPARE(u->freigaben(), FreigabenFehlgeschlagen);
    if (behalten < 0) {
        QCOMPARE(u->liste(), alteListe);
        QCOMPARE(u->bild(), altesBild);
    } else {
        const QStringList liste = u->liste();
        QCOMPARE(liste.size(), behalten);
        QCOMPARE(liste.constFirst(), QStringLiteral("DB000  / Relais 0            "));
        // The record right after the kept lines is all '#', so nothing of the old four-line list
        // remains past them.
        QCOMPARE(u->bild().mid(26 * behalten, 26), QByteArray(26, '#'));
    }

    // A good load afterwards turns the transfers on again.
    QVERIFY(u->lade(QStringLiteral("gut.csv"), relaisDatei(2)));
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterDateien::abbrechenAendertNichts()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    // Cancelling before any load leaves the status empty and the actions as at start.
    u->antworter.brichDateiAb();
    u->fenster->LeseDateiDir->trigger();
    QCOMPARE(u->fenster->statusText(), QString());
    QCOMPARE(u->freigaben(), FreigabenStart);

    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(4)));
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();
    // Cancelling after a load keeps the status, list and image of that load.
    u->antworter.brichDateiAb();
    u->fenster->LeseDateiDir->trigger();
    QCOMPARE(u->fenster->statusText(), QStringLiteral("4 Relais eingelesen"));
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterDateien::zweiteDateiErsetztErste()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(40)));
    // The single line "x;y" becomes call "X" padded to 6 and name "y" padded to 20.
    QVERIFY(u->lade(QStringLiteral("b.csv"), "x;y\r\n"));
    QCOMPARE(u->liste(), QStringList{"X      / y                   "});
    // Everything after the one 26-byte record is '#', so none of the 40 earlier records survive.
    QCOMPARE(u->bild().mid(26), QByteArray(varnok::PufferGroesse - 26, '#'));
}

void TestHauptfensterDateien::speichern_data()
{
    QTest::addColumn<QString>("gewaehlt");
    QTest::addColumn<QString>("gespeichert");

    // As the rows expect, "liste" gets .csv appended and "liste.csv" is kept. "liste.CSV" also
    // gets .csv appended, and "daten.csv/liste" is written as chosen.
    QTest::newRow("ohne Endung") << "liste" << "liste.csv";
    QTest::newRow("mit .csv") << "liste.csv" << "liste.csv";
    QTest::newRow(".CSV groß") << "liste.CSV" << "liste.CSV.csv";
    QTest::newRow(".csv im Ordnernamen") << "daten.csv/liste" << "daten.csv/liste";
    QTest::newRow("über die geladene Datei") << "geladen.csv" << "geladen.csv";
}

void TestHauptfensterDateien::speichern()
{
    QFETCH(QString, gewaehlt);
    QFETCH(QString, gespeichert);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(QDir(u->ordner.path()).mkdir(QStringLiteral("daten.csv")));
    const QByteArray datei = "db0xy;Nordhafen\r\n;\r\nDM0ABC;S\xfc" "d;berg\r\n";
    QVERIFY(u->lade(QStringLiteral("geladen.csv"), datei));

    u->antworter.waehleDatei(u->pfad(gewaehlt));
    u->fenster->Dateispeichernals->trigger();

    QCOMPARE(u->fenster->statusText(), QStringLiteral("Datei gespeichert"));
    // Saved lines have the call upper-cased and padded to 6 and end in CRLF. The lone ";" and the
    // semicolon inside the name come back unchanged.
    QCOMPARE(u->lies(gespeichert), QByteArray("DB0XY ;Nordhafen\r\n;\r\nDM0ABC;S\xfc" "d;berg\r\n"));
    // When an ending was added, no file under the bare chosen name may appear.
    if (gespeichert != gewaehlt)
        QVERIFY(!QFile::exists(u->pfad(gewaehlt)));
    QCOMPARE(u->freigaben(), FreigabenGeladen);

    // What was saved loads again to the same list and image.
    const QStringList liste = u->liste();
    const QByteArray bild = u->bild();
    // The saved file is read back through lade, so a difference in list or image shows at once.
    QVERIFY(u->lade(gespeichert, u->lies(gespeichert)));
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->bild(), bild);
}

void TestHauptfensterDateien::speichernUtf8()
{
    // A list from a UTF-8 file goes back as UTF-8; the next list from a
    // Windows-1252 file as Windows-1252 again.
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("utf8.csv"), "\xef\xbb\xbf" "db0xy;M\xc3\xbcnchen \xe2\x82\xac\n"));
    u->antworter.waehleDatei(u->pfad(QStringLiteral("kopie.csv")));
    u->fenster->Dateispeichernals->trigger();
    // The BOM of the loaded file is not written back, and the LF line end becomes CRLF.
    QCOMPARE(u->lies(QStringLiteral("kopie.csv")), QByteArray("DB0XY ;M\xc3\xbcnchen \xe2\x82\xac\r\n"));

    QVERIFY(u->lade(QStringLiteral("ansi.csv"), "db0xy;M\xfcnchen \x80\r\n"));
    u->antworter.waehleDatei(u->pfad(QStringLiteral("kopie.csv")));
    u->fenster->Dateispeichernals->trigger();
    QCOMPARE(u->lies(QStringLiteral("kopie.csv")), QByteArray("DB0XY ;M\xfcnchen \x80\r\n"));
}

void TestHauptfensterDateien::ausgelesenGespeichertLaedtGleich()
{
    // "GrÃ¼n" on the device: its Windows-1252 bytes C3 BC read as UTF-8 "ü".
    QByteArray geraet(32768, '#');
    // The buffer is all '#' except the first 26-byte record.
    geraet.replace(0, 26, QByteArray("DB0XY\0Gr\xc3\xbcn               ", 26));
    u = std::make_unique<Umgebung>(Bus::Simulator, geraet);
    QVERIFY(u->zeige());
    u->fenster->LeseDateiausEEPROM->trigger();
    // The two device bytes are shown as the two characters U+00C3 and U+00BC.
    QCOMPARE(u->liste(), QStringList{QStringLiteral("DB0XY  / Gr\u00c3\u00bcn               ")});
    u->antworter.waehleDatei(u->pfad(QStringLiteral("zurueck.csv")));
    u->fenster->Dateispeichernals->trigger();

    QVERIFY(u->lade(QStringLiteral("zurueck.csv"), u->lies(QStringLiteral("zurueck.csv"))));
    QCOMPARE(u->liste(), QStringList{QStringLiteral("DB0XY  / Gr\u00c3\u00bcn               ")});
    // After saving and reloading, the first record holds the same bytes as on the device.
    QCOMPARE(u->bild().left(26), geraet.left(26));
}

void TestHauptfensterDateien::speichernAbbrechen()
{
    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    u->antworter.brichDateiAb();
    u->fenster->Dateispeichernals->trigger();
    QCOMPARE(u->fenster->statusText(), QStringLiteral("2 Relais eingelesen"));
    // Only a.csv exists in the folder, so the cancelled save wrote nothing.
    QCOMPARE(QDir(u->ordner.path()).entryList({QStringLiteral("*.csv")}, QDir::Files), QStringList{"a.csv"});
}

void TestHauptfensterDateien::speichernScheitert_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("Platte voll") << varnok::IoPlatteVoll << "Zu wenig Speicherplatz.";
    QTest::newRow("Zugriff verweigert") << varnok::IoZugriffVerweigert << "Dateizugriff verweigert.";
    // A code with no message of its own is shown by number.
    QTest::newRow("anderer Code") << 32 << "E/A-Fehler 32.";
}

void TestHauptfensterDateien::speichernScheitert()
{
    QFETCH(int, code);
    QFETCH(QString, meldung);

    u = std::make_unique<Umgebung>();
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    const QByteArray alt = "alte Datei\r\n";
    u->schreibe(QStringLiteral("ziel.csv"), alt);
    // Every write from here on fails with code.
    u->dateien.schreibFehler = code;

    QList<Meldung> gesehen;
    u->antworter.waehleDatei(u->pfad(QStringLiteral("ziel.csv")));
    u->antworter.bestaetige(&gesehen);
    u->fenster->Dateispeichernals->trigger();

    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Varnok"));
    QCOMPARE(gesehen[0].text, meldung);
    QCOMPARE(gesehen[0].symbol, QMessageBox::Critical);
    QVERIFY2(!gesehen[0].sanduhr, "hourglass while the message is shown");
    // A failed save keeps the status of the last load.
    QCOMPARE(u->fenster->statusText(), QStringLiteral("2 Relais eingelesen"));
    // The existing target file keeps its old content.
    QCOMPARE(u->lies(QStringLiteral("ziel.csv")), alt);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
}

void TestHauptfensterDateien::busspurIstKeineListe_data()
{
    QTest::addColumn<bool>("speichern");  // else load
    QTest::addColumn<QString>("gewaehlt");
    QTest::addColumn<QString>("gemeint");  // the file it means, named in the message

    // --trace liste.csv; the file is there from before, or not yet. The
    // same file under another name counts too.
    QTest::newRow("Laden, derselbe Name") << false << "liste.csv" << "liste.csv";
    QTest::newRow("Laden über eine Verknüpfung") << false << "verweis.csv" << "verweis.csv";
    QTest::newRow("Speichern, die Endung kommt dazu") << true << "liste" << "liste.csv";
    QTest::newRow("Speichern über einen verknüpften Ordner") << true << "ordner/liste.csv" << "ordner/liste.csv";
}

void TestHauptfensterDateien::busspurIstKeineListe()
{
    // The trace replaces its file at the end; a list there would be lost.
    QFETCH(bool, speichern);
    QFETCH(QString, gewaehlt);
    QFETCH(QString, gemeint);
    const QString spur = platz.filePath(QStringLiteral("liste.csv"));
    // platz outlives the rows, so any trace file left by an earlier row is removed first.
    QFile::remove(spur);
    const QByteArray alt = relaisDatei(2);
    // For load rows, the trace file already exists with two relays.
    if (!speichern) {
        QFile datei(spur);
        QVERIFY(datei.open(QIODevice::WriteOnly) && datei.write(alt) == alt.size());
    }
    // The links are made only in the first row. verweis.csv points at the trace file, and ordner
    // points at platz itself, so ordner/liste.csv is the trace file too.
    QVERIFY(QFile::exists(platz.filePath(QStringLiteral("ordner"))) ||
            (QFile::link(spur, platz.filePath(QStringLiteral("verweis.csv"))) &&
             QFile::link(platz.path(), platz.filePath(QStringLiteral("ordner")))));

    u = std::make_unique<Umgebung>(QStringList{QStringLiteral("--device"),
                                               QStringLiteral("sim:") + platz.filePath(QStringLiteral("eeprom.bin")),
                                               QStringLiteral("--trace"), spur});
    QVERIFY(u->zeige());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(4)));
    const QStringList liste = u->liste();
    const QString status = u->fenster->statusText();
    // The number of file openings before the refused command.
    const int gelesen = u->dateien.oeffnungen;

    QList<Meldung> gesehen;
    u->antworter.waehleDatei(platz.filePath(gewaehlt));
    u->antworter.bestaetige(&gesehen);
    (speichern ? u->fenster->Dateispeichernals : u->fenster->LeseDateiDir)->trigger();

    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(gesehen[0].text, QStringLiteral("%1 ist die Datei der Bus-Aufzeichnung (--trace) und würde beim Beenden "
                                             "von ihr überschrieben. Bitte für die Liste eine andere Datei wählen.")
                                  .arg(platz.filePath(gemeint)));
    // No file was opened, so the refusal came before any read.
    QCOMPARE(u->dateien.oeffnungen, gelesen);
    QCOMPARE(u->liste(), liste);
    QCOMPARE(u->fenster->statusText(), status);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    QFile datei(spur);
    // The trace file is unchanged: still absent after a refused save, and still holding the two
    // relays after a refused load.
    QCOMPARE(datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray(), speichern ? QByteArray() : alt);
}

QTEST_MAIN(TestHauptfensterDateien)
#include "test_hauptfenster_dateien.moc"
