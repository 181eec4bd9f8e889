/*
 * Checks how a press on a launcher cell turns into a click, a menu request, a drag or nothing,
 * first on the bare tracker and then through three kinds of cell that react to it. The tracker
 * tests call begin, move and end directly. The cell tests run table rows through one shared
 * helper, which builds three neighbouring cells, plays a press, moves and a release on the first,
 * and returns the callbacks as text lines in the order they came. The last test deletes a cell
 * from inside its own callback.
 */
#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace CellPressTrackerTestCases {

using QuorvelDarireri::CellPressTracker;
using QuorvelDarireri::DarireriBindingListRow;
using QuorvelDarireri::KeyTile;
using QuorvelDarireri::ResultTile;
using ZazovoruVoda::DisplayMode;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;
namespace CellMouse = QuorvelDarireriTests::CellMouse;

// classify judges a press by its button and modifiers alone and needs no tracker. Control or Meta
// turns a left press into a menu request, while Shift leaves it a plain press.
TEST(CellPressTracker, PressKindsByButtonAndModifier)
{
    struct Row
    {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        CellPressTracker::PressKind expected;
    };
    const Row rows[] = {
        {"plain left press", Qt::LeftButton, Qt::NoModifier, CellPressTracker::PressKind::press},
        {"shift does not change a press", Qt::LeftButton, Qt::ShiftModifier, CellPressTracker::PressKind::press},
        {"right press asks for the menu", Qt::RightButton, Qt::NoModifier, CellPressTracker::PressKind::context},
        {"Ctrl-click asks for the menu", Qt::LeftButton, Qt::ControlModifier, CellPressTracker::PressKind::context},
        {"Super-click asks for the menu", Qt::LeftButton, Qt::MetaModifier, CellPressTracker::PressKind::context},
        {"middle button does nothing", Qt::MiddleButton, Qt::NoModifier, CellPressTracker::PressKind::ignored},
    };
    for (const Row &row : rows) {
        // The event is built but not delivered, so the position does not matter; button and
        // buttons agree, as they do for a single pressed button.
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), row.button, row.button,
                          row.modifiers);
        EXPECT_EQ(CellPressTracker::classify(event), row.expected) << row.name;
    }
}

TEST(CellPressTracker, ThresholdAndOutcomes)
{
    struct Row
    {
        const char *name;
        bool pressed;
        QPointF moveTo;
        bool dragAllowed;
        bool releasedInside;
        CellPressTracker::Release expected;
    };
    // Presses begin at (10, 10), and the threshold is straight-line distance, with exactly 6 still
    // a click. (13.6, 14.8) is √(3.6² + 4.8²) = 6 away and stays a click, though the two offsets
    // add up to 8.4; (16.01, 10) is 6.01 away and drags. Once a drag has begun, the release is a
    // drop wherever it happens; without one, inside or outside decides.
    const Row rows[] = {
        {"no press: the release completes nothing", false, QPointF(0, 0), true, true, CellPressTracker::Release::none},
        {"still release inside activates", true, QPointF(10, 10), true, true, CellPressTracker::Release::activate},
        {"exactly 6 points is a click", true, QPointF(16, 10), true, true, CellPressTracker::Release::activate},
        {"6 points diagonally (3.6, 4.8) is a click", true, QPointF(13.6, 14.8), true, true,
         CellPressTracker::Release::activate},
        {"just over 6 points drags", true, QPointF(16.01, 10), true, true, CellPressTracker::Release::drop},
        {"far move where dragging is not allowed stays a click", true, QPointF(60, 60), false, true,
         CellPressTracker::Release::activate},
        {"far move without drag released outside does nothing", true, QPointF(60, 60), false, false,
         CellPressTracker::Release::outside},
        {"a drag released outside still drops", true, QPointF(60, 60), true, false, CellPressTracker::Release::drop},
    };
    for (const Row &row : rows) {
        CellPressTracker tracker;
        if (row.pressed)
            tracker.begin(QPointF(10, 10));
        // Also runs in the row with no press: a move without begin must not start a drag, though
        // (0, 0) is some 14 away from (10, 10).
        tracker.move(row.moveTo, row.dragAllowed);
        EXPECT_EQ(tracker.end(row.releasedInside), row.expected) << row.name;
        EXPECT_FALSE(tracker.isPressed()) << row.name;
        // end() clears the press, so a second release completes nothing, even inside.
        EXPECT_EQ(tracker.end(true), CellPressTracker::Release::none) << row.name << ": a second release";
    }
}

