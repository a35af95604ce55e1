#include "statuszeile.h"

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
    if (text == text_)
        return;
    text_ = text;
    update();
}

QString Statuszeile::angezeigterText() const
{
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, width() - 2 * Rand);
}

QSize Statuszeile::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_) + 2 * Rand, fontMetrics().height()};
}

QSize Statuszeile::minimumSizeHint() const
{
    // A long text never widens the window; it is shortened instead.
    return {0, fontMetrics().height()};
}

void Statuszeile::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.drawText(rect().adjusted(Rand, 0, -Rand, 0), Qt::AlignLeft | Qt::AlignVCenter, angezeigterText());
}
