/*
 * Builds the help texts for --device, --trace and --takt from the table of device kinds, and opens
 * the device that the command line or a remembered choice names. The parser overload picks the
 * text (--device as bytes, else ohneAngabe over what an adapter search finds), refuses a trace
 * name that is not UTF-8, then hands over to the static overload. That one parses the text, checks
 * the trace against the command's other files before anything is created, and puts each failure it
 * catches into Ergebnis::fehler instead of throwing.
 */
#include "geraetewahl/geraetewahl.h"

#include <QDir>
#include <QFile>

#include "datei/dateiname.h"
#include "fehler/fehler.h"
#include "datei/gleichedatei.h"
#include "spur/vcdspur.h"

namespace {

// As --device writes the kind: "sim:", "none", "ch341".
QString artText(const varnok::Geraeteart& art)
{
    // Only a kind whose rest is Noetig gets the colon, so the help shows "sim:" but a bare "ch341"
    // or "none".
    return QLatin1String(art.name) + (art.rest == varnok::Geraeteart::Rest::Noetig ? QStringLiteral(":") : QString());
}

QString aufzaehlung(const QStringList& teile)
{
    // Joins German-style: {"a", "b", "c"} gives "a, b und c", {"a"} gives "a", and an empty list
    // gives "".
    return teile.size() < 2 ? teile.join(QString())
                            : teile.mid(0, teile.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
                                  teile.constLast();
}

}  // namespace

QString Geraetewahl::spurHilfe()
{
    QStringList mit;
    QStringList pakete;
    QStringList ohne;
    for (const varnok::Geraeteart& art : varnok::geraetearten())
        (art.hatLeitungen() ? mit : art.paketSpur ? pakete : ohne) << artText(art);
    return QStringLiteral("Zeichnet SCL und SDA als VCD-Datei auf (für PulseView oder GTKWave); nur bei %1, deren "
                          "Leitungen Varnok selbst bedient. Bei %2 schreibt es stattdessen jede USB-Übertragung als "
                          "Textzeile mit (Zeit, Richtung, Bytes, Ergebnis), für die Fehlersuche an einem echten "
                          "Adapter. %3 lehnen es ab: dort treibt der Adapter den Bus selbst.")
        .arg(aufzaehlung(mit), aufzaehlung(pakete), aufzaehlung(ohne));
}

QString Geraetewahl::geraetHilfe()
{
    QStringList einzeln;
    for (const varnok::Geraeteart& art : varnok::geraetearten())
        if (art.einzelnSelbst)
            einzeln << QString::fromUtf8(art.einzelnSelbst);
    // Stays empty when no kind has einzelnSelbst, so the sentence goes straight on to the default
    // device.
    const QString ohne = einzeln.isEmpty()
                             ? QString()
                             : QStringLiteral("ein einzelner eingesteckter %1, sonst ")
                                   .arg(einzeln.join(QStringLiteral(" oder ")));
    return QStringLiteral("Das Gerät: %1. Ohne --device: %2%3; das Fenster nimmt zuerst den zuletzt im Menü Adapter "
                          "gewählten.")
        .arg(QString::fromStdString(varnok::geraeteartenListe()), ohne,
             QString::fromStdString(varnok::standardGeraet()));
}

QString Geraetewahl::taktHilfe()
{
    QStringList bit;
    for (const auto& t : varnok::bitTakte())
        bit << QString::fromLatin1(t.name);
    QString text = QStringLiteral("Der Bustakt: %1 an Adaptern, deren Leitungen Varnok selbst bedient, mit den "
                                  "Zeiten, die der I2C-Bus dafür vorschreibt (Vorgabe: %2)")
                       .arg(bit.join(QStringLiteral(", ")), QLatin1String(varnok::standardTakt().name));
    for (const varnok::Geraeteart& art : varnok::geraetearten()) {
        // A kind with clocks of its own lists them, its space-separated table entry shown with
        // commas; a kind without lines and without them gets a note that the system sets the
        // clock.
        if (art.takte)
            text += QStringLiteral("; %1 bei %2").arg(QString::fromLatin1(art.takte).replace(' ', QStringLiteral(", ")),
                                                    QLatin1String(art.name));
        else if (!art.hatLeitungen())
            text += QStringLiteral("; nicht bei %1:, dort legt das System den Takt fest").arg(QLatin1String(art.name));
    }
    return text + QStringLiteral(". Ist das EEPROM zu langsam dafür, antwortet es nicht. 1m nur mit einem EEPROM "
                                 "für 1 MHz (24FC256, AT24C256C): ein 24LC256 ist für 400 kHz gebaut, seine Daten "
                                 "können zu spät kommen; der ft232h liest darum bei 1m zweimal und vergleicht.");
}

void Geraetewahl::fuegeHinzu(QCommandLineParser& parser) const
{
    parser.addOption(device_);
    parser.addOption(trace_);
    parser.addOption(takt_);
}

QString Geraetewahl::spurKollision(const QString& spur, const varnok::Geraeteangabe& angabe,
                                   const QStringList& andereDateien)
{
    // The kind's own files (a simulator's, say) count too, converted from their byte names.
    QStringList dateien = andereDateien;
    if (angabe.art->dateien)
        for (const auto& datei : angabe.art->dateien(angabe.rest))
            dateien << varnok::nameAlsText(QByteArray::fromStdString(datei));
    // gleicheDatei compares the files, so two names for the same file collide; empty names are
    // skipped.
    for (const auto& datei : dateien)
        if (!datei.isEmpty() && varnok::gleicheDatei(spur, datei))
            return QStringLiteral("Die Bus-Aufzeichnung (--trace) %1 ist dieselbe Datei wie %2 und würde sie "
                                  "überschreiben. Bitte für --trace eine eigene Datei nennen.")
                .arg(spur, datei);
    return {};
}

std::string Geraetewahl::ohneAngabe(const std::vector<varnok::Fund>& funde, const std::string& gemerkt)
{
    bool gemerktGueltig = false;
    bool gemerktDa = false;
    // An unparsable remembered text (such as "") leaves both flags false, so it is never returned;
    // for "sim:x", which needs no hardware, gemerktDa is already true and the search results do
    // not matter.
    try {
        // A simulator needs nothing outside the program: it is always there.
        gemerktDa = !varnok::Geraeteangabe::lies(gemerkt).art->echteHardware;
        gemerktGueltig = true;
    } catch (const varnok::GeraeteFehler&) {
        // Nothing remembered, or something this version does not know.
    }
    std::vector<std::string> einzeln;
    for (const auto& fund : funde) {
        gemerktDa = gemerktDa || (gemerktGueltig && fund.geraet == gemerkt);
        // Any kind that lists this fund's device is parsed here without a catch.
        if (varnok::Geraeteangabe::lies(fund.geraet).art->einzelnSelbst)
            einzeln.push_back(fund.geraet);
    }
    if (gemerktDa)
        return gemerkt;
    // Two such boards make the choice ambiguous, so neither is taken and the remembered one or the
    // default follows.
    if (einzeln.size() == 1)
        return einzeln.front();
    return gemerktGueltig ? gemerkt : varnok::standardGeraet();
}

QString Geraetewahl::standardSimDatei()
{
    return QDir::homePath() + QStringLiteral("/varnok-eeprom.bin");
}

Geraetewahl::Ergebnis Geraetewahl::oeffne(const QCommandLineParser& parser, const UhrFabrik& uhr,
                                          const varnok::Hardwarezugang& zugang, const std::string& gemerkt,
                                          const QStringList& andereDateien) const
{
    // The search runs only without --device; it offers the simulator on the default file among the
    // finds.
    const bool angegeben = parser.isSet(device_);
    // As bytes: a device node's name need not be UTF-8.
    std::string text = varnok::nameAlsBytes(parser.value(device_));
    if (!angegeben) {
        varnok::Suche suche{zugang, QFile::encodeName(standardSimDatei()).toStdString()};
        text = ohneAngabe(varnok::findeAdapter(suche).funde, gemerkt);
    }
    const QString spur = parser.value(trace_);
    // Checked before opening anything; `text` is still set so the caller can say what was tried.
    if (!varnok::istUtf8Name(spur)) {
        // Qt writes the trace, and Qt's names are UTF-8: it would land under another name.
        Ergebnis ergebnis;
        ergebnis.text = text;
        ergebnis.fehler = QStringLiteral("Der Name der Bus-Aufzeichnung (--trace) ist kein UTF-8; bitte einen "
                                         "Namen in UTF-8 wählen.");
        return ergebnis;
    }
    // Kept as the user wrote it; none when --takt is absent, which leaves the clock to
    // Geraet::oeffne's default.
    const auto takt = parser.isSet(takt_) ? std::optional(parser.value(takt_).toStdString()) : std::nullopt;
    return oeffne(text, {spur, takt}, uhr, zugang, andereDateien);
}

Geraetewahl::Ergebnis Geraetewahl::oeffne(const std::string& text, const varnok::Geraet::Wunsch& wunsch,
                                          const UhrFabrik& uhr, const varnok::Hardwarezugang& zugang,
                                          const QStringList& andereDateien)
{
    Ergebnis ergebnis;
    // Set to the raw text first, so a text that does not parse is still reported as given.
    ergebnis.text = text;
    varnok::Geraeteangabe angabe;
    try {
        angabe = varnok::Geraeteangabe::lies(text);
    } catch (const varnok::GeraeteFehler& e) {
        ergebnis.fehler = QString::fromUtf8(e.what());
        return ergebnis;
    }
    // After parsing, the text is replaced by the parsed form that angabe.text() writes.
    ergebnis.text = angabe.text();
    // Checked before anything is opened: the trace is created first thing.
    if (!wunsch.spurDatei.isEmpty()) {
        ergebnis.fehler = spurKollision(wunsch.spurDatei, angabe, andereDateien);
        if (!ergebnis.fehler.isEmpty())
            return ergebnis;
    }
    try {
        // The factory is called once for each opening, so each device gets a clock of its own,
        // owned by the Geraet.
        ergebnis.geraet = varnok::Geraet::oeffne(angabe, wunsch, uhr(), zugang);
    } catch (const std::exception& e) {
        // Missing or busy hardware, a simulator or trace file that can't be used.
        ergebnis.fehler = QString::fromUtf8(e.what());
    }
    // Exactly one of geraet and fehler is set whenever the open was attempted; a parse or
    // collision failure returns earlier with fehler only.
    return ergebnis;
}
