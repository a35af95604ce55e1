#include "geraetewahl/adapterwahl.h"

#include <QFile>
#include <algorithm>

#include "adapter/geraetefehler.h"
#include "fehler/fehler.h"
#include "datei/gleichedatei.h"

namespace {

const QString Schluessel = QStringLiteral("Adapter/Geraet");
// Named after the first kind that had it (the kernel I2C adapter): settings of earlier versions keep their meaning.
const QString KennungSchluessel = QStringLiteral("Adapter/I2cName");

const QString ImMenue = QStringLiteral("im Menü „Adapter“ einen anderen wählen");

const QString KeinerGewaehlt = QStringLiteral("Kein Adapter gewählt. Bitte im Menü „Adapter“ einen wählen.");

// What the kind of `text` is, as short as a finder says it; "" for a text
// that does not parse.
std::string kurzbeschreibung(const std::string& text)
{
    try {
        const std::string ganz = varnok::Geraeteangabe::lies(text).art->beschreibung;
        return ganz.substr(0, ganz.find_first_of(",;"));
    } catch (const varnok::GeraeteFehler&) {
        return {};
    }
}

// A kind whose number may be left out (--device ft232h) opens the first of
// its boards the search finds: that entry stands for it.
std::string alsFund(const std::string& text, const std::vector<varnok::Fund>& funde)
{
    try {
        const auto angabe = varnok::Geraeteangabe::lies(text);
        if (angabe.art->rest != varnok::Geraeteart::Rest::Freiwillig || !angabe.rest.empty())
            return text;
    } catch (const varnok::GeraeteFehler&) {
        return text;
    }
    const std::string vorsilbe = text + ":";
    for (const auto& fund : funde)
        if (fund.geraet.compare(0, vorsilbe.size(), vorsilbe) == 0)
            return fund.geraet;
    return text;
}

bool brauchtNichtsAusserhalb(const std::string& text)
{
    try {
        return !varnok::Geraeteangabe::lies(text).art->echteHardware;
    } catch (const varnok::GeraeteFehler&) {
        return false;
    }
}

// The window has no --device; its menu is the way to another device, and
// every failure to open one ends saying so. A text that does not parse is
// no entry that can be chosen again.
QString imFenster(QString fehler, const std::string& geraet)
{
    if (fehler.isEmpty())
        return fehler;
    fehler.replace(QString::fromUtf8(varnok::AnderesGeraetNennen), ImMenue);
    if (fehler.contains(QStringLiteral("Menü „Adapter“")))
        return fehler;
    const bool waehlbar = !kurzbeschreibung(geraet).empty();
    const QString nochmal =
        waehlbar ? QStringLiteral(", oder diesen noch einmal, sobald die Ursache behoben ist") : QString();
    return fehler + QStringLiteral("\n\nIm Menü „Adapter“ einen anderen wählen%1. Listen lassen sich bis dahin "
                                   "laden und speichern.")
                        .arg(nochmal);
}

// Runs `schritt`; the message of what it threw, or "".
template <typename Schritt>
QString fehlerVon(Schritt schritt)
{
    try {
        schritt();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString absaetze(const QString& a, const QString& b)
{
    return a.isEmpty() || b.isEmpty() ? a + b : a + QStringLiteral("\n\n") + b;
}

}  // namespace

Adapterwahl::Adapterwahl(QSettings& einstellungen, const varnok::Hardwarezugang& zugang, Geraetewahl::UhrFabrik uhr,
                         QString simDatei)
    : einstellungen_(einstellungen), zugang_(zugang), uhr_(std::move(uhr)), simDatei_(std::move(simDatei))
{
}

std::string Adapterwahl::gemerkt() const
{
    return einstellungen_.value(Schluessel).toString().toStdString();
}

std::string Adapterwahl::kennung(const std::string& text) const
{
    try {
        const auto angabe = varnok::Geraeteangabe::lies(text);
        return angabe.art->kennung ? angabe.art->kennung(zugang_, angabe.rest) : std::string();
    } catch (const varnok::GeraeteFehler&) {
        return {};
    }
}

QString Adapterwahl::gemerktesGeraetAnders() const
{
    const std::string text = gemerkt();
    const QString jetzt = QString::fromStdString(kennung(text));
    const QString damals = einstellungen_.value(KennungSchluessel).toString();
    // Nothing remembered that can change under its name, or its node is gone (opening it says so).
    if (jetzt.isEmpty() || jetzt == damals)
        return {};
    QString grund = QString::fromUtf8(varnok::Geraeteangabe::lies(text).art->kennungAnders)
                        .arg(QString::fromStdString(text), jetzt);
    if (!damals.isEmpty())
        grund += QStringLiteral(", nicht mehr „%1“").arg(damals);
    return grund + QStringLiteral(". Bitte im Menü „Adapter“ den richtigen wählen.");
}

bool Adapterwahl::keinerGemerkt() const
{
    return einstellungen_.contains(Schluessel) && gemerkt().empty();
}

void Adapterwahl::starte(const Geraetewahl& optionen, const QCommandLineParser& parser)
{
    const bool angegeben = parser.isSet(QStringLiteral("device"));
    if (!angegeben && keinerGemerkt()) {
        uebernimm({nullptr, {}, {}});
        fehler_ = KeinerGewaehlt;
        keinerGewaehlt_ = true;
        return;
    }
    // A remembered name may now mean another device (a kernel I2C adapter's
    // bus number, on whose bus an EEPROM of the computer itself may sit).
    const QString anders = angegeben ? QString() : gemerktesGeraetAnders();
    if (!anders.isEmpty()) {
        uebernimm({nullptr, gemerkt(), anders});
        return;
    }
    uebernimm(optionen.oeffne(parser, uhr_, zugang_, gemerkt()));
}

void Adapterwahl::uebernimm(Geraetewahl::Ergebnis start)
{
    geraet_ = std::move(start.geraet);
    text_ = start.text;
    fehler_ = imFenster(start.fehler, start.text);
    keinerGewaehlt_ = false;
    if (geraet_)
        merkeFuerDieSitzung(text_);
}

void Adapterwahl::merkeFuerDieSitzung(const std::string& text)
{
    if (brauchtNichtsAusserhalb(text) && std::find(sitzung_.begin(), sitzung_.end(), text) == sitzung_.end())
        sitzung_.push_back(text);
}

Adapterwahl::Menue Adapterwahl::menue()
{
    auto ergebnis = suche();
    if (!ergebnis.hatHardware())
        ergebnis.hinweise.insert(ergebnis.hinweise.begin(), varnok::KeineHardware);
    std::vector<varnok::Fund>& funde = ergebnis.funde;
    const auto gefunden = [&funde](const std::string& text) {
        return std::any_of(funde.begin(), funde.end(), [&](const varnok::Fund& f) { return f.geraet == text; });
    };
    const std::string aktuell = alsFund(text_, funde);
    // A device given with --device that no search finds (ioport:, none), or a board gone.
    if (!aktuell.empty() && !gefunden(aktuell))
        funde.insert(funde.begin(), {aktuell, kurzbeschreibung(aktuell), true, {}});
    std::vector<std::string> dazu = sitzung_;
    dazu.push_back(gemerkt());
    for (const auto& text : dazu)
        if (brauchtNichtsAusserhalb(text) && !gefunden(text))
            funde.push_back({text, kurzbeschreibung(text), true, {}});

    Menue menue;
    menue.eintraege.push_back({{}, QStringLiteral("Kein Adapter (nur Listen bearbeiten)"), !geraet_, true, {}});
    for (const auto& fund : funde) {
        Eintrag eintrag{fund.geraet, QString::fromStdString(fund.geraet), false, true,
                        QString::fromStdString(fund.abhilfe)};
        if (!fund.beschreibung.empty())
            eintrag.text += QStringLiteral(" – ") + QString::fromStdString(fund.beschreibung);
        // A text that does not parse can't be chosen again.
        eintrag.waehlbar = !fund.beschreibung.empty();
        const bool fehlgeschlagen = !geraet_ && fund.geraet == aktuell;
        eintrag.inBenutzung = geraet_ && fund.geraet == aktuell;
        if (fehlgeschlagen) {
            // Chosen again once the cause is fixed.
            eintrag.text += QStringLiteral(" (nicht geöffnet)");
            eintrag.tipp = fehler_;
        } else if (!fund.nutzbar) {
            eintrag.text += QStringLiteral(" (nicht nutzbar)");
        }
        menue.eintraege.push_back(eintrag);
    }
    menue.hinweise = ergebnis.hinweise;
    return menue;
}

varnok::Suchergebnis Adapterwahl::suche()
{
    varnok::Suche suche{zugang_, QFile::encodeName(simDatei_).toStdString()};
    return varnok::findeAdapter(suche);
}

Adapterwahl::Wahl Adapterwahl::waehle(const std::string& text)
{
    const std::string vorher = geraet_ ? text_ : std::string();
    // The device in use is opened again as it was: its clock, and its trace
    // going on in the same file. Another device starts without either.
    varnok::Geraet::Wunsch wie = geraet_ ? geraet_->wunsch() : varnok::Geraet::Wunsch{};
    const QString spurDatei = wie.spurDatei;
    wie.spurDatei.clear();
    std::unique_ptr<varnok::VcdSpur> spur = geraet_ ? geraet_->gibSpurAb() : nullptr;
    // The device in use lets go first: the same board or file can't be opened twice.
    geraet_.reset();

    auto neu = Geraetewahl::oeffne(text, text == vorher ? wie : varnok::Geraet::Wunsch{}, uhr_, zugang_);
    const bool geoeffnet = neu.geraet != nullptr;
    QString grund;
    if (geoeffnet) {
        einstellungen_.setValue(Schluessel, QString::fromStdString(neu.text));
        einstellungen_.setValue(KennungSchluessel, QString::fromStdString(kennung(neu.text)));
        einstellungen_.sync();
    } else {
        grund = imFenster(neu.fehler, text);
        if (!vorher.empty() && text != vorher)
            neu = Geraetewahl::oeffne(vorher, wie, uhr_, zugang_);
    }
    if (neu.geraet && neu.text == vorher)
        neu.geraet->nimmSpur(std::move(spur), spurDatei);
    uebernimm(std::move(neu));
    // Else the trace ends here.
    return {geoeffnet, absaetze(grund, spur ? fehlerVon([&spur] { spur->schliesse(); }) : QString())};
}

QString Adapterwahl::gibFrei()
{
    const QString spurFehler = schliesseSpur();
    geraet_.reset();
    text_.clear();
    fehler_ = KeinerGewaehlt;
    keinerGewaehlt_ = true;
    // The next start opens nothing either, rather than failing on the last one.
    einstellungen_.setValue(Schluessel, QString());
    einstellungen_.remove(KennungSchluessel);
    einstellungen_.sync();
    return spurFehler;
}

void Adapterwahl::verliere(const QString& grund)
{
    const QString spurFehler = schliesseSpur();
    geraet_.reset();
    fehler_ = absaetze(grund, spurFehler);
}

QString Adapterwahl::spurDatei() const
{
    return geraet_ ? geraet_->wunsch().spurDatei : QString();
}

bool Adapterwahl::istSpur(const QString& datei) const
{
    const QString spur = spurDatei();
    return !spur.isEmpty() && varnok::gleicheDatei(spur, datei);
}

QString Adapterwahl::schliesseSpur()
{
    return geraet_ ? fehlerVon([this] { geraet_->schliesseSpur(); }) : QString();
}
