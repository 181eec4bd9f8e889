#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"

#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::WBButtonStyleLabel {

namespace {

double symbolSide(const QFont &font)
{
    return double(font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height());
}

double symbolGap(const QFont &font)
{
    return std::round(symbolSide(font) * 0.35);
}

} // namespace

QFont font(QFont base, double pixelSize, QFont::Weight weight)
{
    // Pixel sizes are whole numbers in Qt; 13.75 renders as 14.
    base.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    base.setWeight(weight);
    return base;
}

double contentWidth(const WBButtonLabel &label, const QFont &font)
{
    const QFontMetricsF metrics(font);
    double width = label.text.isEmpty() ? 0.0 : metrics.horizontalAdvance(label.text);
    if (!label.symbol.isEmpty())
        width += symbolSide(font) + (label.text.isEmpty() ? 0.0 : symbolGap(font));
    return width;
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label, const QFont &font, const QColor &color,
           Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const double side = label.symbol.isEmpty() ? 0.0 : symbolSide(font);
    const double gap = label.symbol.isEmpty() || label.text.isEmpty() ? 0.0 : symbolGap(font);
    const double available = std::max(0.0, rect.width() - side - gap);
    const QString text = metrics.elidedText(label.text, Qt::ElideRight, available);
    const double width = std::min(rect.width(), side + gap + (text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text)));
    double left = rect.left();
    if (alignment & Qt::AlignHCenter)
        left = rect.center().x() - width / 2;
    else if (alignment & Qt::AlignRight)
        left = rect.right() - width;
    if (!label.symbol.isEmpty())
        WorkbenchSymbol::paint(painter, QRectF(left, rect.center().y() - side / 2, side, side), label.symbol, color);
    if (!text.isEmpty()) {
        painter.save();
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(left + side + gap, rect.top(), rect.right() - (left + side + gap), rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
}

} // namespace QuorvelDarireri::WBButtonStyleLabel
