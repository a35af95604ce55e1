// The Adapter menu: the adapters found, the one in use checked, choosing one
// opens it, a failing choice keeps the one in use, and the choice is
// remembered for the next start. The machine is a fake one: a parallel port
// this user may not open and a CH341A board, under the real libusb.
#include "fensterumgebung.h"

#include <algorithm>
#include <QCommandLineParser>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolTip>
#include <cerrno>

#include "geraetewahl/adapterwahl.h"
#include "doubles/hw_fakesystem.h"
#include "doubles/ch341emulator.h"

using namespace guitest;

class TestHauptfensterAdapter : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void menueNachDemStart_data();
    void menueNachDemStart();
    void grundPerTastatur_data();
    void grundPerTastatur();
    void menueZeigtWasJetztDaIst();
    void simulatorDateienDerSitzungBleibenWaehlbar();
    void keinAdapter();
    void wahlOeffnetAnStelleDesBenutzten();
    void fehlschlagendeWahlBehaeltDenBenutzten();
    void fehlschlagendeWahlOeffnetDenBenutztenWieErWar();
    void wiedereingestecktDurchWahlDesBenutzten();
    void ausfallBeimStartSchliesstDenAdapter();
    void startfehlerNenntDasMenue();
    void spurNichtSchreibbar_data();
    void spurNichtSchreibbar();
    void gemerktFuerDenNaechstenStart();
    void gemerkterI2cAdapterNurUnterSeinemNamen();
    void gesperrtWaehrendEinesBefehls();

private:
    // The program's start with `argumente` (by default without --device), then the window.
    void starte(const QStringList& argumente = {});
    // The menu as the user sees it when it opens: "text|checked|enabled" each.
    QStringList menue();
    QAction* eintrag(const QString& geraet);
    QString sim() const { return QStringLiteral("sim:") + u->simPfad(); }
    // The board at 1-7 plugged in, with a libusb of its own that sees it.
    void steckeBoard();
    bool belegt() { return busse->anschluss(*board).belegt; }

    std::unique_ptr<Umgebung> u;
    varnok::test::FakeSystem system;
    varnok::KunstUhr uhr;
    std::unique_ptr<varnok::test::Ch341Board> board;
    varnok::test::Ch341Board zweites{uhr, 2, 4};
    std::unique_ptr<varnok::test::UsbdevfsBusse> busse;
    std::unique_ptr<varnok::Usb> usb;
    std::unique_ptr<QSettings> einstellungen;
    std::unique_ptr<Adapterwahl> wahl;
};

void TestHauptfensterAdapter::cleanup()
{
    pruefeAufgeraeumt(u);
    wahl.reset();
    einstellungen.reset();
    usb.reset();
    busse.reset();
    system.knoten.clear();
    system.antworten.clear();
    system.sonst.clear();
    system.sysfsDateien.clear();
    system.protokoll.clear();
    board.reset();
}

void TestHauptfensterAdapter::steckeBoard()
{
    board = std::make_unique<varnok::test::Ch341Board>(uhr, 1, 7);
    busse = std::make_unique<varnok::test::UsbdevfsBusse>(&uhr);
    busse->stecke(*board);
    usb = varnok::Usb::neu();
}

void TestHauptfensterAdapter::starte(const QStringList& argumente)
{
    if (!u) {
        u = std::make_unique<Umgebung>(Bus::Keiner);
        system.knoten = {{"/dev/parport0", -EACCES}, {"/dev/bus/usb/001/007", 0}};
        steckeBoard();
    }
    if (!busse) {
        busse = std::make_unique<varnok::test::UsbdevfsBusse>(&uhr);
        usb = varnok::Usb::neu();
    }
    // A file of the test's own, never the user's settings.
    einstellungen = std::make_unique<QSettings>(u->pfad(QStringLiteral("varnok.conf")), QSettings::IniFormat);
    const varnok::Hardwarezugang zugang{system, *usb};
    const auto uhrFabrik = [this] { return std::make_unique<varnok::test::UhrVerweis>(uhr); };
    wahl = std::make_unique<Adapterwahl>(*einstellungen, zugang, uhrFabrik, u->simPfad());
    QCommandLineParser parser;
    Geraetewahl optionen;
    optionen.fuegeHinzu(parser);
    QVERIFY(parser.parse(QStringList{QStringLiteral("varnok")} + argumente));
    wahl->starte(optionen, parser);
    u->fenster->setzeAdapterwahl(wahl.get());
}

