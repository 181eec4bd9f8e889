#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::SpaceCleaningPaint {

namespace {

/// Lays the text out at `width`; answers the lines' texts (the last one truncated when the limit cuts it).
std::vector<QString> lines(const QString &text, const QFont &font, double width, int maximumLines, bool elideMiddle)
{
    std::vector<QString> result;
    if (text.isEmpty() || width <= 0)
        return result;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (maximumLines > 0 && int(result.size()) == maximumLines - 1) {
            const QString rest = text.mid(line.textStart());
            result.push_back(
                QFontMetricsF(font).elidedText(rest, elideMiddle ? Qt::ElideMiddle : Qt::ElideRight, width));
            break;
        }
        result.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return result;
}

} // namespace

QFont font(double size, QFont::Weight weight, bool monospacedDigits)
{
    // Qt 6.4 has no font-feature switch; the interface font's digits already share one width, so the flag only
    // records the intent for counters that change while shown.
    (void)monospacedDigits;
    return WorkbenchFonts::pixelFont(size, weight);
}

QColor withOpacity(QColor colour, double opacity)
{
    if (!std::isfinite(opacity))
        opacity = 0;
    colour.setAlphaF(std::clamp(colour.alphaF() * opacity, 0.0, 1.0));
    return colour;
}

double line(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
            Qt::Alignment alignment, Qt::TextElideMode elide)
{
    painter.setPen(colour);
    return WorkbenchKeptLineCache::shared().draw(painter, rect, int(alignment) | Qt::TextSingleLine, text, font,
                                                 WorkbenchKeptLineCache::Elision::always, elide);
}

double wrapped(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
               int maximumLines, double lineSpacing, bool elideMiddle)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    double y = rect.top();
    const std::vector<QString> shown = lines(text, font, rect.width(), maximumLines, elideMiddle);
    for (std::size_t index = 0; index < shown.size(); ++index) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown[index]);
        y += metrics.height() + (index + 1 < shown.size() ? lineSpacing : 0);
    }
    return y - rect.top();
}

double wrappedHeight(const QString &text, const QFont &font, double width, int maximumLines, double lineSpacing)
{
    const std::size_t count = lines(text, font, width, maximumLines, false).size();
    if (count == 0)
        return 0;
    return double(count) * QFontMetricsF(font).height() + double(count - 1) * lineSpacing;
}

void roundedFill(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

void roundedStroke(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double width)
{
    QPainterPath path;
    const QRectF inside = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    path.addRoundedRect(inside, radius, radius);
    painter.save();
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void symbol(QPainter &painter, const QPointF &centre, double size, const QString &name, const QColor &colour)
{
    WorkbenchSymbol::paint(painter, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), name, colour);
}

} // namespace QuorvelDarireri::SpaceCleaningPaint
