#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// Small drawing steps shared by the home cards, so that each card's paint reads as its layout.
namespace HomePainting {

/// Draws one line of text elided to `rect`'s width, aligned as asked; returns the width drawn.
qreal text(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
qreal textWidth(const QString &text, const QFont &font);

/// A figure as a large number and a small unit ("12.3 MB/s": "12.3" at `size`, "MB/s" at 11 in the text colour);
/// returns the width drawn. The figure is never elided.
qreal value(QPainter &painter, QPointF baselineStart, const QString &value, qreal size, const QColor &ink,
            const ThemePalette &palette);
/// The number and unit of a figure: split at the first space after a non-empty run, empty parts dropped; an
/// empty figure reads "—" without a unit.
std::pair<QString, QString> splitValue(const QString &value);

/// A tinted status pill ending at `trailing` (x) and centred on `centreY`; returns its rectangle.
QRectF status(QPainter &painter, qreal trailing, qreal centreY, const QString &title, const QColor &colour);

/// A symbol of the kit, or nothing when the kit has none of that name.
void symbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &colour);

QColor withAlpha(QColor colour, qreal alpha);

} // namespace HomePainting
} // namespace QuorvelDarireri
