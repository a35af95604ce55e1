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
    const int m = LB->count();
    // The backup reads the whole device first; then the writes, and the fast
    // transfer's verify, each by how long it takes.
    auto gewichte = schnell ? varnok::gewichteSchnell(varnok::letzteAdresse(m)) : varnok::gewichteUebertragen(m);
    fuehreBusbefehlAus(
        Befehl::Uebertragen, std::move(gewichte), QStringLiteral("EEPROM nicht beschrieben!"),
        [&](Fortschrittsanzeige& anzeige) {
            auto ablage = varnok::Sicherungsablage::standard(sicherungsuhr_);
            varnok::Sicherungsauftrag sicherung{ablage, geraeteText(), {}};
            varnok::Eeprom& eeprom = *geraet_->eeprom();
            if (!schnell) {
                varnok::uebertrageGesichert(eeprom, *Puffer_, m, anzeige, sicherung);
                return QString::fromUtf8(varnok::Beschrieben);
            }
            return QString::fromStdString(varnok::schnellErgebnisText(varnok::uebertrageSchnellGesichert(
                eeprom, *Puffer_, m, anzeige, varnok::Seitenwahl::Geaenderte, sicherung)));
        },
        BT_Move);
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
    setzeStatus(QString::fromUtf8(varnok::StatusLesenBeginn));
    // On a failure the list and the image stay as they were.
    const bool gelesen = fuehreBusbefehlAus(
        Befehl::Auslesen, {1}, QStringLiteral("EEPROM nicht ausgelesen!"), [&](Fortschrittsanzeige& anzeige) {
            varnok::liesZurueck(*geraet_->eeprom(), *Puffer_, anzeige);
            // 1,261 lines of ÿ are no fault: the device holds no list yet.
            return varnok::istLeer(*Puffer_) ? QString::fromUtf8(varnok::AusgelesenLeer)
                                             : QStringLiteral("EEPROM ausgelesen");
        });
    if (gelesen)
        zeigeGelesenesBild();
}

std::string TFrmMain::geraeteText() const
{
    return adapterwahl_ ? adapterwahl_->geraet() : std::string();
}
