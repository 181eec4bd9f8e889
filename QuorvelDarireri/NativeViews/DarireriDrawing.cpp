#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include "QuorvelDarireri/DesignKit/InterfaceThread.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <algorithm>

namespace QuorvelDarireri {

QFont darireriFont(qreal sizePoints, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Launcher measures are device-independent pixels; Qt's point sizes assume 96 logical dots per inch.
    font.setPointSizeF(sizePoints * 0.75);
    font.setWeight(weight);
    return font;
}

namespace {

/// The line `drawText` draws: the text cut with an ellipsis to `width` in `font`. Every repaint of a launcher cell
/// asks for the same few names at the same widths, and laying a name out to measure it cost as much as drawing it;
/// the answers are kept per text, font and width (a new font or width is simply another key), a bounded number.
QString elidedLine(const QString &text, const QFont &font, qreal width)
{
    constexpr qsizetype kKeptLines = 4096;
    thread_local QHash<QString, QString> lines;
    QString key = font.key();
    key += QChar(0x1f);
    key += QString::number(width, 'g', 17);
    key += QChar(0x1f);
    key += text;
    if (const auto found = lines.constFind(key); found != lines.constEnd())
        return found.value();
    if (lines.size() >= kKeptLines)
        lines.clear();
    const QString line = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    lines.insert(key, line);
    return line;
}

} // namespace

void drawText(QPainter &painter, const QString &text, const QRectF &rect, const QColor &color, Qt::Alignment alignment,
              qreal sizePoints, QFont::Weight weight)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const QFont font = darireriFont(sizePoints, weight);
    const int flags = int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine);
    painter.save();
    painter.setPen(color);
    if (onInterfaceThread()) {
        // A keystroke repaints every tile of the results: their names are drawn from kept layouts instead of being
        // shaped again at every paint.
        WorkbenchKeptLineCache::shared().draw(painter, rect, flags, text, font, WorkbenchKeptLineCache::Elision::always,
                                              Qt::ElideRight);
    } else {
        painter.setFont(font);
        painter.drawText(rect, flags, elidedLine(text, font, rect.width()));
    }
    painter.restore();
}

qreal textLineHeight(qreal sizePoints, QFont::Weight weight)
{
    return QFontMetricsF(darireriFont(sizePoints, weight)).height();
}

MagnifierFigure magnifierFigure(const QRectF &rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    const qreal u = side * 0.0625;
    const qreal sx = rect.center().x() - side * 0.5;
    const qreal sy = rect.center().y() - side * 0.5;
    MagnifierFigure figure;
    figure.lens = QRectF(sx + 1.25 * u, sy + 1.25 * u, 10.5 * u, 10.5 * u);
    figure.handleStart = QPointF(sx + 10.1 * u, sy + 10.1 * u);
    figure.handleEnd = QPointF(sx + 14.75 * u, sy + 14.75 * u);
    figure.lineWidth = 1.65 * u;
    return figure;
}

void drawSymbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color)
{
    if (rect.isEmpty())
        return;
    if (name == QLatin1String("magnifyingglass")) {
        const MagnifierFigure figure = magnifierFigure(rect);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, figure.lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(figure.lens);
        painter.setPen(QPen(color, figure.lineWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(figure.handleStart, figure.handleEnd);
        painter.restore();
        return;
    }
    WorkbenchSymbol::paint(painter, rect, name, color);
}

} // namespace QuorvelDarireri
