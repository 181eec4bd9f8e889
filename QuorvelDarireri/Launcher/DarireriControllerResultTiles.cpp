#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

QWidget *DarireriController::placeResultTile(const SearchEntry &entry, const ResultTileState &state)
{
    const std::optional<QString> badge =
        state.badge ? std::optional<QString>(QString::fromStdString(*state.badge)) : std::nullopt;
    auto *tile = new ResultTile(entry, state.selected, badge, DarireriResultArea::tileFrame(state.index).toRect(),
                                resultContainer);
    tile->setSelectionVisible(state.selectionVisible);
    tile->showsSearchDetails = state.showsSearchDetails;
    const auto &starred = m_state.configuration().starredApplications;
    tile->starred = std::find(starred.begin(), starred.end(), entry.id()) != starred.end();

    // The callbacks hold the controller and the tile weakly.
    QPointer<DarireriController> guard(this);
    QPointer<ResultTile> weakTile(tile);
    const int index = state.index;
    tile->actionBlock = [guard, index] {
        if (guard)
            guard->activateResult(index);
    };
    tile->contextBlock = [guard, weakTile] {
        if (guard && weakTile && guard->editing)
            guard->editing->showResultMenu(weakTile->entry(), weakTile);
    };
    if (m_state.configuration().settings.appSort == AppSortMode::custom && m_state.query().empty()) {
        tile->reorderBlock = [guard](const std::string &from, const std::string &to) {
            if (guard)
                guard->dropResult(from, to);
        };
    }
    tile->show();
    return tile;
}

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

std::vector<QWidget *> DarireriController::resultTiles() const
{
    std::vector<QWidget *> tiles;
    if (!resultContainer)
        return tiles;
    for (ResultTile *tile : resultContainer->findChildren<ResultTile *>(Qt::FindDirectChildrenOnly))
        tiles.push_back(tile);
    return tiles;
}

} // namespace QuorvelDarireri
