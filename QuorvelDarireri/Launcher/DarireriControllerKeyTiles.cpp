/*
 * Lays the bindings out on the launcher's content, as a keyboard of tiles or, in list mode, as one
 * list view, and finds the widget that stands for a key. The layout takes its geometry from the
 * settings and the content's size, places the visible keys through the tile board and wires each
 * tile's callbacks back to the controller. The lookup depends on the object names given during
 * layout and searches only the content's direct children. Layout needs the content to exist, while
 * the lookup copes without it.
 */
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriKeyTileBoard.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include "ZazovoruVoda/Launcher/DarireriPresentationPolicy.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// Row pitch and first row top of the key grid per display mode, at scale 1.
struct KeyTilesGrid
{
    double pitch;
    double top;
};

KeyTilesGrid keyTilesGrid(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::full:
        return {98, 87.5};
    case DisplayMode::key:
        return {82, 123.5};
    case DisplayMode::name:
        return {92, 97};
    case DisplayMode::icon:
    case DisplayMode::list:
        return {82, 124};
    }
    // Reached only by a value outside the enumeration, which gets the same grid as the icon mode.
    return {82, 124};
}

/// Each edge rounded on its own, so neighbouring scaled tiles abut.
QRect keyTilesRect(double x, double y, double width, double height)
{
    // Two tiles 68.5 wide, starting at 0 and 68.5, get the edges 0, 69 and 137. Their widths are
    // 69 and 68, with neither gap nor overlap, which rounding the widths would not ensure.
    const int left = int(std::lround(x));
    const int top = int(std::lround(y));
    return QRect(left, top, int(std::lround(x + width)) - left, int(std::lround(y + height)) - top);
}

} // namespace

void DarireriController::layoutKeyTiles()
{
    const DarireriSettings &settings = m_state.configuration().settings;
    const double width = content->width();
    const double height = content->height();
    const double scale = tileScale(visibleScreenSize());
    const bool editingNow = m_state.draft().has_value();
    const auto &bindings = editingBindings();

    DarireriKeyTileBoard &board = DarireriKeyTileBoard::of(*content);
    // Comes before the list branch, so the board is given the mode, scale and size even when no
    // tile will be placed.
    board.begin({settings.display, scale, QSizeF(width, height)});
    if (settings.display == DisplayMode::list) {
        const double margin = m_state.expanded() ? 90 : 96;
        // The list view needs a card host to refer to, so without one the list area stays empty.
        if (!editing)
            return;
        // In a content of 800 × 500 that is not expanded, the list starts at 96, 76 and measures
        // 608 × 344, which leaves 80 below it.
        auto *list = new DarireriBindingListView(*this, *editing,
                                                 keyTilesRect(margin, 76, width - 2 * margin, height - 156), content);
        list->setObjectName(QStringLiteral("darireri-binding-list"));
        list->show();
        return;
    }

    const KeyTilesGrid grid = keyTilesGrid(settings.display);
    const double pitch = grid.pitch * scale;
    const double tileHeight = KeyTile::boundsHeight(settings.display);
    // Three pitches plus one tile make the height of four rows. The expanded panel centres that
    // block: with a height of 600 and a grid of 400, the first row starts at 100.
    const double gridHeight = 3 * pitch + tileHeight * scale;
    const double top = m_state.expanded() ? (height - gridHeight) / 2 : grid.top;
    const std::vector<std::string> shown = DarireriPresentationPolicy::visibleKeys(settings, bindings, editingNow);

    // The callbacks below can outlive the controller or the tile they were made for. The guarded
    // pointers then read as null and the callback does nothing.
    QPointer<DarireriController> guard(this);
    const auto &rows = KeyboardLayout::rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string &letters = rows[row];
        const double n = double(letters.size());
        // Each row is centred by its own number of letters. Ten letters at scale 1 in a width of
        // 900 start at 50.
        const double x0 = (width - 80 * scale * n) / 2;
        for (std::size_t column = 0; column < letters.size(); ++column) {
            const std::string key(1, letters[column]);
            // A hidden key still uses up its column, so the other keys of the row keep their
            // places.
            if (std::find(shown.begin(), shown.end(), key) == shown.end())
                continue;
            std::optional<KeyBinding> binding;
            if (const auto found = bindings.find(key); found != bindings.end())
                binding = found->second;
            KeyTile *tile = board.place(key, std::move(binding), editingNow,
                                        keyTilesRect(x0 + 80 * scale * double(column), top + double(row) * pitch,
                                                     80 * scale, tileHeight * scale));
            // keyTileAnchor finds the tile by this name, so the prefix must be the same in both
            // places.
            tile->setObjectName(QStringLiteral("key-tile-") + QString::fromStdString(key));
            tile->reduceMotion = settings.reduceMotion;
            QPointer<KeyTile> tileGuard(tile);
            tile->actionBlock = [guard, tileGuard, key] {
                // Whether the target is missing is asked at the moment of the click, not stored
                // when the tile is laid out.
                if (guard && tileGuard)
                    guard->keyTileClicked(key, tileGuard->missing(), tileGuard);
            };
            tile->contextBlock = [guard, tileGuard, key] {
                if (guard && tileGuard)
                    guard->keyTileContextRequested(key, tileGuard);
            };
            tile->removeBlock = [guard, key] {
                if (guard)
                    guard->removeBinding(key);
            };
            tile->hoverBlock = [guard, key](bool hovered) {
                if (guard)
                    guard->keyTileHovered(key, hovered);
            };
            tile->swapBlock = [guard](const std::string &a, const std::string &b) {
                if (guard)
                    guard->swapDraftBindings(a, b);
            };
            tile->show();
        }
    }
}

// Tries the key's tile, then its row in the list, then settles for the whole content. The result
// is null only when there is no content.
QWidget *DarireriController::keyTileAnchor(const std::string &key) const
{
    if (!content)
        return nullptr;
    if (auto *tile = content->findChild<KeyTile *>(QStringLiteral("key-tile-") + QString::fromStdString(key),
                                                   Qt::FindDirectChildrenOnly))
        return tile;
    if (auto *list = content->findChild<DarireriBindingListView *>(QString(), Qt::FindDirectChildrenOnly))
        if (QWidget *row = list->row(key)) {
            // A row scrolled out of sight is brought into view first, so that whatever is anchored
            // to it has a visible place.
            list->ensureWidgetVisible(row);
            return row;
        }
    return content;
}

} // namespace QuorvelDarireri