QStringList TestHauptfensterAdapter::menue()
{
    QMenu* m = u->fenster->MN_Adapter;
    m->popup(QPoint(0, 0));
    QStringList zeilen;
    for (QAction* a : m->actions())
        zeilen << (a->isSeparator() ? QStringLiteral("-")
                                    : QStringLiteral("%1|%2|%3").arg(a->text(), a->isChecked() ? "x" : " ",
                                                                     a->isEnabled() ? "an" : "aus"));
    m->hide();
    return zeilen;
}

QAction* TestHauptfensterAdapter::eintrag(const QString& geraet)
{
    menue();
    for (QAction* a : u->fenster->MN_Adapter->actions())
        if (a->data().toString() == geraet)
            return a;
    return nullptr;
}

void TestHauptfensterAdapter::menueNachDemStart_data()
{
    // What the window was started with; the menu then: "Kein Adapter …",
    // a separator, the adapters (the one tried first when no search finds it),
    // the simulator file; and which entry's tooltip says what.
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QStringList>("adapter");
    QTest::addColumn<QString>("tippVon");
    QTest::addColumn<QString>("tipp");
    const QString parport = QStringLiteral("parport:/dev/parport0 – Parallelport /dev/parport0");
    const QString ch341 = QStringLiteral("ch341:1-7 – CH341A-Programmer an USB, Bus 1, Gerät 7");
    // A single CH341A plugged in is taken at the first start.
    QTest::newRow("ohne --device")
        << QStringList{} << QStringList{parport + " (nicht nutzbar)| |an", ch341 + "|x|an", "SIM – simuliertes EEPROM| |an"}
        << "parport:/dev/parport0" << "Gruppe lp";
    QTest::newRow("--device none")
        << QStringList{"--device", "none"}
        << QStringList{"none – Adapter ohne EEPROM|x|an", parport + " (nicht nutzbar)| |an", ch341 + "| |an",
                       "SIM – simuliertes EEPROM| |an"}
        << "" << "";
    QTest::newRow("Adapter, der nicht aufging")
        << QStringList{"--device", "parport:/dev/parport0"}
        << QStringList{parport + " (nicht geöffnet)| |an", ch341 + "| |an", "SIM – simuliertes EEPROM| |an"}
        << "parport:/dev/parport0" << "Zugriff verweigert";
    QTest::newRow("Gerät nicht verstanden")
        << QStringList{"--device", "usb:0"}
        << QStringList{"usb:0 (nicht geöffnet)| |aus", parport + " (nicht nutzbar)| |an", ch341 + "| |an",
                       "SIM – simuliertes EEPROM| |an"}
        << "usb:0" << "nicht verstanden";
}

void TestHauptfensterAdapter::menueNachDemStart()
{
    QFETCH(QStringList, argumente);
    QFETCH(QStringList, adapter);
    QFETCH(QString, tippVon);
    QFETCH(QString, tipp);
    system.antworten["open"] = {-EACCES};
    starte(argumente);
    QVERIFY(u->zeige());
    adapter.replaceInStrings(QStringLiteral("SIM"), sim());
    const bool offen = wahl->eeprom() != nullptr;
    QCOMPARE(menue(), QStringList({QStringLiteral("Kein Adapter (nur Listen bearbeiten)|%1|an").arg(offen ? " " : "x"),
                                   QStringLiteral("-")}) +
                          adapter);
    if (!tippVon.isEmpty())
        QVERIFY2(eintrag(tippVon)->toolTip().contains(tipp), qPrintable(eintrag(tippVon)->toolTip()));
    // A greyed entry can't be chosen again: its tip does not offer it.
    for (QAction* a : u->fenster->MN_Adapter->actions())
        if (!a->isEnabled())
            QVERIFY2(!a->toolTip().contains(QStringLiteral("noch einmal")), qPrintable(a->toolTip()));
    // Without a device the status line says where to choose one.
    QCOMPARE(u->fenster->statusText(), offen ? QString() : TFrmMain::KeinAdapterHinweis);
    QVERIFY(u->fenster->MN_Adapter->isEnabled());
}

