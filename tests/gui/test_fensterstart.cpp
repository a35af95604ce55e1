// The window's start-up from its command line, as a desktop launcher starts
// it: every failure shows in a box, and a device that can't be used leaves a
// window that still loads and saves lists.
#include "fensterumgebung.h"

using namespace guitest;

class TestFensterstart : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void ohneGeraet_data();
    void ohneGeraet();
    void mitGeraet();
    void keinAdapterGewaehlt();
    void befehlszeileUnlesbar_data();
    void befehlszeileUnlesbar();

private:
    QString platzPfad(const QString& name) const { return QDir::toNativeSeparators(platz.filePath(name)); }

    QTemporaryDir platz;
    std::unique_ptr<Umgebung> u;
};

void TestFensterstart::ohneGeraet_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<bool>("belegt");  // another program holds the memory file
    QTest::addColumn<QString>("grund");

    const QString belegt = platzPfad(QStringLiteral("belegt.bin"));
    QTest::newRow("Simulator-Datei belegt")
        << QStringList{QStringLiteral("--device"), QStringLiteral("sim:") + belegt} << true
        << QStringLiteral("Simulator-Datei %1: wird schon von einem anderen Programm benutzt (%2, Prozess %3)")
               .arg(belegt);
    // The table's refusal as it stands, every kind listed.
    QString unverstanden;
    try {
        varnok::Geraeteangabe::lies("usb:0");
    } catch (const varnok::GeraeteFehler& e) {
        unverstanden = QString::fromUtf8(e.what());
    }
    QVERIFY(unverstanden.startsWith(QStringLiteral("Gerät „usb:0“ nicht verstanden: unbekannte Art. Möglich sind "
                                                   "sim:DATEI, none, parport:/dev/parportN, ")));
    QTest::newRow("Gerät nicht verstanden") << QStringList{QStringLiteral("--device"), QStringLiteral("usb:0")}
                                            << false << unverstanden;
    const QString spur = platzPfad(QStringLiteral("fehlt/bus.vcd"));
    QTest::newRow("Busspur nicht anlegbar")
        << QStringList{QStringLiteral("--device"), QStringLiteral("sim:") + platzPfad(QStringLiteral("frei.bin")),
                       QStringLiteral("--trace"), spur}
        << false << QStringLiteral("Busspur-Datei %1: kann nicht angelegt werden, Datei oder Verzeichnis nicht gefunden").arg(spur);
}

void TestFensterstart::ohneGeraet()
{
    QFETCH(QStringList, argumente);
    QFETCH(bool, belegt);
    QFETCH(QString, grund);

    // The other program, and what its lock file says of it.
    std::unique_ptr<varnok::Geraet> anderer;
    const QString sperre = platzPfad(QStringLiteral("belegt.bin.lock"));
    QByteArray sperreVorher;
    if (belegt) {
        anderer = varnok::Geraet::oeffne(varnok::Geraeteangabe::lies(argumente.at(1).toStdString()), {},
                                         std::make_unique<varnok::KunstUhr>());
        QFile datei(sperre);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        sperreVorher = datei.readAll();
        grund = grund.arg(QString::fromUtf8(sperreVorher.split('\n').value(1))).arg(QCoreApplication::applicationPid());
    }

    u = std::make_unique<Umgebung>(argumente);
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    QTRY_COMPARE(gesehen.size(), 1);  // the start-up showed the window, the box comes with it
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    // What happened and why, then what to do in the window.
    QVERIFY2(gesehen[0].text.startsWith(grund + QStringLiteral("\n\nIm Menü „Adapter“ einen anderen wählen")),
             qPrintable(gesehen[0].text));
    grund = gesehen[0].text;
    QCOMPARE(u->fenster->statusText(), TFrmMain::KeinAdapterHinweis);
    QCOMPARE(gesehen[0].symbol, QMessageBox::Critical);
    QVERIFY(u->adapterwahl && !u->adapterwahl->eeprom());
    QVERIFY(u->zeige());

    // Lists still load and save; a bus command gives the same reason.
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    u->antworter.waehleDatei(u->pfad(QStringLiteral("b.csv")));
    u->fenster->Dateispeichernals->trigger();
    QCOMPARE(u->lies(QStringLiteral("b.csv")), QByteArray("DB000 ;Relais 0\r\nDB001 ;Relais 1\r\n"));
    QList<Meldung> danach;
    u->antworter.bestaetige(&danach);
    QTest::mouseClick(u->fenster->BT_Move, Qt::LeftButton);
    QCOMPARE(danach.size(), 1);
    QCOMPARE(danach[0].text, grund);

    // The other program keeps its file.
    QFile datei(sperre);
    QCOMPARE(datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray(), sperreVorher);
}

