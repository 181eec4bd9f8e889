#pragma once

#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

/// Label drawing shared by the button styles: one line of text, elided at the end when it does not fit, after an
/// optional symbol.
namespace WBButtonStyleLabel {

/// The widget's font at a size in device-independent pixels (one point of the design is one pixel at scale 1).
QFont font(QFont base, double pixelSize, QFont::Weight weight);
/// The width of the symbol (one em) and the text, with a gap between them.
double contentWidth(const WBButtonLabel &label, const QFont &font);
double lineHeight(const QFont &font);
void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label, const QFont &font, const QColor &color,
           Qt::Alignment alignment);

} // namespace WBButtonStyleLabel
} // namespace QuorvelDarireri
