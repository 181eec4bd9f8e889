#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include "QuorvelDarireri/DesignKit/InterfaceThread.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::SpaceCleaningPaint {

namespace {

/// A wrapped text's lines at one width: each line's text (the last one truncated when the limit cuts it) and
/// whether it fits the width as `QFontMetricsF` measures it.
struct WrappedLines
{
    std::vector<QString> texts;
    std::vector<bool> fits;
};

/// Lays the text out at `width`.
WrappedLines layOut(const QString &text, const QFont &font, double width, int maximumLines, bool elideMiddle)
{
    WrappedLines result;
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
        if (maximumLines > 0 && int(result.texts.size()) == maximumLines - 1) {
            const QString rest = text.mid(line.textStart());
            result.texts.push_back(
                QFontMetricsF(font).elidedText(rest, elideMiddle ? Qt::ElideMiddle : Qt::ElideRight, width));
            break;
        }
        result.texts.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    for (const QString &shown : result.texts)
        result.fits.push_back(metrics.horizontalAdvance(shown) <= width);
    return result;
}

/// The lines of the texts painted lately, kept for the interface thread: a page's tiles and notes wrap the same
/// texts at the same widths on every frame, and laying each out again was a twentieth of the frame.
class KeptWrappedLines
{
public:
    static constexpr int kCapacity = 256;

    const WrappedLines &lines(const QString &text, const QFont &font, double width, int maximumLines, bool elideMiddle)
    {
        QString key = text;
        key += QChar(0x1f) + font.key() + QChar(0x1f) + QString::number(width, 'g', 17) + QChar(0x1f) +
               QString::number(maximumLines) + QChar(0x1f) + QString::number(int(elideMiddle));
        auto found = m_kept.find(key);
        if (found == m_kept.end()) {
            if (m_kept.size() >= kCapacity) {
                auto oldest = std::min_element(m_kept.begin(), m_kept.end(),
                                               [](const Kept &a, const Kept &b) { return a.lastUse < b.lastUse; });
                m_kept.erase(oldest);
            }
            found = m_kept.insert(key, Kept{layOut(text, font, width, maximumLines, elideMiddle), 0});
        }
        found->lastUse = ++m_uses;
        return found->lines;
    }

private:
    struct Kept
    {
        WrappedLines lines;
        quint64 lastUse = 0;
    };
    QHash<QString, Kept> m_kept;
    quint64 m_uses = 0;
};

/// The lines of `text` at `width`: kept on the interface thread, laid out afresh elsewhere (into `scratch`).
const WrappedLines &linesOf(const QString &text, const QFont &font, double width, int maximumLines, bool elideMiddle,
                            WrappedLines &scratch)
{
    if (!onInterfaceThread()) {
        scratch = layOut(text, font, width, maximumLines, elideMiddle);
        return scratch;
    }
    static KeptWrappedLines kept;
    return kept.lines(text, font, width, maximumLines, elideMiddle);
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
    WrappedLines scratch;
    const WrappedLines &shown = linesOf(text, font, rect.width(), maximumLines, elideMiddle, scratch);
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    for (std::size_t index = 0; index < shown.texts.size(); ++index) {
        const QRectF lineRect(rect.left(), y, rect.width(), metrics.height());
        // A line that fits is drawn from its kept layout; one wider than the width (trailing spaces) as it is,
        // never elided.
        if (shown.fits[index])
            WorkbenchKeptLineCache::shared().draw(painter, lineRect, flags, shown.texts[index], font,
                                                  WorkbenchKeptLineCache::Elision::whenWider);
        else
            painter.drawText(lineRect, flags, shown.texts[index]);
        y += metrics.height() + (index + 1 < shown.texts.size() ? lineSpacing : 0);
    }
    return y - rect.top();
}

double wrappedHeight(const QString &text, const QFont &font, double width, int maximumLines, double lineSpacing)
{
    WrappedLines scratch;
    const std::size_t count = linesOf(text, font, width, maximumLines, false, scratch).texts.size();
    if (count == 0)
        return 0;
    return double(count) * QFontMetricsF(font).height() + double(count - 1) * lineSpacing;
}

void roundedFill(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    const auto fill = [&rect, radius, &colour](QPainter &target) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        target.fillPath(path, colour);
    };
    // Qt hands the fill of a tile or a card to its thread pool at every paint and waits for it.
    PaintLayerCache::drawFill(painter, rect, QStringLiteral("cleaning-fill|") + QString::number(radius, 'g', 17),
                              colour, fill);
}

void roundedStroke(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double width)
{
    const QPen pen(colour, width);
    const auto stroke = [&rect, radius, &pen, width](QPainter &target) {
        QPainterPath path;
        const QRectF inside = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        path.addRoundedRect(inside, radius, radius);
        target.setPen(pen);
        target.setBrush(Qt::NoBrush);
        target.drawPath(path);
    };
    // A translucent rim, as a translucent fill, comes from a layer; a thin or opaque one is drawn directly.
    if (colour.alpha() < 255 && PaintLayerCache::layersStroke(painter, pen)) {
        PaintLayerCache::draw(painter, rect,
                              QStringLiteral("cleaning-rim|") + PaintLayerCache::rectKey(rect) + QLatin1Char('|') +
                                  QString::number(radius, 'g', 17) + QLatin1Char('|') +
                                  QString::number(width, 'g', 17) + QLatin1Char('|') +
                                  PaintLayerCache::colourKey(colour),
                              stroke);
        return;
    }
    painter.save();
    stroke(painter);
    painter.restore();
}

void symbol(QPainter &painter, const QPointF &centre, double size, const QString &name, const QColor &colour)
{
    WorkbenchSymbol::paint(painter, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), name, colour);
}

} // namespace QuorvelDarireri::SpaceCleaningPaint
