#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QTextLayout;

namespace QuorvelDarireri {

/// One line of a control's text drawn as `QPainter::drawText(rect, flags, text)` draws it with the painter's font
/// and pen, from a text layout kept until the text, the font, the device's resolution or the width changes: a page
/// repaint then draws its many captions without shaping them again. The line is laid out and placed where Qt's own
/// text drawing lays out and places a single line (aligned left, centred or right, top, centred or bottom, and
/// clipped to the rectangle where it overflows), so it draws the same glyphs. An elided text is kept with its
/// layout.
class WorkbenchKeptLine
{
public:
    /// Where text of `content` size starts in an area of `area` size under `flags`' alignment, as Qt places it.
    static QPointF alignedOffset(const QSizeF &area, const QSizeF &content, int flags);

    WorkbenchKeptLine();
    ~WorkbenchKeptLine();
    WorkbenchKeptLine(const WorkbenchKeptLine &) = delete;
    WorkbenchKeptLine &operator=(const WorkbenchKeptLine &) = delete;

    /// Draws `text` on one line in `rect` with the alignment of `flags`.
    void draw(QPainter &painter, const QRectF &rect, int flags, const QString &text);
    /// The same with the text first elided at the right to `elideWidth` pixels, as `QFontMetrics::elidedText`
    /// of the painter's font does.
    void drawElided(QPainter &painter, const QRectF &rect, int flags, const QString &text, int elideWidth);

    /// How many times the line was laid out: a repaint of an unchanged line adds none.
    int layoutCount() const { return m_layoutCount; }

private:
    struct Key
    {
        QString text;
        QFont font;
        int dotsPerInch = 0;
        /// -1 without eliding.
        int elideWidth = -1;

        friend bool operator==(const Key &, const Key &) = default;
    };

    void drawLine(QPainter &painter, const QRectF &rect, int flags, Key key);

    Key m_key;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    qreal m_width = 0;
    int m_layoutCount = 0;
};

} // namespace QuorvelDarireri
