#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace QuorvelDarireri {

/// The drawing steps the cleaning pages share: text in the interface font at a pixel size, rounded fills and the
/// accent colours at an opacity.
namespace SpaceCleaningPaint {

QFont font(double size, QFont::Weight weight = QFont::Normal, bool monospacedDigits = false);
QColor withOpacity(QColor colour, double opacity);
/// One line, truncated by `elide` when wider than the rectangle; answers the width drawn.
double line(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideRight);
/// Wrapped text from the top of the rectangle, at most `maximumLines` lines (0: all), the last one truncated in
/// the middle when `elideMiddle`; answers the height used.
double wrapped(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
               int maximumLines = 0, double lineSpacing = 0, bool elideMiddle = false);
/// The height `wrapped` takes at `width`.
double wrappedHeight(const QString &text, const QFont &font, double width, int maximumLines = 0,
                     double lineSpacing = 0);
void roundedFill(QPainter &painter, const QRectF &rect, double radius, const QColor &colour);
void roundedStroke(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double width = 1);
void symbol(QPainter &painter, const QPointF &centre, double size, const QString &name, const QColor &colour);

} // namespace SpaceCleaningPaint

} // namespace QuorvelDarireri
