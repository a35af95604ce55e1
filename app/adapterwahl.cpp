#include "adapterwahl.h"

#include <QFile>

namespace {
const QString Schluessel = QStringLiteral("Adapter/Geraet");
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

void Adapterwahl::uebernimm(Geraetewahl::Ergebnis start)
{
    geraet_ = std::move(start.geraet);
    text_ = start.text;
    fehler_ = start.fehler;
}

varnok::Suchergebnis Adapterwahl::suche()
{
    varnok::Suche suche{zugang_, QFile::encodeName(simDatei_).toStdString()};
    return varnok::findeAdapter(suche);
}

QString Adapterwahl::waehle(const std::string& text)
{
    if (geraet_ && text == text_)
        return {};
    const std::string vorher = geraet_ ? text_ : std::string();
    // The device in use lets go first: the same board or file can't be opened twice.
    schliesseSpur();
    geraet_.reset();
    auto neu = Geraetewahl::oeffne(text, {}, uhr_, zugang_);
    if (neu.geraet) {
        einstellungen_.setValue(Schluessel, QString::fromStdString(neu.text));
        einstellungen_.sync();
        uebernimm(std::move(neu));
        return {};
    }
    const QString grund = neu.fehler;
    if (vorher.empty())
        uebernimm(std::move(neu));
    else
        uebernimm(Geraetewahl::oeffne(vorher, {}, uhr_, zugang_));
    return grund;
}

void Adapterwahl::schliesseSpur()
{
    if (!geraet_)
        return;
    try {
        geraet_->schliesseSpur();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}
