#include "fenster/statuszeile.h"

#include <QPainter>

namespace {

// Room left and right of the text.
constexpr int Rand = 2;

}  // namespace

Statuszeile::Statuszeile(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void Statuszeile::setText(const QString& text)
{
    zeige(text, false);
}

void Statuszeile::setzeDateiname(const QString& name)
{
    zeige(name, true);
}

void Statuszeile::zeige(const QString& text, bool dateiname)
{
    if (text == text_ && dateiname == dateiname_)
        return;
    text_ = text;
    dateiname_ = dateiname;
    passeTooltipAn();
    update();
}

QString Statuszeile::angezeigterText() const
{
    // Cut from a progress text, a word would change what it says.
    return fontMetrics().elidedText(text_, dateiname_ ? Qt::ElideMiddle : Qt::ElideNone, width() - 2 * Rand);
}

void Statuszeile::passeTooltipAn()
{
    setToolTip(angezeigterText() == text_ ? QString() : text_);
}

QSize Statuszeile::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_) + 2 * Rand, fontMetrics().height()};
}

QSize Statuszeile::minimumSizeHint() const
{
    // A long text never widens the window.
    return {0, fontMetrics().height()};
}

void Statuszeile::resizeEvent(QResizeEvent* ereignis)
{
    QWidget::resizeEvent(ereignis);
    passeTooltipAn();
}

void Statuszeile::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.drawText(rect().adjusted(Rand, 0, -Rand, 0), Qt::AlignLeft | Qt::AlignVCenter, angezeigterText());
}