void TestHauptfensterAdapter::grundPerTastatur_data()
{
    QTest::addColumn<QString>("geraet");
    QTest::addColumn<QString>("grund");
    QTest::newRow("Port, der nicht aufging") << "parport:/dev/parport0" << "Zugriff verweigert";
    // Greyed, yet the keys reach it.
    QTest::newRow("Gerät nicht verstanden") << "quatsch:xyz" << "nicht verstanden";
}

void TestHauptfensterAdapter::grundPerTastatur()
{
    // Why the device did not open, while the arrow keys rest on it: on the
    // status line; and in a tooltip that wraps to a readable width.
    QFETCH(QString, geraet);
    QFETCH(QString, grund);
    system.antworten["open"] = {-EACCES};
    starte({QStringLiteral("--device"), geraet});
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QMenu* m = f.MN_Adapter;
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(m->isVisible());
    QAction* gescheitert = nullptr;
    for (QAction* a : m->actions())
        if (a->data().toString() == geraet)
            gescheitert = a;
    QVERIFY(gescheitert);
    while (m->activeAction() != gescheitert && m->activeAction() != m->actions().constLast())
        QTest::keyClick(m, Qt::Key_Down);
    QCOMPARE(m->activeAction(), gescheitert);
    const QString status = f.statusBar()->currentMessage();
    QVERIFY2(status.contains(grund), qPrintable(status));
    QVERIFY2(!status.contains(QLatin1Char('\n')), qPrintable(status));

    // On an entry with nothing to say, the status line says nothing.
    QTest::keyClick(m, Qt::Key_Up);
    QVERIFY(m->activeAction() != gescheitert);
    QCOMPARE(f.statusBar()->currentMessage(), QString());
    QTest::keyClick(m, Qt::Key_Escape);
    QTRY_VERIFY(!m->isVisible());

    // The mouse's tooltip wraps instead of running across the screen.
    QVERIFY(Qt::mightBeRichText(gescheitert->toolTip()));
    QToolTip::showText(QPoint(0, 0), gescheitert->toolTip());
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(grund), qPrintable(QToolTip::text()));
    const QWidgetList fenster = QApplication::topLevelWidgets();
    const auto tipp = std::find_if(fenster.begin(), fenster.end(),
                                   [](const QWidget* w) { return w->inherits("QTipLabel") && w->isVisible(); });
    QVERIFY(tipp != fenster.end());
    QVERIFY2((*tipp)->width() <= 640 && (*tipp)->height() > 2 * (*tipp)->fontMetrics().height(),
             qPrintable(QStringLiteral("%1 × %2").arg((*tipp)->width()).arg((*tipp)->height())));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHauptfensterAdapter::menueZeigtWasJetztDaIst()
{
    // libusb learns of a board pulled or plugged only from udev's monitor;
    // under umockdev that event reaches a context started earlier in the same
    // process only now and then, so the menu can't be held to it here yet.
    QSKIP("Hot-plugging under umockdev is not delivered reliably to a running libusb");
    starte();
    QVERIFY(u->zeige());
    // Gone from the bus, still open: it stays the one in use.
    busse->ziehe(*board);
    system.knoten.clear();
    // libusb hears of it from udev's monitor, on a thread of its own.
    QTRY_COMPARE(menue().mid(2), (QStringList{"ch341:1-7 – CH341A-Programmer an USB|x|an",
                                          sim() + " – simuliertes EEPROM| |an", "-",
                                          "Keine Adapter-Hardware gefunden| |aus"}));

    busse->steckeWieder(*board);
    busse->stecke(zweites);
    QTRY_COMPARE(menue().mid(2).size(), 3);
    // In the order libusb lists them; the one in use stays ticked.
    const QStringList mit = menue().mid(2);
    const auto erstes = std::find_if(mit.begin(), mit.end(), [](const QString& z) { return z.startsWith("ch341:1-7 – "); });
    QVERIFY(erstes != mit.end());
    QVERIFY(erstes->endsWith(QStringLiteral("|x|an")));
    QVERIFY(std::any_of(mit.begin(), mit.end(), [](const QString& z) { return z.startsWith("ch341:2-4 – "); }));
}

