#include "adapterwahl.h"

#include <QFile>

#include "adapter/geraetefehler.h"
#include "image/gleichedatei.h"

namespace {

const QString Schluessel = QStringLiteral("Adapter/Geraet");
// Named after the one kind that has it so far: settings of earlier versions keep their meaning.
const QString KennungSchluessel = QStringLiteral("Adapter/I2cName");

// The window has no --device; its menu is the way to another device.
QString imFenster(QString fehler)
{
    return fehler.replace(QString::fromUtf8(varnok::AnderesGeraetNennen),
                          QStringLiteral("im Menü „Adapter“ einen anderen wählen"));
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

void Adapterwahl::starte(const Geraetewahl& optionen, const QCommandLineParser& parser)
{
    // A remembered name may now mean another device (a kernel I2C adapter's
    // bus number, on whose bus an EEPROM of the computer itself may sit).
    const QString anders = parser.isSet(QStringLiteral("device")) ? QString() : gemerktesGeraetAnders();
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
    fehler_ = imFenster(start.fehler);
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
        grund = imFenster(neu.fehler);
        if (!vorher.empty() && text != vorher)
            neu = Geraetewahl::oeffne(vorher, wie, uhr_, zugang_);
    }
    if (neu.geraet && neu.text == vorher)
        neu.geraet->nimmSpur(std::move(spur), spurDatei);
    uebernimm(std::move(neu));
    // Else the trace ends here.
    return {geoeffnet, absaetze(grund, spur ? fehlerVon([&spur] { spur->schliesse(); }) : QString())};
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