// Distance is tested to start a drag, not to keep it. At (7, 0) the drag starts; back at (0, 0)
// the distance is 0, yet move still reports a drag and the release is a drop, not a click.
TEST(CellPressTracker, DragStaysSetWhenThePointerComesBack)
{
    CellPressTracker tracker;
    tracker.begin(QPointF(0, 0));
    EXPECT_TRUE(tracker.move(QPointF(7, 0), true));
    EXPECT_TRUE(tracker.move(QPointF(0, 0), true));
    EXPECT_EQ(tracker.end(true), CellPressTracker::Release::drop);
}

/// Three cells of one kind side by side in a parent, with every callback recorded as a line.
struct Row
{
    const char *name;
    // Passed to the cells that have an edit mode, where dragging and removing are allowed.
    bool editing;
    /// Press point inside the first cell, and moves in the parent's coordinates.
    QPointF press;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    std::vector<QPointF> moves;
    // In the parent's coordinates, like the moves.
    QPointF release;
    // The whole log in order, so an extra or repeated callback fails the row; an empty list means
    // that nothing may be called.
    std::vector<std::string> expected;
};

// make receives the parent, an index from 0 to 2 and the log, and returns the new cell, which the
// parent owns. The log goes in by reference because the cells' callbacks write to it later, while
// the events are played. The parent and its cells are destroyed on return, and just the lines
// survive.
template <typename Make> std::vector<std::string> runCells(const Row &row, Make make)
{
    QWidget parent;
    parent.resize(400, 200);
    std::vector<std::string> calls;
    auto *first = make(parent, 0, calls);
    // These two get no events themselves; they are there as drop targets, and a callback from them
    // would show up in the same log.
    make(parent, 1, calls);
    make(parent, 2, calls);
    CellMouse::press(*first, row.press, row.button, row.modifiers);
    // Subtracting the cell's position turns parent coordinates into its own. The pressed cell
    // keeps receiving moves even over a neighbour, so a move to x = 140 reaches an 80-wide tile as
    // a point far outside it.
    for (const QPointF &move : row.moves)
        CellMouse::move(*first, move - first->pos());
    CellMouse::release(*first, row.release - first->pos());
    return calls;
}

// The name goes into the location as well, so cells with different names have different targets.
// The ids expected by the reorder row are built from the kind and this location.
KeyBinding cellBinding(const std::string &name)
{
    LaunchTarget target;
    target.kind = TargetKind::web;
    target.name = name;
    target.location = "https://example.com/" + name;
    return KeyBinding(target, "");
}

TEST(CellPressTracker, KeyTilesPressDragAndRelease)
{
    // Tiles of 80 × 98 at x = 0, 100, 200.
    const std::vector<Row> rows = {
        {"click activates", false, {40, 40}, Qt::LeftButton, Qt::NoModifier, {}, {40, 40}, {"action|A"}},
        {"release outside does nothing", false, {40, 40}, Qt::LeftButton, Qt::NoModifier, {}, {90, 40}, {}},
        {"right press asks for the menu only",
         false,
         {40, 40},
         Qt::RightButton,
         Qt::NoModifier,
         {},
         {40, 40},
         {"context|A"}},
        {"control-click asks for the menu; its release activates nothing",
         false,
         {40, 40},
         Qt::LeftButton,
         Qt::ControlModifier,
         {},
         {40, 40},
         {"context|A"}},
        {"outside edit mode a long move still clicks",
         false,
         {40, 40},
         Qt::LeftButton,
         Qt::NoModifier,
         {{140, 40}, {40, 41}},
         {40, 41},
         {"action|A"}},
        {"edit mode: 6 points is a click",
         true,
         {40, 40},
         Qt::LeftButton,
         Qt::NoModifier,
         {{46, 40}},
         {46, 40},
         {"action|A"}},
        {"edit mode: remove badge", true, {5, 5}, Qt::LeftButton, Qt::NoModifier, {}, {5, 5}, {"remove|A"}},
        {"edit mode: drop on the next tile swaps once",
         true,
         {40, 40},
         Qt::LeftButton,
         Qt::NoModifier,
         {{60, 40}, {140, 40}},
         {140, 40},
         {"swap|A|B"}},
        {"edit mode: drop back on the dragged tile swaps nothing",
         true,
         {40, 40},
         Qt::LeftButton,
         Qt::NoModifier,
         {{140, 40}, {40, 40}},
         {40, 40},
         {}},
        {"edit mode: drop between tiles swaps nothing",
         true,
         {40, 40},
         Qt::LeftButton,
         Qt::NoModifier,
         {{90, 40}},
         {90, 40},
         {}},
    };
    for (const Row &row : rows) {
        const auto calls = runCells(row, [&](QWidget &parent, int index, std::vector<std::string> &log) {
            const std::string key(1, char('A' + index));
            auto *tile = new KeyTile(key, DisplayMode::full, cellBinding(key), row.editing,
                                     QRect(100 * index, 0, 80, 98), &parent);
            // key is copied because it belongs to this call of the maker, while the callback runs
            // later; log outlives the tiles' events and can be held by reference.
            tile->actionBlock = [&log, key] { log.push_back("action|" + key); };
            tile->contextBlock = [&log, key] { log.push_back("context|" + key); };
            tile->removeBlock = [&log, key] { log.push_back("remove|" + key); };
            tile->swapBlock = [&log](const std::string &a, const std::string &b) {
                log.push_back("swap|" + a + "|" + b);
            };
            return tile;
        });
        EXPECT_EQ(calls, row.expected) << row.name;
    }
}

