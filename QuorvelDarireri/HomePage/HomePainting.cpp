/*
 * Draws the small pieces the home cards share: single lines, figures with a unit, status pills and
 * symbols. The text steps that return a width or rectangle let a card place the next piece beside
 * them. They set the painter's pen, and some its font, without restoring them, so a caller must
 * set its own before drawing further.
 */
#include "QuorvelDarireri/HomePage/HomePainting.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri::HomePainting {

qreal text(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
           Qt::Alignment alignment)
{
    // The draw call below is given no colour, so it has to be set on the pen first.
    painter.setPen(colour);
    // Most lines fit: they are measured once and never elided.
    return WorkbenchKeptLineCache::shared().draw(painter, rect, int(alignment), text, font,
                                                 WorkbenchKeptLineCache::Elision::whenWider);
}

qreal textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// For "  12.3 MB/s" two leading spaces are skipped and the split falls at index 4 of the rest,
// giving "12.3" and "MB/s". Later spaces stay in the unit: "12 GB free" gives "12" and "GB free".
// A unit made only of blanks is dropped.
std::pair<QString, QString> splitValue(const QString &value)
{
    const qsizetype start = [&value] {
        qsizetype index = 0;
        while (index < value.size() && value.at(index) == QLatin1Char(' '))
            ++index;
        return index;
    }();
    const QString rest = value.mid(start);
    if (rest.isEmpty())
        return {QStringLiteral("—"), QString()};
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {rest, QString()};
    const QString unit = rest.mid(space + 1);
    return {rest.left(space), unit.trimmed().isEmpty() ? QString() : unit};
}

qreal value(QPainter &painter, QPointF baselineStart, const QString &value, qreal size, const QColor &ink,
            const ThemePalette &palette)
{
    const auto [number, unit] = splitValue(value);
    const QFont numberFont = homeFont(size);
    painter.setFont(numberFont);
    painter.setPen(ink);
    painter.drawText(baselineStart, number);
    // Measured with the number's font, since the unit starts 3 after this width on the same
    // baseline. A number 40 wide and a unit 20 wide return 63.
    qreal width = textWidth(number, numberFont);
    if (!unit.isEmpty()) {
        const QFont unitFont = homeFont(11);
        painter.setFont(unitFont);
        painter.setPen(palette.text());
        painter.drawText(QPointF(baselineStart.x() + width + 3, baselineStart.y()), unit);
        width += 3 + textWidth(unit, unitFont);
    }
    return width;
}

QRectF status(QPainter &painter, qreal trailing, qreal centreY, const QString &title, const QColor &colour)
{
    const QFont font = homeFont(11);
    // The pill leaves 7 on each side of the title and grows leftwards from its trailing edge: a
    // title 36 wide ending at 200 gives a pill 50 wide starting at 150.
    const qreal width = textWidth(title, font) + 14;
    const qreal height = QFontMetricsF(font).height() + 4;
    const QRectF pill(trailing - width, centreY - height / 2, width, height);
    QPainterPath shape;
    shape.addRoundedRect(pill, 5, 5);
    painter.fillPath(shape, withAlpha(colour, 0.1));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(pill, Qt::AlignCenter, title);
    return pill;
}

void symbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &colour)
{
    if (WorkbenchSymbol::isKnown(name))
        WorkbenchSymbol::paint(painter, rect, name, colour);
}

QColor withAlpha(QColor colour, qreal alpha)
{
    // Scales the colour's existing alpha and does not replace it: 0.5 scaled by 0.1 gives 0.05.
    // The colour is passed by value, so the caller's own is unchanged.
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

} // namespace QuorvelDarireri::HomePainting
