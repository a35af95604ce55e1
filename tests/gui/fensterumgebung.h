#pragma once

// What the widget tests of the main window share: a window on a simulated
// or empty bus, a file layer that can fail, and a helper that answers the
// modal windows a command opens and acts in the middle of a command.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "geraet/geraet.h"
#include "fenster/fensterstart.h"
#include "fenster/hauptunit.h"
#include "bus/busfehler.h"
#include "doubles/geliehenesgeraet.h"
#include "doubles/kunstuhr.h"
#include "datei/dateischicht.h"
#include "datei/echtedateischicht.h"
#include "datei/iofehler.h"
#include "image/puffer.h"
#include "fenster/info.h"

namespace guitest {

// A message box as the user saw it.
struct Meldung {
    QString titel;
    QString text;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    bool sanduhr = false;  // hourglass still set while the box was up
};

// Real files, with a save or a read that fails on demand.
class FehlerDateischicht final : public varnok::Dateischicht {
public:
    int schreibFehler = 0;  // code thrown by every save
    int leseFehler = 0;     // code thrown by a read of the n-th open ...
    int leseFehlerBeiOeffnung = 0;
    std::size_t leseFehlerNachBytes = 0;  // ... once this many bytes were delivered
    int oeffnungen = 0;

    std::unique_ptr<varnok::Lesequelle> oeffneZumLesen(const std::string& name) override
    {
        ++oeffnungen;
        auto quelle = echt_.oeffneZumLesen(name);
        if (leseFehler == 0 || oeffnungen != leseFehlerBeiOeffnung)
            return quelle;
        return std::make_unique<Brechend>(std::move(quelle), leseFehlerNachBytes, leseFehler);
    }

    void schreibeErsetzend(const std::string& name, std::string_view inhalt) override
    {
        if (schreibFehler != 0)
            throw varnok::IoFehler(schreibFehler);
        echt_.schreibeErsetzend(name, inhalt);
    }

private:
    class Brechend final : public varnok::Lesequelle {
    public:
        Brechend(std::unique_ptr<varnok::Lesequelle> q, std::size_t grenze, int code)
            : q_(std::move(q)), rest_(grenze), code_(code)
        {
        }
        std::size_t lies(char* ziel, std::size_t max) override
        {
            if (rest_ == 0)
                throw varnok::IoFehler(code_);
            const std::size_t n = q_->lies(ziel, std::min(max, rest_));
            rest_ -= n;
            return n;
        }

    private:
        std::unique_ptr<varnok::Lesequelle> q_;
        std::size_t rest_;
        int code_;
    };

    varnok::EchteDateischicht echt_;
};

// Runs on every pass of the event loop, also inside a command's message
// processing and inside modal windows. Takes the test's steps in order; a
// modal window no step expects is noted and closed so that no test hangs.
class Antworter : public QObject {
public:
    using Schritt = std::function<bool()>;  // true once it has done its part

    Antworter()
    {
        takt_.setInterval(0);
        connect(&takt_, &QTimer::timeout, this, [this] { takt(); });
        takt_.start();
    }

    void dann(Schritt s) { schritte_.push_back(std::move(s)); }

    // The next modal window is a file dialog: choose `pfad` and accept.
    void waehleDatei(const QString& pfad)
    {
        dann([pfad] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            // Typed into the name field: selectFile leaves a field that has the
            // focus alone, and the dialog is reused from the last command.
            d->selectFile(pfad);
            if (auto* feld = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                feld->setText(pfad);
            static_cast<QDialog*>(d)->accept();  // as the OK button does
            return true;
        });
    }

    void brichDateiAb()
    {
        dann([] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return false;
            d->reject();
            return true;
        });
    }

