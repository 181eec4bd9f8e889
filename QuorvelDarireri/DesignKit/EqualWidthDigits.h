#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace QuorvelDarireri {

/// Text whose digits each take a cell as wide as the font's widest digit, so that figures line up and do not shift
/// as they change, without the font's tabular-figure feature (which this Qt cannot ask for). Other characters keep
/// their own advance.
namespace EqualWidthDigits {

/// The widest of the font's ten digits.
double widestDigit(const QFont &font);
/// The width `text` takes drawn so.
double width(const QString &text, const QFont &font);
/// Draws `text` in `rect` with the painter's pen, placed by the horizontal part of `alignment` (leading, trailing
/// or centred) and centred vertically.
void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment);

} // namespace EqualWidthDigits
} // namespace QuorvelDarireri
