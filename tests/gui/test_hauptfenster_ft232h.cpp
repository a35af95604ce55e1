// The window on an emulated FT232H under the real libftdi1 and libusb: the
// Adapter menu offers it, choosing it opens it, a list goes onto it and
// comes back, and the choice is remembered for the next start.
#include "fensterumgebung.h"

#include <QCommandLineParser>
#include <QSettings>

#include "geraetewahl/adapterwahl.h"
#include "doubles/hw_fakesystem.h"
#include "doubles/ch341emulator.h"
#include "doubles/ft232husb.h"
#include "doubles/usbdevfsbusse.h"

using namespace guitest;

// Each test gets a window without a bus, a fake system with one USB node, and an emulated FT232H
// at bus 1, device 7 behind libftdi. starte builds the adapter choice from a settings file and
// hands it to the window.
class TestHauptfensterFt232h : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menueBietetIhnAnOhneIhnSelbstZuNehmen();
    void schreibenUndZuruecklesen();
    void gemerktFuerDenNaechstenStart();
    void gemerktNurAlsDerselbeChip();
    void mitDeviceOhneNummerEinmalImMenue();

private:
    void starte(const QStringList& argumente = {});
    QAction* eintrag(const QString& geraet);
    bool belegt() { return bus->belegt(*board); }

    static inline const QString Ft232h = QStringLiteral("ft232h:1-7");
    std::unique_ptr<Umgebung> u;
    varnok::test::FakeSystem system;
    varnok::test::EmulierterUsb usb;
    varnok::KunstUhr uhr;
    std::unique_ptr<varnok::test::UsbdevfsBusse> bus;
    std::unique_ptr<varnok::test::Ft232hUsbBoard> board;
    std::unique_ptr<varnok::FtdiZugang> ftdi;
    std::unique_ptr<QSettings> einstellungen;
    std::unique_ptr<Adapterwahl> wahl;
};

void TestHauptfensterFt232h::init()
{
    u = std::make_unique<Umgebung>(Bus::Keiner);
    system.knoten = {{"/dev/bus/usb/001/007", 0}};
    // sysfs files are cleared, so only gemerktNurAlsDerselbeChip has any; the other tests run
    // without them.
    system.sysfsDateien.clear();
    system.sonst["open"] = -ENOENT;
    bus = std::make_unique<varnok::test::UsbdevfsBusse>();
    // Bus 1 and device 7 match the node /dev/bus/usb/001/007 and the menu entry ft232h:1-7.
    board = std::make_unique<varnok::test::Ft232hUsbBoard>(uhr, 1, 7);
    bus->stecke(*board);
    ftdi = varnok::FtdiZugang::neu();
}

void TestHauptfensterFt232h::cleanup()
{
    pruefeAufgeraeumt(u);
    // wahl is destroyed before the checks, so the board must have no open handle left once the
    // choice is gone, and no errors recorded. ftdi goes before the board and bus it used.
    wahl.reset();
    einstellungen.reset();
    QCOMPARE(bus->offen(*board), 0);
    QCOMPARE(board->fehler, std::vector<std::string>{});
    ftdi.reset();
    board.reset();
    bus.reset();
}

void TestHauptfensterFt232h::starte(const QStringList& argumente)
{
    // The settings file lives in the test's directory, so a second starte in the same test reads
    // what the first stored.
    einstellungen = std::make_unique<QSettings>(u->pfad(QStringLiteral("varnok.conf")), QSettings::IniFormat);
    const varnok::Hardwarezugang zugang{system, usb, *ftdi};
    // Each call returns a new UhrVerweis onto the one shared uhr.
    const auto uhrFabrik = [this] { return std::make_unique<varnok::test::UhrVerweis>(uhr); };
    wahl = std::make_unique<Adapterwahl>(*einstellungen, zugang, uhrFabrik, u->simPfad());
    QCommandLineParser parser;
    Geraetewahl optionen;
    optionen.fuegeHinzu(parser);
    // A program name is put before the arguments, as on a real command line.
    QVERIFY(parser.parse(QStringList{QStringLiteral("varnok")} + argumente));
    wahl->starte(optionen, parser);
    u->fenster->setzeAdapterwahl(wahl.get());
}

QAction* TestHauptfensterFt232h::eintrag(const QString& geraet)
{
    // The actions are read while the menu is popped up. The last entry whose data equals geraet is
    // returned, or nullptr if there is none.
    QMenu* m = u->fenster->MN_Adapter;
    m->popup(QPoint(0, 0));
    QAction* gefunden = nullptr;
    for (QAction* a : m->actions())
        if (a->data().toString() == geraet)
            gefunden = a;
    m->hide();
    return gefunden;
}