    // The next modal window is a message box: note it and press OK.
    void bestaetige(QList<Meldung>* gesehen)
    {
        dann([gesehen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return false;
            gesehen->append({box->windowTitle(), box->text(), box->icon(), QApplication::overrideCursor() != nullptr});
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    }

    // Once `bedingung` holds, run `handlung` from the next pass of the event
    // loop, as a click of the user would come in.
    void sobald(std::function<bool()> bedingung, std::function<void()> handlung)
    {
        dann([bedingung, handlung] {
            if (!bedingung())
                return false;
            QTimer::singleShot(0, handlung);
            return true;
        });
    }

    // Called by a step that leaves the modal window up on purpose for now.
    void halte() { gehalten_ = true; }

    // Where the status line is watched: every text it showed, once each.
    void beobachteStatus(std::function<QString()> quelle) { statusQuelle_ = std::move(quelle); }

    void halt()
    {
        takt_.stop();
        statusQuelle_ = nullptr;
    }

    int offen() const { return static_cast<int>(schritte_.size()); }
    QStringList unerwartet;
    QStringList statusVerlauf;
    bool sanduhrGesehen = false;

private:
    void takt()
    {
        if (statusQuelle_) {
            const QString s = statusQuelle_();
            if (statusVerlauf.isEmpty() || statusVerlauf.constLast() != s)
                statusVerlauf.append(s);
        }
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            sanduhrGesehen = true;
        gehalten_ = false;
        if (!schritte_.empty() && schritte_.front()()) {
            schritte_.pop_front();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || gehalten_)
            return;
        // Everything still expected waits for a moment without a modal window.
        auto* box = qobject_cast<QMessageBox*>(modal);
        unerwartet.append(modal->metaObject()->className() + QStringLiteral(": ") +
                          (box ? box->text() : modal->windowTitle()));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer takt_;
    std::deque<Schritt> schritte_;
    std::function<QString()> statusQuelle_;
    bool gehalten_ = false;
};

enum class Bus { Simulator, Leer, Keiner, Streikt };

// An adapter that fails from its first access on, as when it goes away.
class StreikenderMaster final : public varnok::I2cMaster {
public:
    static constexpr const char* Grund =
        "Parallelport /dev/parport0: Schreiben des Datenregisters (PPWDATA) fehlgeschlagen: Kein passendes Gerät.";
    varnok::Antwort uebertrage(varnok::Nachricht*, std::size_t, varnok::LeseMelder*) override { streik(); }
    void pruefeBus() override { streik(); }
    void BusRuhe() override { streik(); }
    void WarteSchreibzyklus() override { streik(); }
    std::size_t laengsteLesung() const override { return 0x10000; }
    bool kannLeereNachricht() const override { return true; }
    varnok::Uhr& uhr() override { return uhr_; }

private:
    [[noreturn]] static void streik() { throw varnok::BusFehler(Grund); }
    varnok::KunstUhr uhr_;
};

// One main window with its About box, files in a folder of its own.
class Umgebung {
public:
    explicit Umgebung(Bus bus = Bus::Simulator, const QByteArray& eepromVorher = QByteArray(),
                      const QString& geraeteFehler = QString())
    {
        legeSicherungenInsOrdner();
        if (!eepromVorher.isNull())
            schreibe(QStringLiteral("eeprom.bin"), eepromVorher);
        if (bus == Bus::Simulator)
            geraet = varnok::Geraet::oeffne(varnok::Geraeteangabe::lies("sim:" + QFile::encodeName(simPfad()).toStdString()),
                                            {}, std::make_unique<varnok::KunstUhr>());
        else if (bus == Bus::Leer)
            geraet = varnok::Geraet::oeffne(varnok::Geraeteangabe::lies("none"), {},
                                            std::make_unique<varnok::KunstUhr>());
        varnok::Eeprom* eeprom = geraet ? &geraet->eeprom() : nullptr;
        if (bus == Bus::Streikt)
            eeprom = &streikendesEeprom;
        geliehen = std::make_unique<varnok::test::GeliehenesGeraet>(eeprom, geraeteFehler);
        richteEin(std::make_unique<TFrmMain>(*geliehen, dateien));
    }

    // The window as the program entry starts it from a command line that can
    // be read (`argumente` after the program's name).
    explicit Umgebung(const QStringList& argumente)
    {
        legeSicherungenInsOrdner();
        einstellungen = std::make_unique<QSettings>(ordner.filePath(QStringLiteral("varnok.conf")), QSettings::IniFormat);
        Fensterstart start;
        if (!start.starte(QStringList{QStringLiteral("varnok")} + argumente,
                          [] { return std::make_unique<varnok::KunstUhr>(); }, dateien, *einstellungen))
            qFatal("the command line was not read");
        adapterwahl = std::move(start.adapter);
        richteEin(std::move(start.fenster));
    }

    // The backups of every write land in the test's folder, never in a home.
    void legeSicherungenInsOrdner() const
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(ordner.path()));
        qunsetenv("VARNOK_SICHERUNGEN");
    }

    // The About box is made after the main window, as the program entry does it.
    void richteEin(std::unique_ptr<TFrmMain> f)
    {
        fenster = std::move(f);
        fenster->setzeSicherungsuhr([this] { return jetzt = jetzt.addSecs(1); });
        about = std::make_unique<TAboutBox>();
        fenster->setzeAboutBox(about.get());
        antworter.beobachteStatus([f = fenster.get()] { return f->statusText(); });
    }

    ~Umgebung()
    {
        antworter.halt();
        fenster.reset();
        about.reset();
        adapterwahl.reset();
        geraet.reset();
    }

    // Shows the window and waits for its first activation.
    bool zeige()
    {
        fenster->show();
        fenster->activateWindow();
        return QTest::qWaitForWindowActive(fenster.get());
    }

    QString pfad(const QString& name) const { return ordner.filePath(name); }
    QString simPfad() const { return pfad(QStringLiteral("eeprom.bin")); }
    QString sicherungsOrdner() const { return pfad(QStringLiteral("varnok/sicherungen")); }
    QStringList sicherungen() const
    {
        return QDir(sicherungsOrdner()).entryList({QStringLiteral("*.sicherung")}, QDir::Files, QDir::Name);
    }

    void schreibe(const QString& name, const QByteArray& inhalt) const
    {
        QFile f(pfad(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
            qFatal("cannot write the test file %s", qPrintable(f.fileName()));
    }

    QByteArray lies(const QString& name) const
    {
        QFile f(pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Loads `inhalt` through the open dialog; true when it loaded.
    bool lade(const QString& name, const QByteArray& inhalt)
    {
        schreibe(name, inhalt);
        antworter.waehleDatei(pfad(name));
        fenster->LeseDateiDir->trigger();
        return fenster->statusText().endsWith(QStringLiteral(" Relais eingelesen"));
    }

    QStringList liste() const
    {
        QStringList zeilen;
        for (int i = 0; i < fenster->LB->count(); ++i)
            zeilen << fenster->LB->item(i)->text();
        return zeilen;
    }

    QByteArray bild() const
    {
        const auto& p = fenster->puffer();
        return QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
    }

    // Which commands are enabled, in a form QCOMPARE prints.
    QString freigaben() const
    {
        auto an = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        return QStringLiteral("Übertrage=%1 SchreibeDatei=%2 Schnell=%8 Speichern=%3 Datei=%4 Schließen=%5 Lesen=%6 "
                              "Auslesen=%7")
            .arg(an(fenster->BT_Move->isEnabled()), an(fenster->SchreibeDateiinEEPROM->isEnabled()),
                 an(fenster->Dateispeichernals->isEnabled()), an(fenster->MN_Datei->isEnabled()),
                 an(fenster->BT_OK->isEnabled()), an(fenster->LeseDateiDir->isEnabled()),
                 an(fenster->LeseDateiausEEPROM->isEnabled()), an(fenster->SchnellUebertragen->isEnabled()));
    }

    QTemporaryDir ordner;
    QDateTime jetzt{QDate(2026, 3, 1), QTime(12, 0)};  // the backups' clock: a second on for each
    FehlerDateischicht dateien;
    std::unique_ptr<varnok::Geraet> geraet;
    std::unique_ptr<QSettings> einstellungen;
    std::unique_ptr<Adapterwahl> adapterwahl;  // the device, when started from a command line
    std::unique_ptr<varnok::test::GeliehenesGeraet> geliehen;  // else the device above, lent
    StreikenderMaster streikend;
    varnok::Eeprom streikendesEeprom{streikend};
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TFrmMain> fenster;
    Antworter antworter;
};

// A relay list file of `n` lines, CR LF ended: "DB0A0;Relais 0" ...
inline QByteArray relaisDatei(int n)
{
    QByteArray inhalt;
    for (int i = 0; i < n; ++i)
        inhalt += "DB" + QByteArray::number(i, 36).rightJustified(3, '0').toUpper() + ";Relais " +
                  QByteArray::number(i) + "\r\n";
    return inhalt;
}

// The end of a read-back of an erased device.
inline const QString AusgelesenLeer = QStringLiteral("EEPROM ausgelesen – leer (alle Bytes 0xFF)");

// Freshly after the start-up step, the two commands that need a list are off.
inline const QString FreigabenStart =
    QStringLiteral("Übertrage=0 SchreibeDatei=0 Schnell=0 Speichern=0 Datei=1 Schließen=1 Lesen=1 Auslesen=1");
inline const QString FreigabenGeladen =
    QStringLiteral("Übertrage=1 SchreibeDatei=1 Schnell=1 Speichern=1 Datei=1 Schließen=1 Lesen=1 Auslesen=1");

// Checked after every test: nothing left open, no hourglass left behind.
inline void pruefeAufgeraeumt(std::unique_ptr<Umgebung>& u)
{
    QStringList unerwartet;
    int offen = 0;
    if (u) {
        unerwartet = u->antworter.unerwartet;
        offen = u->antworter.offen();
    }
    u.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList uebrig;
    for (QWidget* w : QApplication::topLevelWidgets())
        uebrig << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    QCursor* cursor = QApplication::overrideCursor();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QVERIFY2(unerwartet.isEmpty(), qPrintable(QStringLiteral("unexpected modal windows: ") + unerwartet.join(QStringLiteral(" | "))));
    QVERIFY2(offen == 0, qPrintable(QStringLiteral("%1 expected step(s) never happened").arg(offen)));
    QVERIFY2(uebrig.isEmpty(), qPrintable(QStringLiteral("top-level windows left: ") + uebrig.join(QStringLiteral(", "))));
    QVERIFY2(cursor == nullptr, "the hourglass was left set");
}

}  // namespace guitest
