// What the window keeps before it writes, how it brings an earlier content
// back, and how it compares the list with the device; on the simulated 24C256.
#include "fensterumgebung.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "fenster/rueckschreibdialog.h"
#include "fenster/vergleichsdialog.h"

using namespace guitest;

class TestHauptfensterSicherung : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void schreibenDannZurueckschreiben_data();
    void schreibenDannZurueckschreiben();
    void sicherungScheitertUndNichtsWirdGeschrieben();
    void zurueckschreibenOhneSicherungOderAbgebrochen();
    void doppelklickFragtUndNeinIstVorgewaehlt();
    void vorgewaehltIstDieNeuesteDesGeraets();
    void ohneAdapterAlsListeSpeichern();
    void leereSicherungIstEineZeile();
    void sicherungsleseBekommtSeinenAnteil();
    void vergleichen_data();
    void vergleichen();

private:
    // The restore dialog as it came up, answered with `zurueckschreiben`;
    // then the question before writing, answered "Ja".
    struct Auswahl {
        // Column 0 of each backup row, top to bottom.
        QStringList zeiten;
        // Column 1 of each row. It is empty for backups of the window's own device, as
        // vorgewaehltIstDieNeuesteDesGeraets expects.
        QStringList geraete;
        // Lines of the entry list for the row that is current.
        QStringList eintraege;
        // Row index of the current item. It stays -1 if the dialog step never ran, and
        // indexOfTopLevelItem gives -1 when no item is current.
        int gewaehlt = -1;
        // Text of the confirmation box; it stays empty when zurueckschreiben is false.
        QString frage;
    };
    // Queues one or two steps on antworter. The first is the dialog step, which reports not yet
    // (false) until the restore dialog is the visible modal widget. With zurueckschreiben, a
    // QMessageBox step follows that stores the question and answers Yes. Both must be queued
    // before FruehererInhalt is triggered, because the tests read the results right after that
    // call.
    void beantworteRueckschreiben(Auswahl* gesehen, bool zurueckschreiben)
    {
        u->antworter.dann([gesehen, zurueckschreiben] {
            auto* d = qobject_cast<TRueckschreibDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            for (int i = 0; i < d->Sicherungen->topLevelItemCount(); ++i) {
                gesehen->zeiten << d->Sicherungen->topLevelItem(i)->text(0);
                gesehen->geraete << d->Sicherungen->topLevelItem(i)->text(1);
            }
            gesehen->gewaehlt = d->Sicherungen->indexOfTopLevelItem(d->Sicherungen->currentItem());
            for (int i = 0; i < d->Eintraege->count(); ++i)
                gesehen->eintraege << d->Eintraege->item(i)->text();
            // "Zurückschreiben…" from the event loop: the question comes up inside the click.
            if (zurueckschreiben)
                QTimer::singleShot(0, d->Knoepfe->button(QDialogButtonBox::Ok), &QPushButton::click);
            else
                d->reject();
            return true;
        });
        if (zurueckschreiben)
            ueberDemDialog<QMessageBox>([gesehen](QMessageBox& box) {
                gesehen->frage = box.text();
                box.button(QMessageBox::Yes)->click();
            });
    }

    // The next step is in the restore dialog.
    void imDialog(std::function<void(TRueckschreibDialog&)> handlung)
    {
        // The same wait as the dialog step above: false until the restore dialog is the visible
        // modal widget, then exactly one run of handlung.
        u->antworter.dann([handlung] {
            auto* d = qobject_cast<TRueckschreibDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            handlung(*d);
            return true;
        });
    }

    // The next step is a window of type `W` over the restore dialog, which
    // stays up while it comes.
    template <typename W>
    void ueberDemDialog(std::function<void(W&)> handlung)
    {
        u->antworter.dann([this, handlung] {
            auto* modal = QApplication::activeModalWidget();
            // qobject_cast gives null for any other modal widget, and also when no modal widget is
            // up.
            auto* fenster = qobject_cast<W*>(modal);
            if (!fenster || !fenster->isVisible()) {
                // While the box has not come up yet, the restore dialog is still the modal widget.
                // This case calls halte() before reporting not yet; every other case only reports
                // not yet.
                if (qobject_cast<TRueckschreibDialog*>(modal))
                    u->antworter.halte();
                return false;
            }
            handlung(*fenster);
            return true;
        });
    }

    // A backup of `geraet` made at `zeit` holding `bytes`, as a write would keep it.
    void legeSicherung(const QByteArray& bytes, const std::string& geraet, const QDateTime& zeit)
    {
        // leere first gives the whole buffer its erased state, and bytes then overwrite only its
        // start. Callers therefore pass at most a buffer's size: here either EepromGroesse bytes
        // or the 52 bytes of AlteSaetze.
        auto puffer = std::make_unique<varnok::Puffer>();
        varnok::leere(*puffer);
        std::copy(bytes.begin(), bytes.end(), puffer->begin());
        // The clock lambda fixes the backup's time to zeit, which the dialog shows. For example,
        // QDate(2026, 2, 1) with QTime(9, 0) appears as 01.02.2026 09:00:00.
        varnok::Sicherungsablage(u->sicherungsOrdner(), 50, [zeit] { return zeit; }).lege(*puffer, geraet);
    }

    std::unique_ptr<Umgebung> u;
};