void TestHauptfensterAdapter::simulatorDateienDerSitzungBleibenWaehlbar()
{
    // A file given with --device, left for the board: still offered, and it opens again.
    u = std::make_unique<Umgebung>(Bus::Keiner);
    system.knoten = {{"/dev/bus/usb/001/007", 0}};
    steckeBoard();
    const QString eigene = QStringLiteral("sim:") + u->pfad(QStringLiteral("eigene.bin"));
    starte({QStringLiteral("--device"), eigene});
    QVERIFY(u->zeige());
    eintrag(QStringLiteral("ch341:1-7"))->trigger();
    QVERIFY(belegt());
    QCOMPARE(menue().mid(2), (QStringList{"ch341:1-7 – CH341A-Programmer an USB, Bus 1, Gerät 7|x|an",
                                          sim() + " – simuliertes EEPROM| |an",
                                          eigene + " – simuliertes EEPROM| |an"}));
    eintrag(eigene)->trigger();
    QVERIFY(eintrag(eigene)->isChecked());
    QVERIFY(!belegt());
}

void TestHauptfensterAdapter::keinAdapter()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(belegt());
    eintrag(QString())->trigger();
    QVERIFY2(!belegt(), "the board is let go, for another program");
    QVERIFY(eintrag(QString())->isChecked());
    QCOMPARE(f.statusText(), TFrmMain::KeinAdapterHinweis);
    // Lists still load; a bus command says where to choose an adapter.
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(2)));
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(gesehen.size(), 1);
    QVERIFY2(gesehen.at(0).text.contains(QStringLiteral("Menü „Adapter“")), qPrintable(gesehen.at(0).text));
    QCOMPARE(f.statusText(), TFrmMain::KeinAdapterHinweis);

    // The next start opens none either, though a single board is plugged in;
    // a --device still opens its device.
    wahl.reset();
    starte();
    QVERIFY(!wahl->eeprom());
    QVERIFY(wahl->keinerGewaehlt());
    QVERIFY(!belegt());
    QVERIFY(eintrag(QString())->isChecked());
    wahl.reset();
    starte({QStringLiteral("--device"), sim()});
    QVERIFY(wahl->eeprom());
    QVERIFY(!wahl->keinerGewaehlt());
    // Until another is chosen.
    eintrag(QStringLiteral("ch341:1-7"))->trigger();
    wahl.reset();
    starte();
    QVERIFY(belegt());
}

void TestHauptfensterAdapter::wahlOeffnetAnStelleDesBenutzten()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(belegt());

    eintrag(sim())->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("Adapter %1 gewählt").arg(sim()));
    QVERIFY2(!belegt(), "the board is let go");
    QVERIFY(eintrag(sim())->isChecked());
    QVERIFY(!eintrag(QStringLiteral("ch341:1-7"))->isChecked());

    // The bus commands now go to the simulator.
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(f.statusText(), AusgelesenLeer);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")).size(), varnok::EepromGroesse);

    eintrag(QStringLiteral("ch341:1-7"))->trigger();
    QVERIFY(belegt());
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(3)));
    f.SchnellUebertragen->trigger();
    QVERIFY2(f.statusText().startsWith(QStringLiteral("EEPROM geprüft, ")), qPrintable(f.statusText()));
    QCOMPARE(board->speicher()[0], static_cast<std::uint8_t>('D'));
}

