#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

namespace QuorvelDarireri {

/// One-line texts that painting helpers draw for many views (a card's captions and figures, a row's name and
/// size), each measured, elided and laid out once and then drawn from its kept layout: a page's frame draws a
/// hundred of them, and shaping each two or three times on every frame was a fifth of it. A line draws what
/// `QPainter::drawText(rect, flags, shown)` draws with the font, where `shown` is the text elided to the
/// rectangle's width as `QFontMetricsF` elides it; the width returned is `QFontMetricsF::horizontalAdvance` of
/// `shown`. Kept for the interface thread only and bounded, the least recently drawn going first, so texts that
/// change every second (a clock, a rate) never make it grow; elsewhere, and for a text of several lines drawn
/// without `Qt::TextSingleLine`, Qt draws it.
class WorkbenchKeptLineCache
{
public:
    /// When the text is elided.
    enum class Elision {
        /// Only when it is wider than the rectangle, at the right.
        whenWider,
        /// Always through Qt's elision with `mode` (which leaves a text that fits as it is).
        always,
    };

    static constexpr int kCapacity = 512;

    /// The interface thread's lines.
    static WorkbenchKeptLineCache &shared();

    WorkbenchKeptLineCache();
    ~WorkbenchKeptLineCache();
    WorkbenchKeptLineCache(const WorkbenchKeptLineCache &) = delete;
    WorkbenchKeptLineCache &operator=(const WorkbenchKeptLineCache &) = delete;

    /// Sets the painter's font to `font` and draws the line; the pen is the caller's.
    qreal draw(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QFont &font,
               Elision elision, Qt::TextElideMode mode = Qt::ElideRight);

    /// Lines kept now, and how many were measured and elided since the cache was made.
    int size() const;
    int measureCount() const { return m_measureCount; }

private:
    struct Lines;
    std::unique_ptr<Lines> m_lines;
    int m_measureCount = 0;
};

} // namespace QuorvelDarireri