namespace {

// The device holding an old list of two entries, the rest erased.
const QByteArray AlteSaetze = QByteArray("DB0ALTAlte Liste          ", 26) + QByteArray("DB0ZWEZweiter             ", 26);
// The layout is 26 + 26 record bytes, then 27 '#' bytes at 52..78, then 0xFF up to EepromGroesse,
// so 79 bytes precede the erased rest. The 'nur die Endmarke' row of vergleichen treats the '#'
// run as the end mark by changing byte 78.
const QByteArray AltesGeraet = AlteSaetze + QByteArray(27, '#') + QByteArray(varnok::EepromGroesse - 79, '\xff');

}  // namespace

void TestHauptfensterSicherung::schreibenDannZurueckschreiben_data()
{
    QTest::addColumn<bool>("schnell");
    QTest::newRow("Übertrage") << false;
    QTest::newRow("schnell") << true;
}

void TestHauptfensterSicherung::schreibenDannZurueckschreiben()
{
    QFETCH(bool, schnell);
    // The simulated device starts with the two old entries, and neu.csv brings three different
    // ones.
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
    if (schnell)
        f.SchnellUebertragen->trigger();
    else
        QTest::mouseClick(f.BT_Move, Qt::LeftButton);
    // The fast path reports the pages it changed. Three entries and the end mark reach past the
    // first page, so two are reported.
    QCOMPARE(f.statusText(), schnell ? QStringLiteral("EEPROM geprüft, 2 Seiten geändert") : QStringLiteral("EEPROM beschrieben!"));
    // Exactly one backup is kept before the first write.
    QCOMPARE(u->sicherungen(), QStringList{QStringLiteral("000001_2026-03-01_12-00-01.sicherung")});
    QVERIFY(u->lies(QStringLiteral("eeprom.bin")) != AltesGeraet);

    // The same list again changes nothing and keeps nothing.
    f.SchreibeDateiinEEPROM->trigger();
    QCOMPARE(u->sicherungen().size(), 1);

    Auswahl gesehen;
    beantworteRueckschreiben(&gesehen, true);
    f.FruehererInhalt->trigger();
    // The only backup is the one kept before the write, so it is the one offered and written back.
    QCOMPARE(gesehen.zeiten, QStringList{QStringLiteral("01.03.2026 12:00:01")});
    QCOMPARE(gesehen.eintraege, (QStringList{"DB0ALT / Alte Liste          ", "DB0ZWE / Zweiter             "}));
    // "()" holds the backup's device text, which is empty for the window's own device.
    QCOMPARE(gesehen.frage, QStringLiteral("Sicherung vom 01.03.2026 12:00:01 () in das EEPROM zurückschreiben?\n\n"
                                           "Sie hält 2 Einträge, zuerst:\n"
                                           "  DB0ALT / Alte Liste          \n"
                                           "  DB0ZWE / Zweiter             "));
    QCOMPARE(f.statusText(), QStringLiteral("Sicherung 01.03. 12:00 zurückgeschrieben"));
    // The old content comes back byte for byte, the erased tail included.
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), AltesGeraet);
    // The window shows what the device now holds, as a read-back does.
    QCOMPARE(u->liste(), gesehen.eintraege);
    QVERIFY(f.Dateispeichernals->isEnabled());
    QVERIFY(f.PBar->isHidden());
    QCOMPARE(f.MN_Datei->isEnabled(), true);
    // The restore kept a backup of its own before writing.
    QCOMPARE(u->sicherungen().size(), 2);  // the restore can be undone too
}