TEST(CellPressTracker, DropHighlightFollowsThePointerAndClearsOnRelease)
{
    QWidget parent;
    parent.resize(400, 200);
    std::vector<KeyTile *> tiles;
    // Edit mode is on, since without it no drag would start and nothing would be highlighted. The
    // tiles are unbound, which does not stop them from being dragged or dropped on.
    for (int index = 0; index < 3; ++index)
        tiles.push_back(new KeyTile(std::string(1, char('A' + index)), DisplayMode::full, std::nullopt, true,
                                    QRect(100 * index, 0, 80, 98), &parent));
    CellMouse::press(*tiles[0], {40, 40});
    // One long move both crosses the threshold and lands on the third tile, at x from 200 to 280,
    // so the highlight has to appear within the same event.
    CellMouse::move(*tiles[0], {240, 40});
    EXPECT_FALSE(tiles[0]->dropHighlight());
    EXPECT_FALSE(tiles[1]->dropHighlight());
    EXPECT_TRUE(tiles[2]->dropHighlight());
    EXPECT_TRUE(tiles[0]->isDown()) << "the dragged tile keeps its pressed look";
    // The pointer is back where it was pressed, but the drag goes on: the old target loses its
    // highlight and the next move can still pick another.
    CellMouse::move(*tiles[0], {40, 40});
    EXPECT_FALSE(tiles[0]->dropHighlight()) << "the dragged tile is never its own drop target";
    EXPECT_FALSE(tiles[2]->dropHighlight());
    CellMouse::move(*tiles[0], {140, 40});
    EXPECT_TRUE(tiles[1]->dropHighlight());
    // No swapBlock is set, so this drop on the second tile has nothing to call and must still
    // clear the highlight and the pressed look.
    CellMouse::release(*tiles[0], {140, 40});
    for (KeyTile *tile : tiles)
        EXPECT_FALSE(tile->dropHighlight());
    EXPECT_FALSE(tiles[0]->isDown());
}

TEST(CellPressTracker, ResultTilesDragOnlyWithAReorderCallback)
{
    // Tiles of 138 × 126 at x = 0, 150, 300.
    struct Case
    {
        Row row;
        // Decides whether the tile gets a reorderBlock, and with it whether it can be dragged.
        bool reorderable;
    };
    // The second tile covers x from 150 to 288, so 220 is over it. The row without a reorder
    // callback moves far away and returns to (69, 41), and still counts as a click. With the
    // callback, going to 220 and back to 60 is a drag that ends on its own tile, so it neither
    // reorders nor activates.
    const std::vector<Case> cases = {
        {{"click activates", false, {69, 40}, Qt::LeftButton, Qt::NoModifier, {}, {69, 40}, {"action|a"}}, true},
        {{"without reorder a drag never starts: release inside activates",
          false,
          {69, 40},
          Qt::LeftButton,
          Qt::NoModifier,
          {{200, 40}, {69, 41}},
          {69, 41},
          {"action|a"}},
         false},
        {{"drop on another tile reorders once",
          false,
          {69, 40},
          Qt::LeftButton,
          Qt::NoModifier,
          {{220, 40}},
          {220, 40},
          {"reorder|web:https://example.com/a|web:https://example.com/b"}},
         true},
        {{"drop on itself reorders nothing",
          false,
          {69, 40},
          Qt::LeftButton,
          Qt::NoModifier,
          {{220, 40}, {60, 40}},
          {60, 40},
          {}},
         true},
        {{"control-click: menu only",
          false,
          {69, 40},
          Qt::LeftButton,
          Qt::ControlModifier,
          {},
          {69, 40},
          {"context|a"}},
         true},
    };
    for (const Case &item : cases) {
        const auto calls = runCells(item.row, [&](QWidget &parent, int index, std::vector<std::string> &log) {
            const std::string name(1, char('a' + index));
            LaunchTarget target = cellBinding(name).target;
            auto *tile = new ResultTile(ZazovoruVoda::SearchEntry(target, std::nullopt, std::nullopt, {}), false,
                                        std::nullopt, QRect(150 * index, 0, 138, 126), &parent);
            tile->actionBlock = [&log, name] { log.push_back("action|" + name); };
            tile->contextBlock = [&log, name] { log.push_back("context|" + name); };
            // Setting the callback is what allows dragging here; these tiles are given no edit
            // mode for it.
            if (item.reorderable)
                tile->reorderBlock = [&log](const std::string &a, const std::string &b) {
                    log.push_back("reorder|" + a + "|" + b);
                };
            return tile;
        });
        EXPECT_EQ(calls, item.row.expected) << item.row.name;
    }
}

