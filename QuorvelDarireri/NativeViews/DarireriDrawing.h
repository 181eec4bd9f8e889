#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace QuorvelDarireri {

/// The interface font at a size in points (device-independent pixels, as every launcher measure) and a weight.
QFont darireriFont(qreal sizePoints, QFont::Weight weight = QFont::Normal);

/// Draws one line of text into `rect`: the interface font of `sizePoints` and `weight` in `color`, aligned
/// horizontally by `alignment` (left, centre or right), its line starting at the rectangle's top, cut with an
/// ellipsis at the tail when it does not fit. Callers centre text vertically by giving a rectangle as high as the
/// line (`textLineHeight`). Reads no palette value, so kit controls outside the launcher use it too.
void drawText(QPainter &painter, const QString &text, const QRectF &rect, const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft, qreal sizePoints = 12, QFont::Weight weight = QFont::Normal);

/// The height of one line of the interface font at `sizePoints` and `weight`.
qreal textLineHeight(qreal sizePoints, QFont::Weight weight = QFont::Normal);

/// Draws the symbol `name` into `rect` in one colour, aspect-fitted (sized by the shorter side) and centred.
/// "magnifyingglass" is drawn by hand (a lens at the upper left, a handle to the lower right); every other name
/// goes to the kit's symbol set, and a name it does not know draws nothing.
void drawSymbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color);

/// The hand-drawn magnifier's figure in `rect`: the lens circle's bounding square and the handle's end points.
struct MagnifierFigure
{
    QRectF lens;
    QPointF handleStart;
    QPointF handleEnd;
    qreal lineWidth = 0;
};
MagnifierFigure magnifierFigure(const QRectF &rect);

} // namespace QuorvelDarireri