void TestHauptfensterFt232h::menueBietetIhnAnOhneIhnSelbstZuNehmen()
{
    starte();
    QVERIFY(u->zeige());
    QAction* a = eintrag(Ft232h);
    QVERIFY(a);
    QCOMPARE(a->text(), QStringLiteral("ft232h:1-7 – FT232H/FT2232H/FT4232H an USB (I2C über MPSSE), Bus 1, Gerät 7"));
    QVERIFY(a->isEnabled());
    QVERIFY2(!a->isChecked(), "a chip that may be someone's serial adapter is not taken by itself");
    QVERIFY(!belegt());
}

void TestHauptfensterFt232h::schreibenUndZuruecklesen()
{
    starte();
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // Choosing the entry opens the board, and the entry is checked from then on.
    eintrag(Ft232h)->trigger();
    QCOMPARE(f.statusText(), QStringLiteral("Adapter ft232h:1-7 gewählt"));
    QVERIFY(belegt());
    QVERIFY(eintrag(Ft232h)->isChecked());

    const QByteArray datei = relaisDatei(70);
    QVERIFY(u->lade(QStringLiteral("a.csv"), datei));
    const QStringList geladen = u->liste();
    f.SchnellUebertragen->trigger();
    QVERIFY2(f.statusText().startsWith(QStringLiteral("EEPROM geprüft, ")), qPrintable(f.statusText()));
    // relaisDatei's identifiers begin with "DB", so the chip's first byte shows the list arrived.
    QCOMPARE(board->speicher()[0], static_cast<std::uint8_t>('D'));

    // Another list in the window, then the one on the chip read back.
    QVERIFY(u->lade(QStringLiteral("b.csv"), relaisDatei(3)));
    f.LeseDateiausEEPROM->trigger();
    QVERIFY2(f.statusText().startsWith(QStringLiteral("EEPROM ausgelesen")), qPrintable(f.statusText()));
    QCOMPARE(u->liste(), geladen);
}

void TestHauptfensterFt232h::gemerktFuerDenNaechstenStart()
{
    starte();
    eintrag(Ft232h)->trigger();
    // The choice is stored under Adapter/Geraet. Resetting wahl releases the board, and the next
    // start opens it again from the setting.
    QCOMPARE(einstellungen->value(QStringLiteral("Adapter/Geraet")).toString(), Ft232h);
    wahl.reset();
    QVERIFY(!belegt());
    starte();
    QVERIFY(belegt());
    QVERIFY(eintrag(Ft232h)->isChecked());
}

void TestHauptfensterFt232h::gemerktNurAlsDerselbeChip()
{
    // What the kernel keeps of the chip at bus 1, device 7.
    const std::string ort = "/sys/bus/usb/devices/1-2/";
    // busnum and devnum tie the sysfs entry 1-2 to the chip at bus 1, device 7, and product and
    // serial are what is remembered with the choice.
    system.sysfsDateien = {{ort + "busnum", "1\n"}, {ort + "devnum", "7\n"}, {ort + "product", "FT232H\n"},
                           {ort + "serial", "FT1ABC\n"}, {"/sys/bus/usb/devices/1-1/busnum", "1\n"}};
    starte();
    eintrag(Ft232h)->trigger();
    QVERIFY(belegt());
    wahl.reset();
    starte();
    QVERIFY2(belegt(), "the same chip is taken again");

    // After a reboot another one sits at that number: nothing is opened.
    wahl.reset();
    // The same numbers with another product and serial: the board is not opened, and the error
    // names both the new chip and the remembered one.
    system.sysfsDateien[ort + "product"] = "FT2232H\n";
    system.sysfsDateien[ort + "serial"] = "JTAG01\n";
    starte();
    QVERIFY(!wahl->eeprom());
    QVERIFY(!belegt());
    QVERIFY2(wahl->fehler().contains(QStringLiteral("jetzt „FT2232H JTAG01“, nicht mehr „FT232H FT1ABC“")),
             qPrintable(wahl->fehler()));
    QVERIFY(wahl->fehler().endsWith(QStringLiteral("im Menü „Adapter“ den richtigen wählen.")));
}

void TestHauptfensterFt232h::mitDeviceOhneNummerEinmalImMenue()
{
    // --device without a number opens the board at start, and the menu then lists it once, under
    // its full name.
    starte({QStringLiteral("--device"), QStringLiteral("ft232h")});
    QVERIFY(belegt());
    QVERIFY(u->zeige());
    QMenu* m = u->fenster->MN_Adapter;
    m->popup(QPoint(0, 0));
    QStringList ft232h;
    for (QAction* a : m->actions())
        if (a->data().toString().startsWith(QStringLiteral("ft232h")))
            ft232h << a->data().toString();
    m->hide();
    QCOMPARE(ft232h, QStringList{Ft232h});
    QVERIFY2(eintrag(Ft232h)->isChecked(), "the board opened is the one in use");
}

QTEST_MAIN(TestHauptfensterFt232h)
#include "test_hauptfenster_ft232h.moc"