TEST(CellPressTracker, BindingRowsDragInEditModeAndRemoveAtTheTrailingEdge)
{
    // Rows of 300 × 48 stacked at y = 0, 52, 104 (the parent is tall enough).
    const std::vector<Row> rows = {
        {"click activates", false, {100, 20}, Qt::LeftButton, Qt::NoModifier, {}, {100, 20}, {"activate|A"}},
        {"outside edit mode the trailing zone activates too",
         false,
         {280, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {},
         {280, 20},
         {"activate|A"}},
        {"edit mode: trailing 40 points remove",
         true,
         {280, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {},
         {280, 20},
         {"remove|A"}},
        {"edit mode: drop on the next row swaps",
         true,
         {100, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {{100, 70}},
         {100, 70},
         {"swap|A|B"}},
        {"edit mode: drop on itself swaps nothing",
         true,
         {100, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {{100, 70}, {100, 20}},
         {100, 20},
         {}},
        {"edit mode: drop in the gap swaps nothing",
         true,
         {100, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {{100, 50}},
         {100, 50},
         {}},
        {"outside edit mode a drag never starts",
         false,
         {100, 20},
         Qt::LeftButton,
         Qt::NoModifier,
         {{100, 70}},
         {100, 70},
         {}},
        {"Ctrl-click: the menu only",
         true,
         {100, 20},
         Qt::LeftButton,
         Qt::ControlModifier,
         {},
         {100, 20},
         {"context|A"}},
    };
    for (const Row &row : rows) {
        const auto calls = runCells(row, [&](QWidget &parent, int index, std::vector<std::string> &log) {
            const std::string key(1, char('A' + index));
            auto *cell =
                new DarireriBindingListRow(key, cellBinding(key), row.editing, std::nullopt,
                                           QuorvelDarireri::ThemePalette(ZazovoruVoda::DarireriTheme::arWorld, false,
                                                                         ZazovoruVoda::DarireriAppearance::dark),
                                           QRect(0, 52 * index, 300, 48), &parent);
            // The same gestures as for the tiles, but logged as "activate" where the tiles write
            // "action"; the expected lines have to match the word used here.
            cell->activate = [&log, key] { log.push_back("activate|" + key); };
            cell->context = [&log, key] { log.push_back("context|" + key); };
            cell->remove = [&log, key] { log.push_back("remove|" + key); };
            cell->swap = [&log](const std::string &a, const std::string &b) { log.push_back("swap|" + a + "|" + b); };
            return cell;
        });
        EXPECT_EQ(calls, row.expected) << row.name;
    }
}

// Sending events is synchronous, so the tile is destroyed while its own release handler is still
// running. After the callback returns, the handler must not touch the tile's members again.
TEST(CellPressTracker, ACallbackThatDeletesTheCellEndsTheReleaseSafely)
{
    QWidget parent;
    auto *tile = new KeyTile("A", DisplayMode::full, cellBinding("A"), false, QRect(0, 0, 80, 98), &parent);
    int actions = 0;
    // The callback is stored in the tile and dies with it, so the count is raised before the
    // delete and nothing captured is read afterwards.
    tile->actionBlock = [&] {
        ++actions;
        delete tile; // the controller rebuilds the content inside the callback
    };
    CellMouse::press(*tile, {40, 40});
    CellMouse::release(*tile, {40, 40});
    EXPECT_EQ(actions, 1);
    // A deleted child takes itself off its parent's list, so the parent does not delete the tile a
    // second time when it goes.
    EXPECT_TRUE(parent.findChildren<KeyTile *>().isEmpty());
}

} // namespace CellPressTrackerTestCases
