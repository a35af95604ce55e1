// What the window keeps before it writes, how it brings an earlier content
// back, and how it compares the list with the device; on the simulated 24C256.
#include "fensterumgebung.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>

#include "app/rueckschreibdialog.h"
#include "app/vergleichsdialog.h"

using namespace guitest;

class TestHauptfensterSicherung : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { pruefeAufgeraeumt(u); }

    void schreibenDannZurueckschreiben_data();
    void schreibenDannZurueckschreiben();
    void sicherungScheitertUndNichtsWirdGeschrieben();
    void zurueckschreibenOhneSicherungOderAbgebrochen();
    void vergleichen_data();
    void vergleichen();

private:
    // The restore dialog as it came up, answered with `zurueckschreiben`.
    struct Auswahl {
        QStringList zeiten;
        QStringList eintraege;
    };
    void beantworteRueckschreiben(Auswahl* gesehen, bool zurueckschreiben)
    {
        u->antworter.dann([gesehen, zurueckschreiben] {
            auto* d = qobject_cast<TRueckschreibDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            for (int i = 0; i < d->Sicherungen->topLevelItemCount(); ++i)
                gesehen->zeiten << d->Sicherungen->topLevelItem(i)->text(0);
            for (int i = 0; i < d->Eintraege->count(); ++i)
                gesehen->eintraege << d->Eintraege->item(i)->text();
            d->Knoepfe->button(zurueckschreiben ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            return true;
        });
    }

    std::unique_ptr<Umgebung> u;
};

namespace {

// The device holding an old list of two entries, the rest erased.
const QByteArray AlteSaetze = QByteArray("DB0ALTAlte Liste          ", 26) + QByteArray("DB0ZWEZweiter             ", 26);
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
    u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
    if (schnell)
        f.SchnellUebertragen->trigger();
    else
        QTest::mouseClick(f.BT_Move, Qt::LeftButton);
    QCOMPARE(f.statusText(), schnell ? QStringLiteral("EEPROM geprüft, 2 Seiten geändert") : QStringLiteral("EEPROM beschrieben!"));
    QCOMPARE(u->sicherungen(), QStringList{QStringLiteral("2026-03-01_12-00-01.sicherung")});
    QVERIFY(u->lies(QStringLiteral("eeprom.bin")) != AltesGeraet);

    // The same list again changes nothing and keeps nothing.
    f.SchreibeDateiinEEPROM->trigger();
    QCOMPARE(u->sicherungen().size(), 1);

    Auswahl gesehen;
    beantworteRueckschreiben(&gesehen, true);
    f.FruehererInhalt->trigger();
    QCOMPARE(gesehen.zeiten, QStringList{QStringLiteral("01.03.2026 12:00:01")});
    QCOMPARE(gesehen.eintraege, (QStringList{"DB0ALT / Alte Liste          ", "DB0ZWE / Zweiter             "}));
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM geprüft, 2 Seiten geändert"));
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), AltesGeraet);
    QVERIFY(f.PBar->isHidden());
    QCOMPARE(f.MN_Datei->isEnabled(), true);
    QCOMPARE(u->sicherungen().size(), 2);  // the restore can be undone too
}

void TestHauptfensterSicherung::sicherungScheitertUndNichtsWirdGeschrieben()
{
    for (const bool schnell : {false, true}) {
        u = std::make_unique<Umgebung>(Bus::Simulator, AltesGeraet);
        QVERIFY(u->zeige());
        TFrmMain& f = *u->fenster;
        u->schreibe(QStringLiteral("varnok"), "kein Ordner");
        QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
        QList<Meldung> gesehen;
        u->antworter.bestaetige(&gesehen);
        (schnell ? f.SchnellUebertragen : f.SchreibeDateiinEEPROM)->trigger();
        QCOMPARE(gesehen.size(), 1);
        QVERIFY2(gesehen[0].text.startsWith(QStringLiteral("Sicherung nicht geschrieben: der Ordner ")),
                 qPrintable(gesehen[0].text));
        QCOMPARE(f.statusText(), QStringLiteral("EEPROM nicht beschrieben!"));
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
    f.FruehererInhalt->trigger();
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].text, QStringLiteral("Noch keine Sicherungen in %1.").arg(u->sicherungsOrdner()));

    QVERIFY(u->lade(QStringLiteral("neu.csv"), relaisDatei(3)));
    f.SchnellUebertragen->trigger();
    const QByteArray geschrieben = u->lies(QStringLiteral("eeprom.bin"));
    const QString status = f.statusText();
    Auswahl auswahl;
    beantworteRueckschreiben(&auswahl, false);
    f.FruehererInhalt->trigger();
    QCOMPARE(auswahl.zeiten.size(), 1);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), geschrieben);
    QCOMPARE(f.statusText(), status);
}