void TestHauptfensterAdapter::fehlschlagendeWahlBehaeltDenBenutzten()
{
    starte();
    QVERIFY(u->zeige());
    system.antworten["open"] = {-EACCES};
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    eintrag(QStringLiteral("parport:/dev/parport0"))->trigger();

    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen.at(0).titel, QStringLiteral("Fehler"));
    QVERIFY2(gesehen.at(0).text.contains(QStringLiteral("Zugriff verweigert")), qPrintable(gesehen.at(0).text));
    QVERIFY(gesehen.at(0).text.contains(QStringLiteral("Gruppe lp")));
    QVERIFY(gesehen.at(0).text.endsWith(QStringLiteral("oder im Menü „Adapter“ einen anderen wählen.")));
    QVERIFY2(!gesehen.at(0).sanduhr, "the hourglass is gone before the message");
    // The board is in use again, and nothing was remembered.
    QVERIFY(belegt());
    QVERIFY(eintrag(QStringLiteral("ch341:1-7"))->isChecked());
    QVERIFY(!einstellungen->contains(QStringLiteral("Adapter/Geraet")));
    u->fenster->LeseDateiausEEPROM->trigger();
    QCOMPARE(u->fenster->statusText(), AusgelesenLeer);
}

void TestHauptfensterAdapter::fehlschlagendeWahlOeffnetDenBenutztenWieErWar()
{
    // The simulator at a clock of its own, with its bus recorded; a read
    // before and after a choice that fails.
    u = std::make_unique<Umgebung>(Bus::Keiner);
    system.knoten = {{"/dev/parport0", -EACCES}};
    system.sonst["open"] = -EACCES;
    starte({QStringLiteral("--device"), sim(), QStringLiteral("--takt"), QStringLiteral("400k"),
            QStringLiteral("--trace"), u->pfad(QStringLiteral("bus.vcd"))});
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // How long a read of the whole memory takes, or -1 when it fails.
    const auto lesen = [&] {
        const std::int64_t anfang = uhr.nanos();
        f.LeseDateiausEEPROM->trigger();
        return f.statusText() == AusgelesenLeer ? uhr.nanos() - anfang : -1;
    };
    const std::int64_t vorher = lesen();
    QVERIFY(vorher > 0);
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    eintrag(QStringLiteral("parport:/dev/parport0"))->trigger();
    QCOMPARE(gesehen.size(), 1);
    QVERIFY(eintrag(sim())->isChecked());
    const std::int64_t danach = lesen();
    QVERIFY2(std::abs(danach - vorher) < vorher / 20,
             qPrintable(QStringLiteral("read took %1 ns, before %2 ns").arg(danach).arg(vorher)));

    // One trace of the whole session: both reads, the first not lost at the
    // failed choice, nor overwritten by the second at the end.
    f.close();
    const QByteArray aufzeichnung = u->lies(QStringLiteral("bus.vcd"));
    QCOMPARE(aufzeichnung.count("$enddefinitions"), 1);
    const int sclTakte = static_cast<int>(aufzeichnung.count("\n1!\n"));
    QVERIFY2(sclTakte >= 2 * 9 * varnok::EepromGroesse, qPrintable(QString::number(sclTakte)));
}

void TestHauptfensterAdapter::wiedereingestecktDurchWahlDesBenutzten()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(!einstellungen->contains(QStringLiteral("Adapter/Geraet")));
    busse->anschluss(*board).abziehenNach = busse->anschluss(*board).urbs;
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(gesehen.size(), 1);

    // Plugged in again and chosen where it is checked: open again, and
    // remembered like any other choice.
    busse->steckeWieder(*board);
    board->neuEingesteckt();
    QAction* benutzt = eintrag(QStringLiteral("ch341:1-7"));
    QVERIFY(benutzt->isChecked());
    benutzt->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("Adapter ch341:1-7 gewählt"));
    QCOMPARE(einstellungen->value(QStringLiteral("Adapter/Geraet")).toString(), QStringLiteral("ch341:1-7"));
    QVERIFY(belegt());
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(f.statusText(), AusgelesenLeer);
}

