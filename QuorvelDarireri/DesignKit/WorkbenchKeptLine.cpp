/*
 * Shapes a line of text once and draws the kept layout on later calls. `draw` and `drawElided`
 * pack what affects shaping into a key, and `drawLine` lays the text out again only when that key
 * differs from the last one. Rectangle, alignment and pen stay out of the key: they are applied at
 * each draw, so moving or recolouring a line costs no new layout. One object keeps one line, so
 * alternating between two texts lays out each time.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace QuorvelDarireri {

WorkbenchKeptLine::WorkbenchKeptLine() = default;
// Defined here, where QTextLayout is complete, because the unique_ptr must be able to delete it.
WorkbenchKeptLine::~WorkbenchKeptLine() = default;

void WorkbenchKeptLine::draw(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    const QPaintDevice *device = painter.device();
    drawLine(painter, rect, flags, Key{text, painter.font(), device ? device->logicalDpiY() : 0, -1});
}

void WorkbenchKeptLine::drawElided(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                                   int elideWidth)
{
    const QPaintDevice *device = painter.device();
    drawLine(painter, rect, flags, Key{text, painter.font(), device ? device->logicalDpiY() : 0, elideWidth});
}

void WorkbenchKeptLine::drawLine(QPainter &painter, const QRectF &rect, int flags, Key key)
{
    // Qt sets a right-aligned line's leading spaces apart by a width of its engine's own; such a text is rare
    // enough to be drawn by Qt.
    if ((flags & Qt::AlignRight) && key.elideWidth < 0 && key.text.startsWith(QLatin1Char(' '))) {
        painter.drawText(rect, flags | Qt::TextSingleLine, key.text);
        return;
    }
    if (!m_layout || !(key == m_key)) {
        ++m_layoutCount;
        QString shown =
            key.elideWidth >= 0 ? painter.fontMetrics().elidedText(key.text, Qt::ElideRight, key.elideWidth) : key.text;
        // One line, as Qt's single-line drawing makes of breaks.
        for (QChar &character : shown) {
            if (character == QLatin1Char('\r') || character == QLatin1Char('\n') || character == QChar::LineSeparator)
                character = QLatin1Char(' ');
        }
        m_layout = std::make_unique<QTextLayout>(shown, key.font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        // Left whatever the flags say; `alignedOffset` places the line at draw time.
        option.setAlignment(Qt::AlignLeft);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        m_height = 0;
        m_width = 0;
        if (line.isValid()) {
            // Wide enough that the line does not wrap, as only this one line is created.
            line.setLineWidth(0x01000000);
            // Qt's first line starts at the top of the text, whatever the font's leading.
            line.setPosition(QPointF(0, 0));
            m_height = line.ascent() + line.descent();
            m_width = line.naturalTextWidth();
        }
        m_layout->endLayout();
        // Stored last, since the text and font are still read from `key` above.
        m_key = std::move(key);
    }
    if (m_layout->lineCount() == 0)
        return;
    const QTextLine line = m_layout->lineAt(0);
    const QPointF offset = alignedOffset(rect.size(), QSizeF(line.horizontalAdvance(), m_height), flags);
    const qreal top = offset.y();
    const qreal left = offset.x();
    // The painter's state is saved and clipped only for a line that overflows the rectangle.
    const bool clips =
        !(flags & Qt::TextDontClip) && !rect.contains(QRectF(rect.x() + left, rect.y() + top, m_width, m_height));
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(rect.x() + left, rect.y() + top));
    if (clips)
        painter.restore();
}

// An area of 100 by 20 and content of 60 by 12, right-aligned and vertically centred, give (40,
// 4). Content wider than the area gives a negative offset: 140 centred in 100 starts at -20 and
// overflows equally on both sides.
QPointF WorkbenchKeptLine::alignedOffset(const QSizeF &area, const QSizeF &content, int flags)
{
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = area.height() - content.height();
    else if (flags & Qt::AlignVCenter)
        top = (area.height() - content.height()) / 2;
    qreal left = 0;
    if (flags & Qt::AlignRight)
        left = area.width() - content.width();
    else if (flags & Qt::AlignHCenter)
        left = (area.width() - content.width()) / 2;
    return {left, top};
}

} // namespace QuorvelDarireri