void TestHauptfensterSicherung::vergleichen_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("anzahl");          // rows of the dialog; 0: no dialog
    QTest::addColumn<QStringList>("zeilen");  // some of them: "number|device|list|note"

    QTest::newRow("gleich") << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n")
                            << QStringLiteral("Liste und EEPROM stimmen überein.") << 0 << QStringList();
    QTest::newRow("verschieden")
        << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Anders\r\nDB0NEU;Neu\r\n") << QStringLiteral("2 Einträge verschieden")
        << 2 << QStringList{QStringLiteral("2|„DB0ZWE / Zweiter             “|„DB0ZWE / Anders              “|"),
                       QStringLiteral("3|fehlt|„DB0NEU / Neu                 “|")};
    QTest::newRow("nur die Endmarke") << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n")
                                      << QStringLiteral("Einträge stimmen überein, die Endmarke nicht")
                                      << 1 << QStringList{QStringLiteral("Endmarke|||EEPROM weicht bei Adresse 78 ab")};
    QTest::newRow("verborgenes Byte")
        << QByteArray("DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n") << QStringLiteral("1 Eintrag verschieden") << 1
        << QStringList{QStringLiteral("1|„DB0ALT / Alte Liste          “|„DB0ALT / Alte Liste          “|"
                                      "Adresse 16: EEPROM 0x00, Liste 0x20")};
    // Numbers of one, three and four digits in their own column.
    QByteArray lang = "DB0ALT;Alte Liste\r\nDB0ZWE;Zweiter\r\n";
    QStringList neue;
    for (int n = 3; n <= 1001; ++n) {
        lang += "DB" + QByteArray::number(n).rightJustified(4, '0') + ";R\r\n";
        if (n == 3 || n == 500 || n == 1001)
            neue << QStringLiteral("%1|fehlt|„DB%2 / R                   “|").arg(n).arg(n, 4, 10, QLatin1Char('0'));
    }
    QTest::newRow("tausend Einträge mehr") << lang << QStringLiteral("999 Einträge verschieden") << 999 << neue;
}

void TestHauptfensterSicherung::vergleichen()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, status);
    QFETCH(int, anzahl);
    QFETCH(QStringList, zeilen);
    QByteArray geraet = AltesGeraet;
    if (QByteArray(QTest::currentDataTag()) == "nur die Endmarke")
        geraet[78] = 'x';
    if (QByteArray(QTest::currentDataTag()) == "verborgenes Byte")
        geraet[16] = '\0';
    u = std::make_unique<Umgebung>(Bus::Simulator, geraet);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("liste.csv"), liste));
    const QStringList vorher = u->liste();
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
    for (const QString& zeile : zeilen)
        QCOMPARE(gezeigt.filter(QRegularExpression(QLatin1Char('^') + zeile.section(QLatin1Char('|'), 0, 0) +
                                                   QStringLiteral("\\|"))),
                 QStringList{zeile});
    QVERIFY(rechtsbuendig);
    QCOMPARE(ergebnis, anzahl == 0 ? QString() : status);
    // The keys go on where they were.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.LB));
    QVERIFY(u->antworter.statusVerlauf.contains(QStringLiteral("Lese Daten aus EEPROM 32700")));
    // Comparing changes neither the list nor the device.
    QCOMPARE(u->liste(), vorher);
    QCOMPARE(u->lies(QStringLiteral("eeprom.bin")), geraet);
    QCOMPARE(u->freigaben(), FreigabenGeladen);
    QVERIFY(u->sicherungen().isEmpty());
}

QTEST_MAIN(TestHauptfensterSicherung)
#include "test_hauptfenster_sicherung.moc"