void TestHauptfensterSicherung::sicherungScheitertUndNichtsWirdGeschrieben()
{
    // Each pass builds a fresh environment, so pruefeAufgeraeumt also runs at the end of each
    // pass; cleanup only sees the last one.
    for (const bool schnell : {false, true}) {
        u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
        QVERIFY(u->zeige());
        TFrmMain& f = *u->fenster;
        // A file named varnok makes the backup fail, as the message checked below confirms. The
        // write must then not start.
        u->schreibe(QStringLiteral("varnok"), "kein Ordner");
        QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
        QList<Meldung> gesehen;
        u->antworter.bestaetige(&gesehen);
        (schnell ? f.SchnellUebertragen : f.SchreibeDateiinEEPROM)->trigger();
        QCOMPARE(gesehen.size(), 1);
        QVERIFY2(gesehen[0].text.startsWith(QStringLiteral("Sicherung nicht geschrieben: der Ordner ")),
                 qPrintable(gesehen[0].text));
        QCOMPARE(f.statusText(), QStringLiteral("EEPROM nicht beschrieben!"));
        // The device keeps the old content, and Übertrage stays usable for another try.
        QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), AltesGeraet);
        QVERIFY(f.BT_Move->isEnabled());
        pruefeAufgeraeumt(u);
    }
}

void TestHauptfensterSicherung::zurueckschreibenOhneSicherungOderAbgebrochen()
{
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    // With no backup in the folder the dialog does not open; only a message naming the folder
    // comes up.
    f.FruehererInhalt->trigger();
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].text, QStringLiteral("Noch keine Sicherungen in %1.").arg(u->sicherungsOrdner()));

    QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
    // The fast transfer keeps the first backup, so the dialog then has one row.
    f.SchnellUebertragen->trigger();
    const QByteArray geschrieben = u->lies(QStringLiteral("eeprom.bin"));
    const QString status = f.statusText();
    Auswahl auswahl;
    // Cancelled, the device and the status must stay as the transfer left them.
    beantworteRueckschreiben(&auswahl, false);
    f.FruehererInhalt->trigger();
    QCOMPARE(auswahl.zeiten.size(), 1);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), geschrieben);
    QCOMPARE(f.statusText(), status);
}

