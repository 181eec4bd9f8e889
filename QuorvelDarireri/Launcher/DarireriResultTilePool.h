#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QWidget;

namespace QuorvelDarireri {

class ResultTile;

/// The result area's widgets, kept as long as the area's container and handed the shown results again on every
/// change (new results, another page, a selection or query change, a scroll of the list) instead of being made
/// anew. The grid binds one page of tiles; the list binds only the rows in view and `kMarginRows` rows above and
/// below them, while its document keeps the height of every row, so the scroll bar reads as if every tile were there.
/// Tiles past what is shown are hidden, never deleted; the empty state's three widgets are likewise kept.
class DarireriResultTilePool : public QObject
{
    Q_OBJECT

public:
    /// Rows bound above and below those in view in the list, so a scroll by a row or two finds its tiles bound.
    static constexpr int kMarginRows = 2;

    /// Shown indices [first, end) bound to tiles.
    struct Range
    {
        int first = 0;
        int end = 0;
        int count() const { return end - first; }
        friend bool operator==(const Range &, const Range &) = default;
    };

    /// The pool of `container`, made on first use as its child, so that it ends with the container.
    static DarireriResultTilePool &of(QWidget &container);

    /// What to bind: every one of the `shownCount` results in the grid; in the list the rows of seven that meet the
    /// `visibleHeight` points from `scrollTop` on, widened by `kMarginRows` on each side within the results.
    static Range boundRange(bool list, int shownCount, double scrollTop, double visibleHeight);

    /// Hands one tile the shown result `shownIndex`: its entry, frame, state and callbacks.
    using Binder = std::function<void(ResultTile &tile, int shownIndex)>;
    /// Binds tile k to shown index `range.first + k`, showing it; makes tiles only where the pool has too few, hides
    /// the rest and the empty state. A tile may be the sender of the event that led here: it is re-bound in place.
    void bind(Range range, const Binder &binder);
    /// Shows the empty state (the magnifying glass, `title` and `hint` across the container) and hides every tile.
    void showEmpty(const QString &title, const QString &hint);

    /// The bound range; empty while the empty state shows.
    Range range() const { return m_range; }
    bool showsEmpty() const { return m_showsEmpty; }
    /// The bound tiles in shown order.
    std::vector<ResultTile *> boundTiles() const;
    /// The shown index a tile is bound to; -1 for a spare tile or a widget not of this pool.
    int boundIndex(const QWidget *tile) const;
    /// The tile bound to a shown index; null when that result has no tile now.
    ResultTile *tileAt(int shownIndex) const;
    /// Every tile the pool holds, bound or spare.
    std::size_t tileCount() const { return m_tiles.size(); }

    /// Scrolls `area` the least that makes `frame` (in its document's coordinates) visible, as
    /// QScrollArea::ensureWidgetVisible does for a child with that frame and no margins; the tile for that frame
    /// may not be bound yet.
    static void reveal(QScrollArea &area, const QRect &frame);

private:
    explicit DarireriResultTilePool(QWidget &container);
    void hideEmpty();

    QWidget &m_container;
    std::vector<QPointer<ResultTile>> m_tiles;
    Range m_range;
    bool m_showsEmpty = false;
    QPointer<QWidget> m_emptySymbol;
    QPointer<QLabel> m_emptyTitle;
    QPointer<QLabel> m_emptyHint;
};

} // namespace QuorvelDarireri