void TestHauptfensterAdapter::ausfallBeimStartSchliesstDenAdapter()
{
    // The port opens, then fails at the window's first access: the adapter
    // is closed, and the menu says so as the status line does.
    u = std::make_unique<Umgebung>(Bus::Keiner);
    starte({QStringLiteral("--device"), QStringLiteral("parport:/dev/parport0")});
    QVERIFY(wahl->eeprom());
    system.sonst["PPWDATA"] = -ENODEV;
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    QVERIFY(u->zeige());
    QTRY_COMPARE(gesehen.size(), 1);
    QVERIFY2(gesehen[0].text.contains(QStringLiteral("PPWDATA")), qPrintable(gesehen[0].text));
    QCOMPARE(wahl->fehler(), gesehen[0].text);
    QVERIFY(!wahl->eeprom());
    QCOMPARE(system.offen(), 0);
    QCOMPARE(u->fenster->statusText(), TFrmMain::KeinAdapterHinweis);
    const QStringList gezeigt = menue();
    QCOMPARE(gezeigt.constFirst(), QStringLiteral("Kein Adapter (nur Listen bearbeiten)|x|an"));
    QVERIFY2(gezeigt.contains(QStringLiteral("parport:/dev/parport0 – Adapter am Parallelport über den Kernel (nicht geöffnet)| |an")),
             qPrintable(gezeigt.join(QLatin1Char('\n'))));
    QCOMPARE(eintrag(QStringLiteral("parport:/dev/parport0"))->toolTip().contains(QStringLiteral("PPWDATA")), true);

    // A bus command says why, as the box did.
    u->antworter.bestaetige(&gesehen);
    u->fenster->LeseDateiausEEPROM->trigger();
    QCOMPARE(gesehen.size(), 2);
    QCOMPARE(gesehen[1].text, gesehen[0].text);
    QCOMPARE(u->fenster->statusText(), TFrmMain::KeinAdapterHinweis);
}

void TestHauptfensterAdapter::startfehlerNenntDasMenue()
{
    // The window can't be given --device: the fix points to its menu.
    u = std::make_unique<Umgebung>(Bus::Keiner);
    system.antworten["open"] = {-EACCES};
    starte({QStringLiteral("--device"), QStringLiteral("parport:/dev/parport0")});
    QVERIFY(!wahl->eeprom());
    QVERIFY2(wahl->fehler().endsWith(QStringLiteral("Gruppe lp aufnehmen (sudo usermod -aG lp $USER, danach neu "
                                                     "anmelden) oder im Menü „Adapter“ einen anderen wählen.")),
             qPrintable(wahl->fehler()));
}

void TestHauptfensterAdapter::spurNichtSchreibbar_data()
{
    QTest::addColumn<bool>("beimBeenden");  // else when another adapter is chosen
    QTest::newRow("beim Wechsel des Adapters") << false;
    QTest::newRow("beim Beenden") << true;
}

void TestHauptfensterAdapter::spurNichtSchreibbar()
{
    // Nobody started from a menu sees stderr: the box says it.
    QFETCH(bool, beimBeenden);
    u = std::make_unique<Umgebung>(Bus::Keiner);
    system.knoten = {{"/dev/bus/usb/001/007", 0}};
    steckeBoard();
    const QString spur = u->pfad(QStringLiteral("bus.vcd"));
    starte({QStringLiteral("--device"), sim(), QStringLiteral("--trace"), spur});
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // Something stands where the trace is to go.
    QVERIFY(QDir().mkpath(spur + QStringLiteral("/belegt")));

    QList<Meldung> gesehen;
    bool fensterDa = false;
    u->antworter.dann([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        fensterDa = f.isVisible();
        return true;
    });
    u->antworter.bestaetige(&gesehen);
    if (beimBeenden) {
        f.close();
        QVERIFY(!f.isVisible());
    } else {
        eintrag(QStringLiteral("ch341:1-7"))->trigger();
        QCOMPARE(f.statusText(), QStringLiteral("Adapter ch341:1-7 gewählt"));
        QVERIFY(belegt());
    }
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen.at(0).titel, QStringLiteral("Fehler"));
    QVERIFY2(gesehen.at(0).text.startsWith(QStringLiteral("Busspur-Datei %1: kann nicht geschrieben werden").arg(spur)),
             qPrintable(gesehen.at(0).text));
    QVERIFY(fensterDa);
}

