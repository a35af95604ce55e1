// The window on an emulated CH347 board under the real libusb: the Adapter
// menu lists it and, as the one programmer plugged in, it is taken without
// asking; a list goes onto it with the fast write and comes back.
#include "fensterumgebung.h"

#include <QCommandLineParser>
#include <QSettings>

#include "doubles/ch341emulator.h"  // the board clock as the code's own
#include "doubles/ch347emulator.h"
#include "doubles/hw_fakesystem.h"
#include "doubles/usbdevfsbusse.h"
#include "geraetewahl/adapterwahl.h"

using namespace guitest;

// Every test gets a fresh window, board, bus set and Usb from init. The adapter choice exists only
// after the test calls starte.
class TestHauptfensterCh347 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menueZeigtIhnUndNimmtIhnAlsEinzigen();
    void schnellSchreibenUndZuruecklesen();

private:
    // Creates the settings file, the hardware access and the Adapterwahl in that order, because
    // Adapterwahl is given both. Then it starts the choice and hands it to the window, so it must
    // run after init and before eintrag.
    void starte();
    // Pops up the Adapter menu, returns the last action whose data equals geraet (or nullptr if
    // none does), and hides the menu again.
    QAction* eintrag(const QString& geraet);
    bool belegt() { return busse->belegt(*board); }

    // The key the adapter list uses for the board that init creates with bus 1 and device 7.
    static inline const QString Ch347 = QStringLiteral("ch347:1-7");
    std::unique_ptr<Umgebung> u;
    varnok::test::FakeSystem system;
    // One clock shared by the board, the bus set and every clock the Adapterwahl factory hands
    // out.
    varnok::KunstUhr uhr;
    std::unique_ptr<varnok::test::Ch347Board> board;
    std::unique_ptr<varnok::test::UsbdevfsBusse> busse;
    std::unique_ptr<varnok::Usb> usb;
    std::unique_ptr<QSettings> einstellungen;
    std::unique_ptr<Adapterwahl> wahl;
};

void TestHauptfensterCh347::init()
{
    u = std::make_unique<Umgebung>(Bus::Keiner);
    // There is exactly one device node, and it matches the board's bus 1 and device 7. Any other
    // open is answered with -ENOENT.
    system.knoten = {{"/dev/bus/usb/001/007", 0}};
    system.sonst["open"] = -ENOENT;
    board = std::make_unique<varnok::test::Ch347Board>(uhr, 1, 7);
    busse = std::make_unique<varnok::test::UsbdevfsBusse>(&uhr);
    // The board is plugged in before Usb::neu is called.
    busse->stecke(*board);
    usb = varnok::Usb::neu();
}

void TestHauptfensterCh347::cleanup()
{
    // The window goes first, then the choice and its settings. Only after that may the board be
    // checked for handles still open.
    pruefeAufgeraeumt(u);
    wahl.reset();
    einstellungen.reset();
    QCOMPARE(busse->offen(*board), 0);
    // meldeErfolg is followed by an empty error list, so the board recorded no error during the
    // test.
    board->meldeErfolg();
    QCOMPARE(board->fehler, std::vector<std::string>{});
    // Teardown runs in the reverse order of creation in init.
    usb.reset();
    busse.reset();
    board.reset();
}

void TestHauptfensterCh347::starte()
{
    einstellungen = std::make_unique<QSettings>(u->pfad(QStringLiteral("varnok.conf")), QSettings::IniFormat);
    const varnok::Hardwarezugang zugang{system, *usb};
    const auto uhrFabrik = [this] { return std::make_unique<varnok::test::UhrVerweis>(uhr); };
    wahl = std::make_unique<Adapterwahl>(*einstellungen, zugang, uhrFabrik, u->simPfad());
    QCommandLineParser parser;
    Geraetewahl optionen;
    optionen.fuegeHinzu(parser);
    // Parsed with only the program name, so wahl->starte sees no device option on the command
    // line.
    QVERIFY(parser.parse(QStringList{QStringLiteral("varnok")}));
    wahl->starte(optionen, parser);
    u->fenster->setzeAdapterwahl(wahl.get());
}

QAction* TestHauptfensterCh347::eintrag(const QString& geraet)
{
    QMenu* m = u->fenster->MN_Adapter;
    m->popup(QPoint(0, 0));
    QAction* gefunden = nullptr;
    for (QAction* a : m->actions())
        if (a->data().toString() == geraet)
            gefunden = a;
    m->hide();
    return gefunden;
}

void TestHauptfensterCh347::menueZeigtIhnUndNimmtIhnAlsEinzigen()
{
    starte();
    QVERIFY(u->zeige());
    QAction* a = eintrag(Ch347);
    QVERIFY(a);
    QCOMPARE(a->text(), QStringLiteral("ch347:1-7 – CH347-Programmer an USB, Bus 1, Gerät 7"));
    QVERIFY(a->isEnabled());
    QVERIFY2(a->isChecked(), "the one programmer plugged in is taken without asking");
    // Being checked and being claimed on the emulated bus go together.
    QVERIFY(belegt());
}

void TestHauptfensterCh347::schnellSchreibenUndZuruecklesen()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // Triggering the entry that is already checked keeps the board claimed and the entry checked.
    eintrag(Ch347)->trigger();
    QVERIFY(belegt());
    QVERIFY(eintrag(Ch347)->isChecked());

    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(70)));
    const QStringList geladen = u->liste();
    f.SchnellUebertragen->trigger();
    QVERIFY2(f.statusText().startsWith(QStringLiteral("EEPROM geprüft, ")), qPrintable(f.statusText()));
    // The first record comes from relaisDatei, whose first call begins with D (shown as "DB000" in
    // the list). So 'D' at offset 0 means the image reached the board's EEPROM.
    QCOMPARE(board->speicher()[0], static_cast<std::uint8_t>('D'));

    // Another list in the window, then the one on the chip read back.
    QVERIFY(u->lade(QStringLiteral("b.csv"), relaisDatei(3)));
    f.LeseDateiausEEPROM->trigger();
    QVERIFY2(f.statusText().startsWith(QStringLiteral("EEPROM ausgelesen")), qPrintable(f.statusText()));
    // The read-back brings back the 70 relays of a.csv, not the 3 of b.csv.
    QCOMPARE(u->liste(), geladen);
}

QTEST_MAIN(TestHauptfensterCh347)
#include "test_hauptfenster_ch347.moc"
