/*
 * Keeps a growing set of tiles under one container and gives them new results on each change. For
 * the list, boundRange() turns the scroll position into the shown indices worth binding; bind()
 * then gives tile k the index `m_range.first + k`, and the lookups boundTiles(), boundIndex() and
 * tileAt() all rest on that pairing. bind() and showEmpty() exclude each other: each hides what
 * the other shows and updates `m_range` and `m_showsEmpty`. The widgets belong to the container
 * through Qt's parent link, and the pool holds them by QPointer, so one deleted elsewhere reads as
 * null.
 */
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The magnifying glass of the empty result area.
class ResultPoolEmptySymbol : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Draws in the palette's WindowText colour, which showEmpty() sets through resultPoolColour()
    // before showing the symbol.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchSymbol::paint(painter, QRectF(rect()), QStringLiteral("magnifyingglass"),
                               palette().color(QPalette::WindowText));
    }
};

/// The colour is set on every showing: the launcher's appearance, not the desktop's widget palette, decides what
/// stays readable on the glass.
void resultPoolColour(QWidget &widget, const QColor &color)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, color);
    widget.setPalette(colours);
}

QLabel *resultPoolLabel(QWidget &parent, const QString &name, double size)
{
    auto *label = new QLabel(&parent);
    label->setObjectName(name);
    label->setFont(darireriFont(size));
    label->setAlignment(Qt::AlignCenter);
    // Mouse events pass through the label to what lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

DarireriResultTilePool::DarireriResultTilePool(QWidget &container) : QObject(&container), m_container(container)
{
    setObjectName(QStringLiteral("darireri-result-tile-pool"));
}

DarireriResultTilePool &DarireriResultTilePool::of(QWidget &container)
{
    // The empty name matches any child of this type, and only direct children count, so a pool
    // inside a nested widget is not mistaken for this container's.
    if (auto *pool = container.findChild<DarireriResultTilePool *>(QString(), Qt::FindDirectChildrenOnly))
        return *pool;
    return *new DarireriResultTilePool(container);
}

DarireriResultTilePool::Range DarireriResultTilePool::boundRange(bool list, int shownCount, double scrollTop,
                                                                 double visibleHeight)
{
    const int count = std::max(shownCount, 0);
    if (!list)
        return {0, count};
    const int columns = DarireriResultArea::kColumns;
    const double pitch = DarireriResultArea::kPitch;
    const int rows = (count + columns - 1) / columns;
    const double top = std::max(scrollTop, 0.0);
    // The rows whose tiles meet the visible band [top, top + height).
    const int firstRow = static_cast<int>(std::floor(top / pitch)) - kMarginRows;
    // The -1 keeps out a row that only starts where the band ends: at scroll 0 and height 414,
    // floor(413 / 138) = 2 is the last row in view, and the margin makes it 4.
    const int lastRow = static_cast<int>(std::floor((top + std::max(visibleHeight, 1.0) - 1) / pitch)) + kMarginRows;
    // Clamping the end from `begin` upwards gives an empty range, never a reversed one, when the
    // scroll position lies past the last row.
    const int begin = std::clamp(firstRow, 0, rows);
    const int end = std::clamp(lastRow + 1, begin, rows);
    // The last row may be partly filled, so the indices are cut at the count: with 22 results, 4
    // rows would end at 28 but the range ends at 22.
    return {std::min(begin * columns, count), std::min(end * columns, count)};
}

// Works in a fixed order: forget deleted tiles, make missing ones, record the range, bind and
// show, then hide the spares. The binder must not delete tiles of this pool, since the loop
// dereferences them without another null check.
void DarireriResultTilePool::bind(Range range, const Binder &binder)
{
    hideEmpty();
    const int count = std::max(range.count(), 0);
    // A tile deleted from outside (its container's owner clearing it) is forgotten, not re-used.
    std::erase_if(m_tiles, [](const QPointer<ResultTile> &tile) { return tile.isNull(); });
    while (static_cast<int>(m_tiles.size()) < count) {
        // Made with an empty entry: the binder hands it its result right below.
        auto *tile =
            new ResultTile(ZazovoruVoda::SearchEntry(ZazovoruVoda::LaunchTarget(), std::nullopt, std::nullopt, {}),
                           false, std::nullopt, QRect(), &m_container);
        // The container is the tile's parent and owns it; the pool only observes it.
        m_tiles.emplace_back(tile);
    }
    // Set before the binder runs, so lookups made from inside it already answer for the new range.
    // A reversed input range is stored as an empty one.
    m_range = {range.first, range.first + count};
    for (int k = 0; k < count; ++k) {
        ResultTile &tile = *m_tiles[static_cast<std::size_t>(k)];
        binder(tile, range.first + k);
        tile.show();
    }
    for (std::size_t k = static_cast<std::size_t>(count); k < m_tiles.size(); ++k)
        m_tiles[k]->hide();
}

// May be called repeatedly: the widgets are made on the first call, or again if one was deleted,
// while texts, colours and geometry are set each time. Centring uses the container's width at the
// time of the call, so a new width takes effect with the next call.
void DarireriResultTilePool::showEmpty(const QString &title, const QString &hint)
{
    for (const QPointer<ResultTile> &tile : m_tiles)
        if (tile)
            tile->hide();
    m_range = {};
    m_showsEmpty = true;
    if (!m_emptySymbol) {
        m_emptySymbol = new ResultPoolEmptySymbol(&m_container);
        m_emptySymbol->setObjectName(QStringLiteral("resultEmptySymbol"));
        // The title under it says what it shows.
        WorkbenchDecoration::hideFromAccessibility(m_emptySymbol);
    }
    if (!m_emptyTitle)
        m_emptyTitle = resultPoolLabel(m_container, QStringLiteral("resultEmptyTitle"), 15);
    if (!m_emptyHint)
        m_emptyHint = resultPoolLabel(m_container, QStringLiteral("resultEmptyHint"), 12);
    const double width = m_container.width();
    resultPoolColour(*m_emptySymbol, Palette::secondaryText());
    // In a container 966 wide the 30-point symbol starts at x = 468; it ends at y = 119, above the
    // title at 137 and the hint at 171.
    m_emptySymbol->setGeometry(QRectF((width - 30) / 2, 89, 30, 30).toRect());
    resultPoolColour(*m_emptyTitle, Palette::ink());
    m_emptyTitle->setText(title);
    m_emptyTitle->setGeometry(QRectF(0, 137, width, 22).toRect());
    resultPoolColour(*m_emptyHint, Palette::secondaryText());
    m_emptyHint->setText(hint);
    m_emptyHint->setGeometry(QRectF(0, 171, width, 20).toRect());
    m_emptySymbol->show();
    m_emptyTitle->show();
    m_emptyHint->show();
}

// Leaves `m_range` alone, because bind(), its caller, sets the range itself.
void DarireriResultTilePool::hideEmpty()
{
    m_showsEmpty = false;
    for (QWidget *widget : {m_emptySymbol.data(), static_cast<QWidget *>(m_emptyTitle.data()),
                            static_cast<QWidget *>(m_emptyHint.data())})
        if (widget)
            widget->hide();
}

// Skips tiles deleted since the last bind, so a position in this result need not equal the offset
// in the range; tileAt() finds a tile by its index.
std::vector<ResultTile *> DarireriResultTilePool::boundTiles() const
{
    std::vector<ResultTile *> tiles;
    const int count = std::min(m_range.count(), static_cast<int>(m_tiles.size()));
    tiles.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
        if (ResultTile *tile = m_tiles[static_cast<std::size_t>(k)])
            tiles.push_back(tile);
    return tiles;
}

int DarireriResultTilePool::boundIndex(const QWidget *tile) const
{
    const int count = std::min(m_range.count(), static_cast<int>(m_tiles.size()));
    // The null test matters because a deleted tile's pointer is null too and would otherwise match
    // a null argument.
    for (int k = 0; k < count; ++k)
        if (tile != nullptr && m_tiles[static_cast<std::size_t>(k)] == tile)
            return m_range.first + k;
    return -1;
}

ResultTile *DarireriResultTilePool::tileAt(int shownIndex) const
{
    // While the empty state shows, the range is [0, 0) and every index ends here.
    if (shownIndex < m_range.first || shownIndex >= m_range.end)
        return nullptr;
    const auto k = static_cast<std::size_t>(shownIndex - m_range.first);
    return k < m_tiles.size() ? m_tiles[k].data() : nullptr;
}

void DarireriResultTilePool::reveal(QScrollArea &area, const QRect &frame)
{
    const QWidget *document = area.widget();
    const QWidget *viewport = area.viewport();
    if (!document || !viewport)
        return;
    // The document's position in the viewport is the negated scroll offset, so negating it gives
    // the visible part in document coordinates, the same ones `frame` uses.
    const QRect visible(-document->pos(), viewport->size());
    if (visible.contains(frame))
        return;
    QScrollBar *horizontal = area.horizontalScrollBar();
    QScrollBar *vertical = area.verticalScrollBar();
    // A frame wider than the viewport can't fit, so it is centred; otherwise only the edge that
    // sticks out is aligned.
    if (frame.width() > visible.width())
        horizontal->setValue(frame.center().x() - viewport->width() / 2);
    else if (frame.right() > visible.right())
        horizontal->setValue(frame.right() - viewport->width() + 1);
    else if (frame.left() < visible.left())
        horizontal->setValue(frame.left());
    // QRect::bottom() is top + height - 1, hence the + 1 below: a frame at y 414, 126 high, in an
    // unscrolled viewport of 414 gives 539 - 414 + 1 = 126.
    if (frame.height() > visible.height())
        vertical->setValue(frame.center().y() - viewport->height() / 2);
    else if (frame.bottom() > visible.bottom())
        vertical->setValue(frame.bottom() - viewport->height() + 1);
    else if (frame.top() < visible.top())
        vertical->setValue(frame.top());
}

} // namespace QuorvelDarireri
