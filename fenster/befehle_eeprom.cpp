// The bus commands of the window: transfer (byte-wise or fast) and read-back.
#include "fehler/fehler.h"

#include "geraetewahl/adapterwahl.h"
#include "fenster/befehlslauf.h"
#include "eeprom/dauer.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom/uebertragung.h"
#include "image/ansi.h"
#include "image/dekodierung.h"
#include "fenster/sanduhr.h"
#include "sicherungen/gesichertesschreiben.h"

QString busfehlerText(const std::exception& e)
{
    // In a fixed-width font the entry lines line up; plain text would wrap them.
    if (const auto* abweichung = dynamic_cast<const varnok::Abweichung*>(&e))
        return QStringLiteral("<pre>") + QString::fromStdString(varnok::abweichungsBericht(*abweichung)).toHtmlEscaped() +
               QStringLiteral("</pre>");
    return QString::fromUtf8(e.what());
}

void TFrmMain::SchreibeDateiinEEPROMClick()
{
    // Same as a click on the button, whether the button is enabled or not.
    BT_MoveClick();
}

void TFrmMain::BT_MoveClick()
{
    uebertrageBild(false);
}

void TFrmMain::SchnellUebertragenClick()
{
    uebertrageBild(true);
}

// The byte-wise transfer, or page writes with verify; the same guards and progress.
void TFrmMain::uebertrageBild(bool schnell)
{
    FormActivate();
    if (befehlLaeuft() || !geraetBereit())
        return;
    Lauf lauf(*this, Befehl::Uebertragen);
    PBar->show();
    const int m = LB->count();
    PBar->setMaximum(varnok::SatzLaenge * (m + 1));
    MN_Datei->setEnabled(false);
    BT_Move->setEnabled(false);
    BT_OK->setEnabled(false);
    verarbeiteNachrichten();
    Sanduhr sanduhr;

    QString fehler;
    QString ende = QString::fromUtf8(varnok::Beschrieben);
    // The backup reads the whole device first; then the writes, and the fast
    // transfer's verify, each by how long it takes.
    Fortschrittsanzeige anzeige(*this, schnell ? varnok::gewichteSchnell(varnok::letzteAdresse(m))
                                               : varnok::gewichteUebertragen(m));
    try {
        auto ablage = varnok::Sicherungsablage::standard(sicherungsuhr_);
        varnok::Sicherungsauftrag sicherung{ablage, geraeteText(), {}};
        if (schnell)
            ende = QString::fromStdString(varnok::schnellErgebnisText(
                varnok::uebertrageSchnellGesichert(*geraet_->eeprom(), *Puffer_, m, anzeige, varnok::Seitenwahl::Geaenderte,
                                                   sicherung)));
        else
            varnok::uebertrageGesichert(*geraet_->eeprom(), *Puffer_, m, anzeige, sicherung);
    } catch (const std::exception& e) {
        fehler = busfehlerText(e);
    }

    if (!fehler.isEmpty())
        setzeStatus(QStringLiteral("EEPROM nicht beschrieben!"));
    else
        setzeStatus(ende);
    PBar->hide();
    sanduhr.beende();
    BT_OK->setEnabled(true);
    MN_Datei->setEnabled(true);
    if (!fehler.isEmpty()) {
        // Retrying after fixing the cable is one click.
        BT_Move->setEnabled(true);
        zeigeFehler(fehler);
    }
}

void TFrmMain::zeigeListe(const std::vector<std::string>& zeilen)
{
    LB->clear();
    for (const auto& zeile : zeilen)
        LB->addItem(varnok::ansiZuText(zeile));
}

void TFrmMain::LeseDateiausEEPROMClick()
{
    FormActivate();
    if (befehlLaeuft() || !geraetBereit())
        return;
    Lauf lauf(*this, Befehl::Auslesen);
    MN_Datei->setEnabled(false);
    PBar->setMaximum(varnok::EepromGroesse);
    PBar->setValue(0);
    PBar->show();
    BT_OK->setEnabled(false);
    setzeStatus(QString::fromUtf8(varnok::StatusLesenBeginn));
    verarbeiteNachrichten();
    Sanduhr sanduhr;

    QString fehler;
    Fortschrittsanzeige anzeige(*this);
    try {
        varnok::liesZurueck(*geraet_->eeprom(), *Puffer_, anzeige);
    } catch (const std::exception& e) {
        fehler = QString::fromUtf8(e.what());
    }

    PBar->hide();
    if (fehler.isEmpty()) {
        // 1,261 lines of ÿ are no fault: the device holds no list yet.
        setzeStatus(varnok::istLeer(*Puffer_) ? QString::fromUtf8(varnok::AusgelesenLeer)
                                              : QStringLiteral("EEPROM ausgelesen"));
        zeigeListe(varnok::dekodiere(*Puffer_));
        listenKodierung_ = varnok::Kodierung::Ansi;
        Dateispeichernals->setEnabled(true);
    } else {
        // The list and the image stay as they were.
        setzeStatus(QStringLiteral("EEPROM nicht ausgelesen!"));
    }
    sanduhr.beende();
    BT_OK->setEnabled(true);
    MN_Datei->setEnabled(true);
    if (!fehler.isEmpty())
        zeigeFehler(fehler);
}

std::string TFrmMain::geraeteText() const
{
    return adapterwahl_ ? adapterwahl_->geraet() : std::string();
}