void TestHauptfensterAdapter::gemerktFuerDenNaechstenStart()
{
    starte();
    QVERIFY(u->zeige());
    eintrag(sim())->trigger();
    QCOMPARE(einstellungen->value(QStringLiteral("Adapter/Geraet")).toString(), sim());

    // The next start takes the simulator, though a single CH341A is plugged in.
    wahl.reset();
    starte();
    QVERIFY(eintrag(sim())->isChecked());
    QVERIFY(!belegt());

    // A remembered board that is gone gives way to the one that is there.
    einstellungen->setValue(QStringLiteral("Adapter/Geraet"), QStringLiteral("ch341:1-5"));
    einstellungen->sync();
    wahl.reset();
    starte();
    QVERIFY(eintrag(QStringLiteral("ch341:1-7"))->isChecked());
}

void TestHauptfensterAdapter::gemerkterI2cAdapterNurUnterSeinemNamen()
{
    starte();
    system.knoten["/dev/i2c-5"] = 0;
    system.sysfsDateien["/sys/bus/i2c/devices/i2c-5/name"] = "CP2112 SMBus Bridge on hidraw0\n";
    eintrag(QStringLiteral("i2c:/dev/i2c-5"))->trigger();
    QVERIFY(wahl->eeprom());
    QCOMPARE(einstellungen->value(QStringLiteral("Adapter/I2cName")).toString(),
             QStringLiteral("CP2112 SMBus Bridge on hidraw0"));

    // Under the same name it is taken at the next start.
    wahl.reset();
    starte();
    QVERIFY(eintrag(QStringLiteral("i2c:/dev/i2c-5"))->isChecked());

    // After a reboot its number belongs to another adapter: nothing is opened.
    wahl.reset();
    system.sysfsDateien["/sys/bus/i2c/devices/i2c-5/name"] = "NVIDIA i2c adapter 1 at 1:00.0\n";
    system.protokoll.clear();
    starte();
    QVERIFY(!wahl->eeprom());
    QVERIFY2(wahl->fehler().contains(QStringLiteral("jetzt „NVIDIA i2c adapter 1 at 1:00.0“, nicht mehr „CP2112 SMBus "
                                                    "Bridge on hidraw0“")),
             qPrintable(wahl->fehler()));
    QVERIFY(wahl->fehler().endsWith(QStringLiteral("im Menü „Adapter“ den richtigen wählen.")));
    QVERIFY2(system.protokoll.empty(), qPrintable(system.protokoll.empty() ? QString() : QString::fromStdString(system.protokoll.front())));

    // Named with --device, it is opened as asked.
    wahl.reset();
    starte({QStringLiteral("--device"), QStringLiteral("i2c:/dev/i2c-5")});
    QVERIFY(wahl->eeprom());
}

void TestHauptfensterAdapter::gesperrtWaehrendEinesBefehls()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    bool gesperrt = false;
    u->antworter.sobald([&f] { return f.befehlLaeuft() && f.PBar->value() >= 50; },
                        [&] {
                            gesperrt = !f.MN_Adapter->isEnabled();
                            f.AdapterWaehlen(sim());  // as if it came in all the same
                        });
    f.LeseDateiausEEPROM->trigger();
    QCOMPARE(f.statusText(), AusgelesenLeer);
    QVERIFY(gesperrt);
    QVERIFY(f.MN_Adapter->isEnabled());
    QVERIFY2(belegt(), "no other adapter was chosen under the command");
    QVERIFY(eintrag(QStringLiteral("ch341:1-7"))->isChecked());
}

QTEST_MAIN(TestHauptfensterAdapter)
#include "test_hauptfenster_adapter.moc"
