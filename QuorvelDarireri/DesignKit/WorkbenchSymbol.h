#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace QuorvelDarireri {

/// The system symbols the workbench names ("chevron.down", "cpu", "xmark", ...), drawn with the Material Icons
/// font or a small drawing of their own. A symbol fills a square centred in the given rectangle (the shorter side);
/// an unknown name draws nothing.
class WorkbenchSymbol
{
public:
    static void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
    static bool isKnown(const QString &name);
    /// The symbol as a filled path in `rect` (empty for an unknown name); what `paint` fills.
    static QPainterPath path(const QRectF &rect, const QString &name);
    /// The font family of the icon glyphs, once loaded; empty when the font file is missing.
    static QString iconFontFamily();
};

} // namespace QuorvelDarireri
