/*
 * Binds result tiles to the entries in view and wires their clicks, menus and drops back to the
 * controller. `bindResultTiles` works out which results the layout shows and which of them the
 * scroll position needs, then hands the pool that range with `placeResultTile` as the way to fill
 * a tile. `updateResultTile` is the lighter path for a tile whose entry stays the same.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

void DarireriController::placeResultTile(ResultTile &tile, const SearchEntry &entry, const ResultTileState &state)
{
    std::optional<QString> badge =
        state.badge ? std::optional<QString>(QString::fromStdString(*state.badge)) : std::nullopt;
    tile.bind(entry, state.selected, std::move(badge), DarireriResultArea::tileFrame(state.index).toRect());
    tile.setSelectionVisible(state.selectionVisible);
    tile.showsSearchDetails = state.showsSearchDetails;
    const auto &starred = m_state.configuration().starredApplications;
    tile.starred = std::find(starred.begin(), starred.end(), entry.id()) != starred.end();

    // The callbacks hold the controller and the tile weakly.
    QPointer<DarireriController> guard(this);
    QPointer<ResultTile> weakTile(&tile);
    // This is the index among the shown results, not among all of them; `activateResult` adds the
    // start of the page.
    const int index = state.index;
    tile.actionBlock = [guard, index] {
        if (guard)
            guard->activateResult(index);
    };
    tile.contextBlock = [guard, weakTile] {
        if (!guard || !weakTile || !guard->editing)
            return;
        // A copy: the menu's own event loop may reload the results and bind the tile to another one.
        const SearchEntry shown = weakTile->entry();
        guard->editing->showResultMenu(shown, weakTile);
    };
    // Tiles are bound again and again, so a handler left from an earlier binding is cleared first.
    // Dropping is offered only in custom order with an empty query.
    tile.reorderBlock = nullptr;
    if (m_state.configuration().settings.appSort == AppSortMode::custom && m_state.query().empty()) {
        tile.reorderBlock = [guard](const std::string &from, const std::string &to) {
            if (guard)
                guard->dropResult(from, to);
        };
    }
}

// Returns whether tiles were bound. With `onlyWhenMoved` it does nothing if the pool holds no
// range yet or already holds the wanted one.
bool DarireriController::bindResultTiles(bool onlyWhenMoved)
{
    if (!resultContainer)
        return false;
    const ResultLayout layout = m_state.configuration().settings.resultLayout;
    const DarireriResultArea::Shown shown =
        DarireriResultArea::shownResults(layout, m_state.selection().page, static_cast<int>(m_state.results().size()));
    const double top = resultScroll ? resultScroll->verticalScrollBar()->value() : verticalScrollOrigin.y();
    // The area's own height, not its viewport's: the viewport is only laid out once the area is shown, and a row
    // too many costs less than a blank one.
    const double height = resultScroll ? resultScroll->height() : DarireriResultArea::kHeight;
    const DarireriResultTilePool::Range range =
        DarireriResultTilePool::boundRange(layout == ResultLayout::list, shown.count(), top, height);
    DarireriResultTilePool &pool = DarireriResultTilePool::of(*resultContainer);
    if (onlyWhenMoved && (pool.range().count() == 0 || pool.range() == range))
        return false;
    // Pool indexes start at 0 within the shown results. If those begin at result 20, index 3 takes
    // result 23.
    pool.bind(range, [this, first = shown.first](ResultTile &tile, int index) {
        placeResultTile(tile, m_state.results()[static_cast<std::size_t>(first + index)], resultTileState(index));
    });
    return true;
}

// Changes selection and badge only; entry, frame and callbacks stay as `placeResultTile` left
// them. A widget that is not a `ResultTile` is ignored.
void DarireriController::updateResultTile(QWidget *widget, const ResultTileState &state)
{
    auto *tile = qobject_cast<ResultTile *>(widget);
    if (!tile)
        return;
    tile->setSelected(state.selected);
    tile->setSelectionVisible(state.selectionVisible);
    tile->badge = state.badge ? std::optional<QString>(QString::fromStdString(*state.badge)) : std::nullopt;
    tile->update();
}

// Lists the tiles bound at the moment, which in a scrolled list can be fewer than the results.
std::vector<QWidget *> DarireriController::resultTiles() const
{
    std::vector<QWidget *> tiles;
    if (!resultContainer)
        return tiles;
    for (ResultTile *tile : DarireriResultTilePool::of(*resultContainer).boundTiles())
        tiles.push_back(tile);
    return tiles;
}

} // namespace QuorvelDarireri