void TestHauptfensterSicherung::doppelklickFragtUndNeinIstVorgewaehlt()
{
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    // An all-0xFF backup of the window's own device (empty device text), the only one in the
    // folder.
    legeSicherung(QByteArray(varnok::EepromGroesse, '\xff'), "", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    QString frage;
    bool neinVorgewaehlt = false;
    // The double-click is emitted from the event loop, so this step returns before the question
    // box opens inside its handler.
    imDialog([](TRueckschreibDialog& d) {
        auto* baum = d.Sicherungen;
        QTimer::singleShot(0, baum, [baum] { emit baum->itemDoubleClicked(baum->topLevelItem(0), 0); });
    });
    // Return picks the default button. With No as default the restore is declined, and the dialog
    // stays open for the next step.
    ueberDemDialog<QMessageBox>([&](QMessageBox& box) {
        frage = box.text();
        neinVorgewaehlt = box.defaultButton() == box.button(QMessageBox::No);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // The dialog, still open, is then closed with reject.
    imDialog([](TRueckschreibDialog& d) { d.reject(); });
    f.FruehererInhalt->trigger();
    QCOMPARE(frage, QStringLiteral("Sicherung vom 01.02.2026 09:00:00 () in das EEPROM zurückschreiben?\n\n"
                                   "Sie ist leer (alle Bytes 0xFF): das EEPROM wird gelöscht."));
    QVERIFY(neinVorgewaehlt);
    // No queued step is left unused.
    QCOMPARE(u->antworter.offen(), 0);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), AltesGeraet);
    // Declined, nothing was written, so no further backup was kept.
    QCOMPARE(u->sicherungen().size(), 1);
}

void TestHauptfensterSicherung::vorgewaehltIstDieNeuesteDesGeraets()
{
    // The window's device writes its backups with an empty device text.
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    legeSicherung(AlteSaetze, "", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    legeSicherung(QByteArray(varnok::EepromGroesse, '\xff'), "ch341a", QDateTime(QDate(2026, 2, 2), QTime(9, 0)));
    Auswahl gesehen;
    beantworteRueckschreiben(&gesehen, false);
    u->fenster->FruehererInhalt->trigger();
    // Rows run newest first: the other device's backup (2 Feb) is row 0, and the own device's
    // backup (1 Feb) is row 1.
    QCOMPARE(gesehen.geraete, (QStringList{QStringLiteral("anderes Gerät: ch341a"), QString()}));
    // The preselected row is the newest backup of the window's own device, not the newest overall.
    // The entry list shows that row's content.
    QCOMPARE(gesehen.gewaehlt, 1);
    QCOMPARE(gesehen.eintraege, (QStringList{"DB0ALT / Alte Liste          ", "DB0ZWE / Zweiter             "}));
}

void TestHauptfensterSicherung::ohneAdapterAlsListeSpeichern()
{
    // Without an adapter nothing can be written, and the backup carries another device's text.
    u = std::make_unique<Umgebung>(Bus::Keiner, QByteArray(), QStringLiteral("Kein Adapter gefunden."));
    QVERIFY(u->zeige());
    legeSicherung(AlteSaetze, "sim:/anderswo", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    bool schreibbar = true;
    imDialog([&](TRueckschreibDialog& d) {
        // The restore button must be disabled when there is no adapter.
        schreibbar = d.Knoepfe->button(QDialogButtonBox::Ok)->isEnabled();
        // The click is deferred like the double-click above, so the file dialog opens after this
        // step returns.
        QTimer::singleShot(0, d.AlsListe, &QPushButton::click);
    });
    ueberDemDialog<QFileDialog>([this](QFileDialog& d) {
        // fileNameEdit is the name field of Qt's widget-based file dialog; the path is put there
        // as if typed.
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(u->pfad(QStringLiteral("gerettet.csv")));
        static_cast<QDialog&>(d).accept();  // as the Save button does
    });
    imDialog([](TRueckschreibDialog& d) { d.reject(); });
    u->fenster->FruehererInhalt->trigger();
    QCOMPARE(u->antworter.offen(), 0);
    QVERIFY(!schreibbar);
    // Each entry becomes its first field, ';' and its name without trailing spaces, with each line
    // ended by CRLF.
    QCOMPARE(u->lies(QStringLiteral("gerettet.csv")), QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n"));
    QCOMPARE(u->fenster->statusText(), QStringLiteral("Sicherung als Liste gespeichert"));
}

void TestHauptfensterSicherung::leereSicherungIstEineZeile()
{
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    legeSicherung(QByteArray(varnok::EepromGroesse, '\xff'), "", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    Auswahl gesehen;
    beantworteRueckschreiben(&gesehen, false);
    u->fenster->FruehererInhalt->trigger();
    // An all-0xFF backup shows one line instead of entries.
    QCOMPARE(gesehen.eintraege, QStringList{QStringLiteral("leer (alle Bytes 0xFF)")});
}

void TestHauptfensterSicherung::sicherungsleseBekommtSeinenAnteil()
{
    // The backup's read takes 3 s at 100 kHz, the byte-wise writes of 200
    // entries 28 s: the read gets a tenth of the bar, not half.
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(200)));
    double anteil = -1;
    // Samples the bar once, on the first status of the byte-wise write, which comes after the
    // backup's read.
    u->antworter.dann([&] {
        if (!f.statusText().startsWith(QStringLiteral("Schreibe Daten in das EEPROM")))
            return false;
        anteil = double(f.PBar->value()) / f.PBar->maximum();
        return true;
    });
    QTest::mouseClick(f.BT_Move, Qt::LeftButton);
    // 3 s out of 3 + 28 = 31 s gives about 0.097; the bounds leave room around that value.
    QVERIFY2(anteil > 0.05 && anteil < 0.15, qPrintable(QString::number(anteil)));
}

void TestHauptfensterSicherung::vergleichen_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("anzahl");          // rows of the dialog; 0: no dialog
    QTest::addColumn<QStringList>("zeilen");  // some of them: "number|device|list|note"

    // The list matches the device, so there is no dialog, only the status.
    QTest::newRow("gleich") << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n")
                            << QStringLiteral("Liste und EEPROM stimmen überein.") << 0 << QStringList();
    // Entry 2 differs by name, and entry 3 has no counterpart on the device. The note cell is
    // blank in both rows.
    QTest::newRow("verschieden")
        << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Anders\r\nDB0NEU;Neu\r\n") << QStringLiteral("2 Einträge verschieden")
        << 2 << QStringList{QStringLiteral("2|„DB0ZWE / Zweiter             “|„DB0ZWE / Anders              “|"),
                       QStringLiteral("3|fehlt|„DB0NEU / Neu                 “|")};
    // The test body changes byte 78, inside the end mark, so that row alone appears, with the
    // address as its note.
    QTest::newRow("nur die Endmarke") << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n")
                                      << QStringLiteral("Einträge stimmen überein, die Endmarke nicht")
                                      << 1 << QStringList{QStringLiteral("Endmarke|||EEPROM weicht bei Adresse 78 ab")};
    // Byte 16 lies in record 1's name (6..25), as the first padding byte after "Alte Liste"
    // (6..15). A 0x00 there looks the same as a space in both columns, so the note carries the
    // difference.
    QTest::newRow("verborgenes Byte")
        << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n") << QStringLiteral("1 Eintrag verschieden") << 1
        << QStringList{QStringLiteral("1|„DB0ALT / Alte Liste          “|„DB0ALT / Alte Liste          “|"
                                      "Adresse 16: EEPROM 0x00, Liste 0x20")};
    // Numbers of one, three and four digits in their own column.
    QByteArray lang = "DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n";
    QStringList neue;
    // Entries 3..1001 exist only in the list, giving 999 rows. Rows 3, 500 and 1001 are checked;
    // for example, n = 3 gives DB0003 with the name R padded to 20.
    for (int n = 3; n <= 1001; ++n) {
        lang += "DB" + QByteArray::number(n).rightJustified(4, '0') + ";R\r\n";
        if (n == 3 || n == 500 || n == 1001)
            neue << QStringLiteral("%1|fehlt|„DB%2 / R                   “|").arg(n).arg(n, 4, 10, QLatin1Char('0'));
    }
    QTest::newRow("tausend Einträge mehr") << lang << QStringLiteral("999 Einträge verschieden") << 999 << neue;
    // An erased device gives only a status and no dialog.
    QTest::newRow("leeres EEPROM") << QByteArray("DB0ALT;Alte Liste\r\n")
                                   << QStringLiteral("EEPROM ist leer (alle Bytes 0xFF)") << 0 << QStringList();
}

void TestHauptfensterSicherung::vergleichen()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, status);
    QFETCH(int, anzahl);
    QFETCH(QStringList, zeilen);
    // Three rows, chosen by tag, change the device copy before the environment is built on it.
    QByteArray geraet = AltesGeraet;
    if (QByteArray(QTest::currentDataTag()) == "nur die Endmarke")
        geraet[78] = 'x';
    if (QByteArray(QTest::currentDataTag()) == "leeres EEPROM")
        geraet.fill('\xff');
    if (QByteArray(QTest::currentDataTag()) == "verborgenes Byte")
        geraet[16] = '\0';
    u = std::make_unique<Umgebung>(Bus::Simulator, geraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("liste.csv"), liste));
    const QStringList vorher = u->liste();
    // Focus is put on the list so the test can check that it returns there after the dialog.
    f.LB->setFocus();
    QVERIFY(f.LB->hasFocus());

    QStringList gezeigt;
    QString ergebnis;
    bool rechtsbuendig = true;
    if (anzahl > 0)
        u->antworter.dann([&] {
            auto* d = qobject_cast<TVergleichsDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            for (int i = 0; i < d->Tabelle->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* zeile = d->Tabelle->topLevelItem(i);
                QStringList zellen;
                for (int spalte = 0; spalte < d->Tabelle->columnCount(); ++spalte)
                    zellen << zeile->text(spalte);
                gezeigt << zellen.join(QLatin1Char('|'));
                rechtsbuendig = rechtsbuendig && (zeile->textAlignment(0) & Qt::AlignRight);
            }
            ergebnis = d->findChild<QLabel*>(QStringLiteral("Ergebnis"))->text();
            d->accept();
            return true;
        });
    f.MitEepromVergleichen->trigger();
    QCOMPARE(f.statusText(), status);
    QCOMPARE(gezeigt.size(), anzahl);
    // Each expected line selects the shown rows whose first cell equals its own. The '|' after it
    // keeps 3 from matching 30 or 300. Exactly that one row must be found, and it must be equal.
    for (const QString& zeile : zeilen)
        QCOMPARE(gezeigt.filter(QRegularExpression(QLatin1Char('^') + zeile.section(QLatin1Char('|'), 0, 0) +
                                                   QStringLiteral("\\|"))),
                 QStringList{zeile});
    QVERIFY(rechtsbuendig);
    // The result label repeats the status whenever a dialog came up.
    QCOMPARE(ergebnis, anzahl == 0 ? QString() : status);
    // The keys go on where they were.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.LB));
    // This status, seen while the comparison ran, shows that the device was read.
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM 32700")));
    // Comparing changes neither the list nor the device.
    QCOMPARE(u->liste(), vorher);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), geraet);
    // Enabled states are unchanged and no backup was kept, since nothing was written.
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    QVERIFY(u->sicherungen().isEmpty());
}

QTEST_MAIN(TestHauptfensterSicherung)
#include "test_hauptfenster_sicherung.moc"
