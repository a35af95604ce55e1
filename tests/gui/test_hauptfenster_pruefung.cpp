// The fast transfer from the window when the verify finds the device
// differing: the error box names the entries, not only an address.
#include "doubles/zwischenmaster.h"
#include "eeprom/eeprom.h"
#include "fensterumgebung.h"

using namespace guitest;

namespace {

// Each character is U+00FF, so n of them stand for n erased bytes (0xFF) as they appear in the
// expected texts below, for whatever the device reads back from the lost pages.
QString ff(int n) { return QString(n, QChar(0xff)); }

}  // namespace

class TestHauptfensterPruefung : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        pruefeAufgeraeumt(u);
        // eeprom was constructed on *master, so it is dropped before master.
        eeprom.reset();
        master.reset();
    }

    void abweichungZeigtDieEintraege_data();
    void abweichungZeigtDieEintraege();

private:
    // The window on the simulated device, its page writes lost from `ab` on.
    void oeffneMitVerlorenenSeiten(int ab)
    {
        // Each layer below is built on the one before: the device's master, the StoerMaster losing
        // writes from `ab` on, the Eeprom on that, and the window on the borrowed device. The
        // window's writes therefore go through the StoerMaster.
        u = std::make_unique<Umgebung>();
        master = std::make_unique<varnok::test::StoerMaster>(u->geraet->master(), ab,
                                                             varnok::test::StoerMaster::Art::Verschluckt);
        eeprom = std::make_unique<varnok::Eeprom>(*master);
        geliehen = std::make_unique<varnok::test::GeliehenesGeraet>(eeprom.get());
        u->fenster = std::make_unique<TFrmMain>(*geliehen, u->dateien);
        u->fenster->setzeAboutBox(u->about.get());
        u->antworter.beobachteStatus([f = u->fenster.get()] { return f->statusText(); });
    }

    std::unique_ptr<varnok::test::StoerMaster> master;
    std::unique_ptr<varnok::Eeprom> eeprom;
    std::unique_ptr<varnok::test::GeliehenesGeraet> geliehen;
    std::unique_ptr<Umgebung> u;
};

void TestHauptfensterPruefung::abweichungZeigtDieEintraege_data()
{
    // Worked through for the first row: record 3 spans bytes 52..77, its first field 52..57 and
    // its name 58..77. Writes from 64 on are lost, so the device keeps "Relais" (58..63) followed
    // by 14 bytes 0xFF, hence ff(14).
    QTest::addColumn<int>("eintraege");
    QTest::addColumn<int>("ab");
    QTest::addColumn<QString>("text");

    // Three entries: the second page (64 .. 104) holds the third record's
    // tail and the end mark; without it the erased slot reads as an entry.
    QTest::newRow("eine Seite verloren")
        << 3 << 64
        << QStringLiteral("EEPROM weicht bei Adresse 64 ab!\n\n"
                          "Eintrag 3: EEPROM \"DB002  / Relais%1\", Liste \"DB002  / Relais 2            \"\n"
                          "Eintrag 4: nur im EEPROM \"%2 / %3\"\n"
                          "2 Einträge verschieden")
               .arg(ff(14), ff(6), ff(20));

    // With every page lost, all entries differ. The expected box names entries 1 to 10, entry k of
    // the list being DB00(k-1) / Relais (k-1), yet it counts 31: the 30 entries plus the erased
    // slot after them.
    QString zehn;
    for (int k = 1; k <= 10; ++k)
        zehn += QStringLiteral("Eintrag %1: EEPROM \"%2 / %3\", Liste \"DB00%4  / Relais %4            \"\n")
                    .arg(k)
                    .arg(ff(6), ff(20))
                    .arg(k - 1);
    QTest::newRow("alle Seiten verloren")
        << 30 << 0 << QStringLiteral("EEPROM weicht bei Adresse 0 ab!\n\n") + zehn + QStringLiteral("31 Einträge verschieden");
}

void TestHauptfensterPruefung::abweichungZeigtDieEintraege()
{
    QFETCH(int, eintraege);
    QFETCH(int, ab);
    QFETCH(QString, text);

    // The window must be built around the disturbed bus before it is shown.
    oeffneMitVerlorenenSeiten(ab);
    QVERIFY(u->zeige());
    TFrmMain& f = *u->fenster;
    QVERIFY(u->lade(QStringLiteral("a.csv"), relaisDatei(eintraege)));

    QList<Meldung> gesehen;
    u->antworter.bestaetige(&gesehen);
    f.SchnellUebertragen->trigger();
    // The verify finds the lost bytes, and exactly one box comes up: the error.
    QCOMPARE(gesehen.size(), 1);
    QCOMPARE(gesehen[0].titel, QStringLiteral("Fehler"));
    // The box shows its text HTML-escaped inside <pre>, so the expected line breaks and quotes
    // survive as written.
    QCOMPARE(gesehen[0].text, QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>"));
    QCOMPARE(f.statusText(), QStringLiteral("EEPROM nicht beschrieben!"));
    // The progress bar is hidden again after the failure.
    QVERIFY(f.PBar->isHidden());
}

QTEST_MAIN(TestHauptfensterPruefung)
#include "test_hauptfenster_pruefung.moc"