void TestFensterstart::mitGeraet()
{
    u = std::make_unique<Umgebung>(
        QStringList{QStringLiteral("--device"), QStringLiteral("sim:") + platzPfad(QStringLiteral("gut.bin"))});
    QVERIFY(u->zeige());
    QVERIFY(u->adapterwahl && u->adapterwahl->eeprom());
    QCOMPARE(u->freigaben(), FreigabenStart);
}

void TestFensterstart::keinAdapterGewaehlt()
{
    // "Kein Adapter" chosen last time: no box at the start, only the status line.
    Antworter antworter;
    varnok::EchteDateischicht dateien;
    QTemporaryDir ordner;
    QSettings einstellungen(ordner.filePath(QStringLiteral("varnok.conf")), QSettings::IniFormat);
    einstellungen.setValue(QStringLiteral("Adapter/Geraet"), QString());
    Fensterstart start;
    QVERIFY(start.starte({QStringLiteral("varnok")}, [] { return std::make_unique<varnok::KunstUhr>(); }, dateien,
                         einstellungen));
    QVERIFY(QTest::qWaitForWindowActive(start.fenster.get()));
    // The box would come from the next pass of the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    antworter.halt();
    QVERIFY(antworter.unerwartet.isEmpty());
    QVERIFY(!start.adapter->eeprom());
    QCOMPARE(start.fenster->statusText(), TFrmMain::KeinAdapterHinweis);
    start.fenster.reset();
}

void TestFensterstart::befehlszeileUnlesbar_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("option");
    QTest::newRow("unbekannte Option") << QStringList{QStringLiteral("--geraet"), QStringLiteral("none")}
                                       << QStringLiteral("geraet");
    QTest::newRow("Wert fehlt") << QStringList{QStringLiteral("--device")} << QStringLiteral("device");
    QTest::newRow("zweimal genannt")
        << QStringList{QStringLiteral("--device"), QStringLiteral("none"), QStringLiteral("--device"),
                       QStringLiteral("sim:b.bin")}
        << QStringLiteral("--device ist zweimal angegeben: „none“ und „sim:b.bin“");
}

void TestFensterstart::befehlszeileUnlesbar()
{
    // Nobody knows what was asked for: the box, then no window.
    QFETCH(QStringList, argumente);
    QFETCH(QString, option);
    Antworter antworter;
    QList<Meldung> gesehen;
    antworter.bestaetige(&gesehen);
    varnok::EchteDateischicht dateien;
    QTemporaryDir ordner;
    QSettings einstellungen(ordner.filePath(QStringLiteral("varnok.conf")), QSettings::IniFormat);
    Fensterstart start;
    QVERIFY(!start.starte(QStringList{QStringLiteral("varnok")} + argumente,
                          [] { return std::make_unique<varnok::KunstUhr>(); }, dateien, einstellungen));
    antworter.halt();
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Varnok"));
    QCOMPARE(gesehen[0].symbol, QMessageBox::Critical);
    QVERIFY2(gesehen[0].text.contains(option), qPrintable(gesehen[0].text));
    QVERIFY(!start.fenster);
    QVERIFY(!start.adapter);
    QVERIFY(antworter.unerwartet.isEmpty());
}

QTEST_MAIN(TestFensterstart)
#include "test_fensterstart.moc"
