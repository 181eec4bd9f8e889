/*
 * Lays out and draws an optional symbol followed by one line of text. Measuring and painting take
 * the symbol's side and gap from the same two helpers, so both must be given the same font for the
 * widths to agree. Painting elides the text first, aligns symbol, gap and remaining text as one
 * block, then draws them.
 */
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::WBButtonStyleLabel {

namespace {

double symbolSide(const QFont &font)
{
    // pixelSize() is -1 for a font set in points; the font's height stands in then.
    return double(font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height());
}

double symbolGap(const QFont &font)
{
    // Whole pixels: a 12 pixel font gives 4.2, rounded to 4.
    return std::round(symbolSide(font) * 0.35);
}

} // namespace

// The lower bound of 1 is there because Qt refuses a pixel size of 0 or less.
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
    // Measured after eliding, so the visible text is what gets centred: side 12, gap 4 and text 40
    // make 56, which starts 22 into a rect 100 wide. The cap keeps `left` from falling before the
    // rect when the symbol alone is wider.
    const double width = std::min(rect.width(), side + gap + (text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text)));
    double left = rect.left();
    if (alignment & Qt::AlignHCenter)
        left = rect.center().x() - width / 2;
    else if (alignment & Qt::AlignRight)
        left = rect.right() - width;
    if (!label.symbol.isEmpty())
        WorkbenchSymbol::paint(painter, QRectF(left, rect.center().y() - side / 2, side, side), label.symbol, color);
    if (!text.isEmpty()) {
        const QRectF textRect(left + side + gap, rect.top(), rect.right() - (left + side + gap), rect.height());
        const auto drawText = [&textRect, &text, &font, &color](QPainter &target) {
            target.setFont(font);
            target.setPen(color);
            target.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        };
        if (painter.opacity() < 1) {
            // A dimmed label's glyphs are not blitted whole: Qt blends them span by span and hands the spans to its
            // thread pool at every paint. The label comes from a layer painted once per text, font, colour and place.
            const double line = metrics.height();
            const QRectF bounds(textRect.left(), textRect.center().y() - line / 2, metrics.horizontalAdvance(text),
                                line);
            // United with a zero-width strip of the row's full height, so the layer covers the
            // whole row even where it is taller than the text line.
            PaintLayerCache::draw(painter, bounds.united(QRectF(textRect.topLeft(), QSizeF(0, textRect.height()))),
                                  QStringLiteral("label|") + text + QLatin1Char('|') + font.key() + QLatin1Char('|') +
                                      PaintLayerCache::colourKey(color) + QLatin1Char('|') +
                                      PaintLayerCache::rectKey(textRect),
                                  drawText);
        } else {
            // drawText leaves its font and pen on the painter it is given.
            painter.save();
            drawText(painter);
            painter.restore();
        }
    }
}

} // namespace QuorvelDarireri::WBButtonStyleLabel
