// The device dashboard grid on a real model: tiles per visible card, the click that opens a card, the drag that
// starts past 4 points and reorders with 18 points of hysteresis, the resize that steps one allowed size past 34
// points, everything that abandons a drag, the keyboard layout keys, and the commit into dashboard-layout.json.
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"

#include "DeviceDashboardFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceDashboardTesting;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceDashboardLayout;
using ZazovoruVoda::DeviceResizeEdge;

namespace DeviceDashboardViewTestCases {

namespace {

// Drives the dashboard grid with mouse, key and accessibility input and compares three records of
// the layout: the grid's working copy, the model's layout and the stored file. Many tests build a
// dashboard in normal or editing mode, send a press, drag and release in grid coordinates, then
// check which record changed. A drag or resize touches just the working copy until the release
// commits it to the model and the file. The table tests that rebuild the dashboard drop the window
// before the model, and remove the folder where a case may have written a layout, so that the next
// case starts from the default.
class DeviceDashboardViewTest : public DeviceDashboardFixture
{
};

// Expected placements come from the same layout and width the grid was given, so the test checks
// how tiles follow the computed placements, not the placement rules themselves.
TEST_F(DeviceDashboardViewTest, OneTileSitsAtEachVisibleCardsPlacementAndHiddenCardsHaveNone)
{
    makeDashboard(false);
    const DeviceDashboardLayout layout = model->dashboardLayout();
    const auto placements = ZazovoruVoda::DeviceDashboardGrid::placements(layout, kWidth);
    // The equal counts matter as much as the loop below: the loop proves that each placement has
    // its tile, and the count proves that there is no tile beyond those.
    ASSERT_EQ(grid->cards().size(), placements.size());
    for (const auto &placement : placements) {
        SCOPED_TRACE(deviceCardRawValue(placement.id).toStdString());
        DeviceDashboardTile *tile = grid->tile(placement.id);
        ASSERT_TRUE(tile);
        // Placements are fractional while a widget's geometry is in whole points, so the expected
        // frame goes through the view's own pixelFrame before it is compared.
        EXPECT_EQ(tile->geometry(),
                  DeviceDashboardView::pixelFrame(
                      QRectF(placement.frame.x, placement.frame.y, placement.frame.width, placement.frame.height)));
        EXPECT_EQ(tile->objectName(), QStringLiteral("qz.device.card.") + deviceCardRawValue(placement.id));
        EXPECT_EQ(tile->accessibleName(), deviceCardTitle(placement.id) + QStringLiteral("卡片"));
    }
    // The loop above visits just the visible cards, so the cards the default layout hides need a
    // check of their own.
    EXPECT_FALSE(grid->tile(DeviceCardID::traffic));
    EXPECT_FALSE(grid->tile(DeviceCardID::network));
    // The height may be reported after the dashboard is built, so the event loop runs until a
    // first report has come; back() then reads the latest one.
    QTRY_VERIFY(!heights.empty());
    EXPECT_DOUBLE_EQ(heights.back(), ZazovoruVoda::DeviceDashboardGrid::height(layout, kWidth));
}

/// The areas painted in each tile (the tile and everything in it), in the tile's coordinates.
class TilePaints final : public QObject
{
public:
    // Watches the tiles and descendants that exist now. A tile or child made later is not seen, so
    // construct this after the cards have their content. Qt drops the event filters when this
    // object is destroyed.
    explicit TilePaints(const std::map<DeviceCardID, DeviceDashboardTile *> &tiles)
    {
        for (const auto &[id, tile] : tiles) {
            // Each watched object is entered here along with its filter, because eventFilter looks
            // it up with at(), which throws for an object that was not entered.
            m_owners[tile] = id;
            tile->installEventFilter(this);
            for (QWidget *child : tile->findChildren<QWidget *>()) {
                m_owners[child] = id;
                child->installEventFilter(this);
            }
        }
    }
    // Collects paints as one bounding rectangle per card. Two separate paints merge into the area
    // that spans both: (0, 0, 10, 10) and (50, 50, 10, 10) become (0, 0, 60, 60). A check on the
    // area's top therefore sees the highest paint, but the rectangle does not tell which parts in
    // between stayed untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const DeviceCardID id = m_owners.at(watched);
            QWidget *tile = widget;
            // Climbs from the painted widget to its tile. The loop ends because the watched
            // widgets are tiles or their descendants; for the tile itself it takes no step and the
            // mapping below changes nothing.
            while (!qobject_cast<DeviceDashboardTile *>(tile))
                tile = tile->parentWidget();
            const QRect area = static_cast<QPaintEvent *>(event)->rect();
            // The first paint of a card meets a null rectangle made by operator[], and uniting
            // with a null rectangle gives the other one, so no special first case is needed.
            areas[id] = areas[id].united(QRect(widget->mapTo(tile, area.topLeft()), area.size()));
        }
        // Returning false passes the event on; returning true would swallow the paint and leave
        // the card undrawn.
        return false;
    }
    // A card with no entry was not painted at all, which is why the test asks for contains() and
    // empty() before it reads an area.
    std::map<DeviceCardID, QRect> areas;

private:
    // Keyed by QObject because that is what an event filter receives; children map to the same
    // card as their tile.
    std::map<QObject *, DeviceCardID> m_owners;
};

// The model announces every sample, its traffic and its processes, and the grid hands each card a new context each
// time; a card is drawn again only where what it shows changed. An idle machine's samples once redrew the whole
// dashboard one and a half times a second.
TEST_F(DeviceDashboardViewTest, AnAnnouncementRedrawsOnlyTheCardsWhoseFiguresChanged)
{
    makeDashboard(false, DeviceCards::factory());
    // A window that is not exposed gets no paint events, and the check for no redraws would then
    // pass without proving anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    model->setWindowVisible(true);
    model->startSampling(2);
    // A first memory figure has to be in the snapshot before paints are watched; otherwise its
    // arrival would count as a redraw. The assertion after it confirms that it came.
    advance(5);
    ASSERT_TRUE(model->snapshot().memory.has_value());
    {
        // The enclosing block ends this watcher before the second one is made, so each phase
        // starts with no recorded areas.
        TilePaints painted(grid->cards());
        for (int announcement = 0; announcement < 3; ++announcement) {
            Q_EMIT model->changed();
            // A widget's update() just schedules a paint, so the events are processed after each
            // announcement. Otherwise the paint might come after the check, or three requests
            // might merge into one.
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(painted.areas.empty()) << "announcements that change no figure redraw cards";
    }
    TilePaints painted(grid->cards());
    liveSampler.memoryUsed = 600;
    advance(5);
    // Confirms that the new figure passed from the sampler into the snapshot, so a missing paint
    // below points at the card and not at the sampling.
    ASSERT_EQ(model->snapshot().memory->used, 600u);
    ASSERT_TRUE(painted.areas.contains(DeviceCardID::memory)) << "the memory card shows its new figure";
    const QRect memory = painted.areas.at(DeviceCardID::memory);
    // The bound is 14 + 22 = 36. Areas are united, so a single paint that reaches into the top 36
    // points pulls the top down to 36 or less and fails here.
    EXPECT_GT(memory.top(), 14 + 22) << "the title row is drawn again though it did not change";
    // These two cards stand for the ones whose figures stayed the same. The others are not
    // checked, so a redraw of the cpu card would go unnoticed here.
    for (const DeviceCardID still : {DeviceCardID::storage, DeviceCardID::profile})
        EXPECT_FALSE(painted.areas.contains(still)) << deviceCardRawValue(still).toStdString();
}

// Starts from the default layout and hides the cards in a copy, which is then applied as a whole,
// so the grid goes from several tiles to none in one change.
TEST_F(DeviceDashboardViewTest, ALayoutWithNoVisibleCardHasNoTilesAndReports180Points)
{
    makeDashboard(false);
    DeviceDashboardLayout none = model->dashboardLayout();
    for (auto &card : none.cards)
        card.visible = false;
    model->applyLayout(none);
    EXPECT_TRUE(grid->cards().empty());
    // An earlier height for the default layout may already be in the list, so the wait is for the
    // latest value to become 180. The empty check comes first because back() on an empty vector is
    // undefined.
    QTRY_VERIFY(!heights.empty() && heights.back() == 180);
}

// Opening happens on release, and two things prevent it: the pointer having gone more than 4
// points from the press at some time, or the release lying outside the card.
TEST_F(DeviceDashboardViewTest, AClickOpensTheCardOnceAndADragOrAReleaseOutsideOpensNothing)
{
    struct Case
    {
        const char *name;
        QPointF move;
        // Offset from the press point, not from the last move, so {0, 0} releases exactly where
        // the press was.
        QPointF release;
        bool opens;
    };
    // The 5-point row comes back to the press point before it releases. It must still open
    // nothing: once past the threshold, a press does not turn back into a click.
    const Case cases[] = {
        {"press and release in place", {0, 0}, {0, 0}, true},
        {"a wobble of 3 points", {3, 0}, {3, 0}, true},
        {"exactly 4 points", {0, 4}, {0, 4}, true},
        {"a drag of 5 points", {5, 0}, {0, 0}, false},
        {"release outside the card", {0, 0}, {0, 4000}, false},
    };
    // One dashboard serves all the rows, so each row has to leave no interaction and no changed
    // order behind, which the checks at the end of the loop confirm.
    makeDashboard(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        const QPointF centre = frameOf(DeviceCardID::memory).center();
        press(DeviceCardID::memory, centre);
        drag(centre + c.move);
        // Releasing outside: the pointer leaves the card far below but the card keeps the mouse.
        release(c.release.y() > 1000 ? QPointF(centre.x(), centre.y() + 4000) : centre + c.release);
        // Comparing whole lists checks the card and the count together: a card opened twice would
        // fail as well as a wrong one.
        EXPECT_EQ(opened, c.opens ? std::vector<DeviceCardID>{DeviceCardID::memory} : std::vector<DeviceCardID>{});
        EXPECT_FALSE(grid->interaction());
        EXPECT_EQ(visibleOrder(model->dashboardLayout()), visibleOrder(DeviceDashboardLayout()));
    }
    EXPECT_FALSE(storedLayout()) << "opening cards writes no layout";
}

// One key press per row goes to the cpu tile. In the editing rows Alt moves the card and Alt with
// Shift resizes it; in normal mode Space and Return open it.
TEST_F(DeviceDashboardViewTest, KeysOpenCardsInNormalModeAndChangeTheLayoutOnlyWhileEditing)
{
    struct Case
    {
        const char *name;
        bool editing;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
        std::vector<DeviceCardID> order;
        // Columns first, then rows, in grid units.
        std::pair<std::int64_t, std::int64_t> cpuSize;
    };
    const std::vector<DeviceCardID> start = visibleOrder(DeviceDashboardLayout());
    // The default order is profile, memory, storage, thermal, cpu, processes. One step forward
    // takes cpu past processes and makes it last.
    const std::vector<DeviceCardID> cpuForward = {DeviceCardID::profile, DeviceCardID::memory,    DeviceCardID::storage,
                                                  DeviceCardID::thermal, DeviceCardID::processes, DeviceCardID::cpu};
    // One step backward takes cpu past thermal, so it lands right behind storage.
    const std::vector<DeviceCardID> cpuBackward = {DeviceCardID::profile, DeviceCardID::memory,
                                                   DeviceCardID::storage, DeviceCardID::cpu,
                                                   DeviceCardID::thermal, DeviceCardID::processes};
    // Sizes step through the card's allowed list and not through single columns: widening {6, 4}
    // gives {8, 5}, which changes the rows too, and narrowing gives {4, 4}. Where the list has no
    // fitting size the key leaves the card as it is, as in the last row.
    const Case cases[] = {
        {"space opens", false, Qt::Key_Space, Qt::NoModifier, true, start, {6, 4}},
        {"return opens", false, Qt::Key_Return, Qt::NoModifier, true, start, {6, 4}},
        {"space while editing does nothing", true, Qt::Key_Space, Qt::NoModifier, false, start, {6, 4}},
        {"alt+right in normal mode does nothing", false, Qt::Key_Right, Qt::AltModifier, false, start, {6, 4}},
        {"alt+right moves forward", true, Qt::Key_Right, Qt::AltModifier, false, cpuForward, {6, 4}},
        {"alt+up moves backward", true, Qt::Key_Up, Qt::AltModifier, false, cpuBackward, {6, 4}},
        {"alt+shift+right widens", true, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, false, start, {8, 5}},
        {"alt+shift+left narrows", true, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, false, start, {4, 4}},
        {"alt+shift+up has no shorter size",
         true,
         Qt::Key_Up,
         Qt::AltModifier | Qt::ShiftModifier,
         false,
         start,
         {6, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeDashboard(c.editing);
        opened.clear();
        sendKey(grid->tile(DeviceCardID::cpu), c.key, c.modifiers);
        EXPECT_EQ(opened.size(), c.opens ? 1U : 0U);
        EXPECT_EQ(visibleOrder(model->dashboardLayout()), c.order);
        const auto &cpu = cardOf(model->dashboardLayout(), DeviceCardID::cpu);
        EXPECT_EQ(std::pair(cpu.columns, cpu.rows), c.cpuSize);
        // What the keys change is on disk before it is shown; the view shows the model's layout.
        if (storedLayout()) {
            EXPECT_EQ(*storedLayout(), model->dashboardLayout());
        }
        EXPECT_EQ(grid->layoutValue(), model->dashboardLayout());
        // The window goes first, since its grid shows the model. Removing the folder then takes
        // away a layout the case may have stored, which the next case would otherwise not start
        // without.
        window.reset();
        model.reset();
        std::filesystem::remove_all(directory());
    }
}

// Both ends of the keyboard's reach: moving the last card forward and widening a card at its
// widest must leave the layout equal, not wrap round or fail.
TEST_F(DeviceDashboardViewTest, TheLastCardAndTheWidestSizeGoNoFurther)
{
    makeDashboard(true);
    sendKey(grid->tile(DeviceCardID::processes), Qt::Key_Right, Qt::AltModifier);
    sendKey(grid->tile(DeviceCardID::cpu), Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    // Taken after both keys, so the order check at the end of the test also covers the first one,
    // where processes is already last and Alt+Right has nowhere to take it.
    const DeviceDashboardLayout widened = model->dashboardLayout();
    EXPECT_EQ(cardOf(widened, DeviceCardID::cpu).columns, 8);
    // The first widening brought cpu from 6 to 8 columns; this second one finds no wider size.
    sendKey(grid->tile(DeviceCardID::cpu), Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->dashboardLayout(), widened);
    EXPECT_EQ(visibleOrder(widened), visibleOrder(DeviceDashboardLayout()));
}

// A press alone already opens an interaction, but it counts as started just when the pointer is
// more than 4 points from the press. Ghost, Escape monitor, autoscroll and the faded tile all
// switch at that same moment.
TEST_F(DeviceDashboardViewTest, ADragStartsOnlyPastFourPoints)
{
    struct Case
    {
        const char *name;
        QPointF delta;
        bool started;
    };
    // The diagonal rows pin the distance down as a straight line. Adding the axes would start the
    // drag at 2.8 + 2.8 = 5.6, and taking the larger axis would not start it at 2.9; the root of
    // the squares gives 3.96 and 4.10.
    const Case cases[] = {
        {"4 points right", {4, 0}, false},
        {"4 points up", {0, -4}, false},
        {"2.8 points diagonally (3.96)", {2.8, 2.8}, false},
        {"2.9 points diagonally (4.10)", {2.9, 2.9}, true},
        {"4.01 points left", {-4.01, 0}, true},
    };
    makeDashboard(true);
    // Records whether the file is there instead of assuming it, so the check after the loop is
    // about what these drags did.
    const std::string before = std::filesystem::exists(layoutFile()) ? "exists" : "absent";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF centre = frameOf(DeviceCardID::thermal).center();
        press(DeviceCardID::thermal, centre);
        ASSERT_TRUE(grid->interaction());
        drag(centre + c.delta);
        EXPECT_EQ(grid->interactionStarted(), c.started);
        EXPECT_EQ(bool(grid->ghost()), c.started);
        EXPECT_EQ(grid->escapeMonitorInstalled(), c.started);
        EXPECT_EQ(grid->autoscrollRunning(), c.started);
        EXPECT_DOUBLE_EQ(grid->tileAlpha(DeviceCardID::thermal), c.started ? DeviceDashboardView::kFadedAlpha : 1);
        if (c.started) {
            // The ghost follows the pointer exactly from the card's place.
            EXPECT_EQ(grid->ghost()->geometry(),
                      DeviceDashboardView::pixelFrame(frameOf(DeviceCardID::thermal).translated(c.delta)));
            EXPECT_TRUE(grid->ghost()->isGhost());
            // The dashboard is in editing mode, where tiles show their hide button, so the ghost
            // has to hide its own. isHidden() reads the widget's own state, whatever its parents'
            // visibility.
            EXPECT_TRUE(grid->ghost()->hideButton()->isHidden());
        }
        release(centre + c.delta);
        EXPECT_FALSE(grid->interaction());
        EXPECT_FALSE(grid->ghost());
        EXPECT_FALSE(grid->escapeMonitorInstalled());
        EXPECT_DOUBLE_EQ(grid->tileAlpha(DeviceCardID::thermal), 1);
    }
    // Nothing moved, so nothing was written.
    EXPECT_EQ(std::filesystem::exists(layoutFile()) ? "exists" : "absent", before);
    // Even the two started drags end within about 4 points of the card's centre, too little to
    // change the order, so the release has no new layout to commit.
    EXPECT_EQ(model->dashboardLayout(), DeviceDashboardLayout());
}

// A reorder depends on which side of another card's centre the pointer is: left or right within a
// row, above or below otherwise. After a reorder the pointer must go more than 18 points from
// where it happened before the next one, so that a small tremble near a centre does not flip the
// cards back and forth.
TEST_F(DeviceDashboardViewTest, ADragReordersByThePointersSideAndWaits18PointsBeforeReorderingAgain)
{
    makeDashboard(true);
    // All three frames are read before the first drag, since frameOf follows the working layout
    // and gives other values once cards have moved.
    const QRectF cpu = frameOf(DeviceCardID::cpu);
    const QRectF memory = frameOf(DeviceCardID::memory);
    const QRectF storage = frameOf(DeviceCardID::storage);
    press(DeviceCardID::memory, memory.center());

    // Same row, right of the storage card's centre: the memory card goes after it and storage slides left.
    const QPointF rightOfStorage = storage.center() + QPointF(20, 0);
    drag(rightOfStorage);
    ASSERT_TRUE(grid->interactionStarted());
    EXPECT_EQ(visibleOrder(grid->layoutValue()),
              (std::vector<DeviceCardID>{DeviceCardID::profile, DeviceCardID::storage, DeviceCardID::memory,
                                         DeviceCardID::thermal, DeviceCardID::cpu, DeviceCardID::processes}));
    EXPECT_EQ(frameOf(DeviceCardID::storage), memory) << "the other cards make room";
    // The point of the last reorder is the centre from which the 18 points are measured.
    EXPECT_EQ(grid->interaction()->lastReorder, rightOfStorage);
    EXPECT_EQ(model->dashboardLayout(), DeviceDashboardLayout()) << "a drag changes only a working copy";

    release(rightOfStorage);
    EXPECT_FALSE(grid->interaction());
    // The order is now profile, storage, memory, so memory stands at index 2.
    EXPECT_EQ(visibleOrder(model->dashboardLayout())[2], DeviceCardID::memory);

    // A fresh drag of the cpu card: the first reorder, then the hysteresis around it.
    press(DeviceCardID::cpu, cpu.center());
    const QRectF profileNow = frameOf(DeviceCardID::profile);
    // Seen from profile's centre, the pointer goes to 8 points below, then to 7, 10 and 11 above.
    // The last three would each put cpu before profile, so what separates them is the distance
    // from this first point: 15, 18 and 19.
    const QPointF first = profileNow.center() + QPointF(0, 8);
    drag(first); // after profile: cpu moves up to follow it
    ASSERT_TRUE(grid->interactionStarted());
    ASSERT_EQ(visibleOrder(grid->layoutValue())[1], DeviceCardID::cpu);
    EXPECT_EQ(grid->interaction()->lastReorder, first);
    const DeviceDashboardLayout afterFirst = grid->layoutValue();
    drag(first - QPointF(0, 15)); // above the centre, 15 points away: would go before profile, held back
    EXPECT_EQ(grid->layoutValue(), afterFirst);
    EXPECT_EQ(grid->interaction()->lastReorder, first);
    drag(first - QPointF(0, 18)); // exactly 18 points: still held back
    EXPECT_EQ(grid->layoutValue(), afterFirst);
    drag(first - QPointF(0, 19)); // past 18 points: before profile
    EXPECT_EQ(visibleOrder(grid->layoutValue())[0], DeviceCardID::cpu);
    // The reorder moves the anchor along, so the next 18 points count from here.
    EXPECT_EQ(grid->interaction()->lastReorder, first - QPointF(0, 19));
    grid->cancelInteraction();
}

// Each way out must leave the same state: no interaction, ghost, monitor or autoscroll, full
// opacity on the tiles, and the earlier layout in the grid, the model and the folder.
TEST_F(DeviceDashboardViewTest, EverythingThatAbandonsADragRestoresTheLayoutBeforeIt)
{
    struct Case
    {
        const char *name;
        // Takes the fixture as an argument, since the lambdas in the table capture nothing.
        std::function<void(DeviceDashboardFixture &)> abandon;
    };
    const Case cases[] = {
        {"Escape anywhere in the application",
         [](DeviceDashboardFixture &f) { sendKey(f.window.get(), Qt::Key_Escape); }},
        {"Escape on the tile",
         [](DeviceDashboardFixture &f) { sendKey(f.grid->tile(DeviceCardID::memory), Qt::Key_Escape); }},
        {"the window is deactivated",
         [](DeviceDashboardFixture &f) {
             QEvent event(QEvent::WindowDeactivate);
             // sendEvent delivers at once and does not take ownership, so an event on the stack is
             // enough, and the window need not really lose activation.
             QApplication::sendEvent(f.window.get(), &event);
         }},
        {"the window closes", [](DeviceDashboardFixture &f) { f.window->close(); }},
        {"the width changes by more than half a point",
         [](DeviceDashboardFixture &f) { f.grid->resize(kWidth - 40, 900); }},
        {"the dashboard leaves the screen", [](DeviceDashboardFixture &f) { f.grid->hide(); }},
        {"editing ends", [](DeviceDashboardFixture &f) { f.configure(false); }},
        {"the page dismantles the view", [](DeviceDashboardFixture &f) { f.grid->dismantle(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeDashboard(true);
        const DeviceDashboardLayout before = grid->layoutValue();
        // Kept from before the drag, because memory's frame changes with the reorder and the late
        // release below needs a fixed point.
        const QRectF memory = frameOf(DeviceCardID::memory);
        press(DeviceCardID::memory, memory.center());
        drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
        ASSERT_TRUE(grid->interactionStarted());
        // Without a changed working copy the restore checks below would pass even if nothing were
        // restored.
        ASSERT_NE(grid->layoutValue(), before);

        c.abandon(*this);
        EXPECT_FALSE(grid->interaction());
        EXPECT_FALSE(grid->ghost());
        EXPECT_FALSE(grid->escapeMonitorInstalled());
        EXPECT_FALSE(grid->autoscrollRunning());
        EXPECT_EQ(grid->layoutValue(), before);
        for (const auto &entry : grid->cards())
            EXPECT_DOUBLE_EQ(grid->tileAlpha(entry.first), 1);
        EXPECT_EQ(model->dashboardLayout(), before);
        EXPECT_FALSE(storedLayout()) << "nothing is committed";
        // The release that follows commits nothing either.
        if (pressed)
            release(memory.center());
        EXPECT_EQ(model->dashboardLayout(), before);
        window.reset();
        model.reset();
        std::filesystem::remove_all(directory());
    }
}

// Each drag point is judged by its distance from the press and not from the step before, so the
// size follows the pointer both ways and a longer pull does not add further steps.
TEST_F(DeviceDashboardViewTest, AResizeStepsOneAllowedSizePast34PointsAndComesBackInside)
{
    struct Step
    {
        QPointF delta;
        // Columns and rows shown after this step.
        std::pair<std::int64_t, std::int64_t> size;
    };
    struct Case
    {
        const char *name;
        DeviceCardID card;
        DeviceResizeEdge edge;
        // The steps share one press, and each delta counts from that press point.
        std::vector<Step> steps;
    };
    // Moving an edge outward grows the card and inward shrinks it, so 35 points left widens by the
    // west edge but narrows by the east edge. The cpu's south edge stays at {6, 4} for 34, gives
    // {8, 5} at 35, returns at 20, and at 120 is still just one size up. At the corner the larger
    // axis decides: (40, 10) counts as 40 across.
    const Case cases[] = {
        {"cpu by its south edge",
         DeviceCardID::cpu,
         DeviceResizeEdge::s,
         {{{0, 34}, {6, 4}}, {{0, 35}, {8, 5}}, {{0, 20}, {6, 4}}, {{0, 120}, {8, 5}}}},
        {"cpu by its west edge, dragged left", DeviceCardID::cpu, DeviceResizeEdge::w, {{{-35, 0}, {8, 5}}}},
        {"cpu by its east edge, dragged left", DeviceCardID::cpu, DeviceResizeEdge::e, {{{-35, 0}, {4, 4}}}},
        {"memory by its south-east corner, mostly across",
         DeviceCardID::memory,
         DeviceResizeEdge::se,
         {{{40, 10}, {6, 5}}, {{-40, 10}, {4, 4}}}},
        {"memory by its north edge, dragged down: no smaller size",
         DeviceCardID::memory,
         DeviceResizeEdge::n,
         {{{0, 50}, {4, 4}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeDashboard(true);
        const QRectF frame = frameOf(c.card);
        DeviceDashboardTile *tile = grid->tile(c.card);
        // A point 3 points inside the edge, in the middle of its side.
        const bool north = c.edge == DeviceResizeEdge::n;
        const bool south = c.edge == DeviceResizeEdge::s || c.edge == DeviceResizeEdge::se;
        const bool west = c.edge == DeviceResizeEdge::w;
        const bool east = c.edge == DeviceResizeEdge::e || c.edge == DeviceResizeEdge::se;
        // The point is in the tile's own coordinates. For a tile of 300 by 200, the south edge
        // gives (150, 197) and the south-east corner (297, 197); the middle of a side keeps well
        // away from the corners.
        const QPointF local(west   ? 3
                            : east ? frame.width() - 3
                                   : frame.width() / 2,
                            north   ? 3
                            : south ? frame.height() - 3
                                    : frame.height() / 2);
        // A point that missed the edge would start a move instead of a resize, and the sizes below
        // would then mean nothing.
        ASSERT_EQ(tile->resizeEdge(local), c.edge);
        // press and drag take grid coordinates, so the tile's place is added to the local point.
        const QPointF start = frame.topLeft() + local;
        press(c.card, start);
        for (const Step &step : c.steps) {
            drag(start + step.delta);
            const auto &card = cardOf(grid->layoutValue(), c.card);
            EXPECT_EQ(std::pair(card.columns, card.rows), step.size)
                << "after (" << step.delta.x() << ", " << step.delta.y() << ")";
        }
        const DeviceDashboardLayout shown = grid->layoutValue();
        release(start + c.steps.back().delta);
        // Release commits the size shown, into the file first.
        EXPECT_EQ(model->dashboardLayout(), shown);
        // Some rows end at the default size, as the memory corner row does at {4, 4}. They change
        // nothing, so no stored file is asked for.
        if (shown != DeviceDashboardLayout()) {
            ASSERT_TRUE(storedLayout());
            EXPECT_EQ(*storedLayout(), shown);
        }
        window.reset();
        model.reset();
        std::filesystem::remove_all(directory());
    }
}

// The committed size moves in steps, but the ghost follows the pointer, so it needs limits of its
// own when the pointer goes far beyond what the card can become.
TEST_F(DeviceDashboardViewTest, AResizeGhostStaysBetweenTheSmallestWidthTheGridAndTheTallestSize)
{
    makeDashboard(true);
    const QRectF memory = frameOf(DeviceCardID::memory);
    const auto metrics = grid->currentMetrics();
    // A span of n columns has n - 1 gaps inside it, so one gap comes off n steps: with a step of
    // 100 and a gap of 16, four columns are 384 wide. The height below works the same way with
    // five rows.
    const double smallest = 4 * metrics.columnStep - metrics.gap;
    const double tallest = 5 * metrics.rowStep() - metrics.gap;
    struct Case
    {
        const char *name;
        QPointF local;
        QPointF delta;
        std::function<void(const QRect &)> check;
    };
    // The near comparisons allow one point, because the ghost's geometry is in whole points while
    // the limits are fractional.
    const Case cases[] = {
        {"west edge pushed far right",
         {3, memory.height() / 2},
         {600, 0},
         [&](const QRect &ghost) { EXPECT_NEAR(ghost.width(), smallest, 1); }},
        {"east edge pulled past the grid",
         {memory.width() - 3, memory.height() / 2},
         {3000, 0},
         [&](const QRect &ghost) { EXPECT_LE(ghost.width(), kWidth); }},
        {"south edge pulled far down",
         {memory.width() / 2, memory.height() - 3},
         {0, 3000},
         [&](const QRect &ghost) { EXPECT_NEAR(ghost.height(), tallest, 1); }},
        {"north edge pushed far down keeps the card's height as its floor",
         {memory.width() / 2, 3},
         {0, 3000},
         [&](const QRect &ghost) { EXPECT_NEAR(ghost.height(), memory.height(), 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        press(DeviceCardID::memory, memory.topLeft() + c.local);
        drag(memory.topLeft() + c.local + c.delta);
        ASSERT_TRUE(grid->ghost());
        c.check(grid->ghost()->geometry());
        grid->cancelInteraction();
        // No release was sent, so the fixture's note of the held press is cleared by hand before
        // the next row presses again.
        pressed = nullptr;
    }
}

// Checks the whole commit of a move: file, model, undo and grid agree after the release.
TEST_F(DeviceDashboardViewTest, AReleasedDragLandsInTheLayoutFileOfTheModelsFolder)
{
    makeDashboard(true);
    press(DeviceCardID::memory, frameOf(DeviceCardID::memory).center());
    drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
    const DeviceDashboardLayout shown = grid->layoutValue();
    // frameOf now gives storage's new place, so this is not the point where the drag stopped. The
    // committed order must still be the one the drag showed.
    release(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
    ASSERT_TRUE(storedLayout());
    EXPECT_EQ(*storedLayout(), shown);
    EXPECT_EQ(model->dashboardLayout(), shown);
    // Undo holds the layout from before the commit, here the default one.
    EXPECT_EQ(model->undoLayout(), DeviceDashboardLayout()) << "the commit can be undone";
    EXPECT_FALSE(model->layoutError());
    EXPECT_EQ(grid->layoutValue(), shown);
}

TEST_F(DeviceDashboardViewTest, AFailingSaveKeepsTheOldLayoutAndSetsTheLayoutError)
{
    makeDashboard(true);
    // Saves a layout that differs from the default, with cpu after processes. Otherwise a fall
    // back to the default after the failure would look the same as keeping the saved layout.
    model->applyLayout([] {
        DeviceDashboardLayout layout;
        layout.move(DeviceCardID::cpu, DeviceCardID::processes, true);
        return layout;
    }());
    const DeviceDashboardLayout saved = model->dashboardLayout();
    ASSERT_EQ(*storedLayout(), saved);
    // The model's folder turns into a file: no document can be written there any more.
    std::filesystem::remove_all(directory());
    // The folder has to be gone first, since a file cannot be created at the path of an existing
    // directory. The temporary stream closes at the end of the statement, so the file is in place
    // before the drag.
    std::ofstream(directory()) << "not a folder";

    press(DeviceCardID::memory, frameOf(DeviceCardID::memory).center());
    drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
    ASSERT_NE(grid->layoutValue(), saved);
    release(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));

    EXPECT_EQ(model->dashboardLayout(), saved);
    ASSERT_TRUE(model->layoutError());
    // Just the fixed beginning of the message is checked; what follows it is left open.
    EXPECT_TRUE(model->layoutError()->startsWith(QStringLiteral("布局未能保存：")))
        << model->layoutError()->toStdString();
    EXPECT_EQ(grid->layoutValue(), saved) << "the grid shows the layout that is still on record";
    // Index 1 is memory: the saved order is profile, memory, storage, thermal, processes, cpu. The
    // tile must be back where the saved layout puts it, not where the drag left it.
    EXPECT_EQ(frameOf(DeviceCardID::memory),
              QRectF(ZazovoruVoda::DeviceDashboardGrid::placements(saved, kWidth)[1].frame.x,
                     ZazovoruVoda::DeviceDashboardGrid::placements(saved, kWidth)[1].frame.y,
                     ZazovoruVoda::DeviceDashboardGrid::placements(saved, kWidth)[1].frame.width,
                     ZazovoruVoda::DeviceDashboardGrid::placements(saved, kWidth)[1].frame.height));
}

TEST_F(DeviceDashboardViewTest, EditingShowsHideButtonsOnEveryTileAndStyleButtonsOnMetersOnly)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "normal");
        makeDashboard(editing);
        for (const auto &[card, tile] : grid->cards()) {
            SCOPED_TRACE(deviceCardRawValue(card).toStdString());
            EXPECT_EQ(tile->hideButton()->isVisible(), editing);
            EXPECT_EQ(tile->styleButton()->isVisible(), editing && ZazovoruVoda::supportsMeterStyle(card));
            EXPECT_EQ(tile->hideButton()->objectName(),
                      QStringLiteral("qz.device.card.") + deviceCardRawValue(card) + QStringLiteral(".hide"));
            EXPECT_EQ(tile->hideButton()->geometry(), QRect(tile->width() - 41, 11, 28, 28));
            // Both buttons are 28 wide and placed from the right side: hide spans width - 41 to
            // width - 13 and style spans width - 73 to width - 45, which leaves 4 points between
            // them. The places hold in both modes, also while the buttons are hidden.
            EXPECT_EQ(tile->styleButton()->geometry(), QRect(tile->width() - 73, 11, 28, 28));
        }
        // The folder can stay here, because nothing in the loop changes a layout.
        window.reset();
        model.reset();
    }
}

// Hiding goes from the button through the model and the file back to the grid, which drops the
// tile. Ask the grid for the tile again after such a change; a pointer from before it is stale.
TEST_F(DeviceDashboardViewTest, TheHideButtonHidesTheCardThroughTheModelAndThePressOpensOnlyInNormalMode)
{
    makeDashboard(true);
    EXPECT_FALSE(grid->tile(DeviceCardID::thermal)->performPress()) << "the press never opens while editing";
    grid->tile(DeviceCardID::thermal)->hideButton()->click();
    EXPECT_FALSE(cardOf(model->dashboardLayout(), DeviceCardID::thermal).visible);
    EXPECT_FALSE(cardOf(*storedLayout(), DeviceCardID::thermal).visible);
    EXPECT_FALSE(grid->tile(DeviceCardID::thermal));
    EXPECT_TRUE(opened.empty());

    // Shown again, the card gets a fresh tile standing at its place.
    model->updateCard(DeviceCardID::thermal, [](ZazovoruVoda::DeviceCardPreference &card) { card.visible = true; });
    ASSERT_TRUE(grid->tile(DeviceCardID::thermal));
    EXPECT_EQ(grid->tile(DeviceCardID::thermal)->geometry(),
              DeviceDashboardView::pixelFrame(frameOf(DeviceCardID::thermal)));

    configure(false);
    // The same call that was refused while editing now opens the card, and the list has exactly
    // one entry because nothing opened before.
    EXPECT_TRUE(grid->tile(DeviceCardID::thermal)->performPress());
    EXPECT_EQ(opened, std::vector<DeviceCardID>{DeviceCardID::thermal});
}

TEST_F(DeviceDashboardViewTest, WhileEditingTabReachesEachTilesButtonsWithARingAndTheKeyboardHidesACard)
{
    makeDashboard(true);
    WorkbenchFocusRing::cover(window.get());
    // Keyboard focus belongs to the active window, so without this hasFocus() would stay false and
    // the Tab keys would prove nothing.
    QApplication::setActiveWindow(window.get());
    DeviceDashboardTile *memory = grid->tile(DeviceCardID::memory);
    memory->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(memory->hasFocus());

    // Tile, its style button, its hide button, then the next tile: left to right as they stand.
    QTest::keyClick(memory, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), memory->styleButton());
    EXPECT_EQ(WorkbenchFocusRing::ringed(), memory->styleButton());
    // keyClick sends to the widget it is given, not to the focused one, so each key goes to the
    // widget the line before has just shown to hold the focus.
    QTest::keyClick(memory->styleButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), memory->hideButton());
    EXPECT_EQ(WorkbenchFocusRing::ringed(), memory->hideButton());
    QTest::keyClick(memory->hideButton(), Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<DeviceDashboardTile *>(QApplication::focusWidget()));

    // Space on a focused hide button hides its card, as a click does.
    DeviceDashboardTile *thermal = grid->tile(DeviceCardID::thermal);
    thermal->hideButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(thermal->hideButton()->hasFocus());
    // The thermal tile goes away with its card, so neither it nor its button may be used after
    // this key.
    QTest::keyClick(thermal->hideButton(), Qt::Key_Space);
    EXPECT_FALSE(cardOf(model->dashboardLayout(), DeviceCardID::thermal).visible);
    EXPECT_TRUE(opened.empty());

    // Normal mode shows no buttons, so Tab goes from tile to tile.
    configure(false);
    DeviceDashboardTile *cpu = grid->tile(DeviceCardID::cpu);
    cpu->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cpu, Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<DeviceDashboardTile *>(QApplication::focusWidget()));
}

// Tab walks the tiles in the order they stand, also after the order changed: a card moved from the keyboard, and a
// card shown again, whose tile is made anew after all the others.
TEST_F(DeviceDashboardViewTest, TabFollowsTheCardsInTheOrderTheyStandAfterEveryLayoutChange)
{
    makeDashboard(false);
    QApplication::setActiveWindow(window.get());
    // Reads the order from where the focus really goes. The model's order supplies just the
    // starting tile and the number of steps.
    const auto tabOrder = [this] {
        std::vector<DeviceCardID> order;
        const std::vector<DeviceCardID> expected = visibleOrder(model->dashboardLayout());
        grid->tile(expected.front())->setFocus(Qt::TabFocusReason);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            auto *tile = qobject_cast<DeviceDashboardTile *>(QApplication::focusWidget());
            // Focus that leaves the tiles ends the walk early; the shorter list then fails the
            // comparison instead of a null tile being used.
            if (!tile)
                break;
            order.push_back(tile->id());
            QTest::keyClick(tile, Qt::Key_Tab);
        }
        return order;
    };
    ASSERT_EQ(tabOrder(), visibleOrder(model->dashboardLayout()));

    struct Step
    {
        const char *label;
        // False for the step that hides a card and shows it again, since that step ends with the
        // order it began with.
        bool reorders;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first card moved one place on from the keyboard", true,
         [this] {
             // Alt with an arrow moves cards just while editing, but then Tab also stops at the
             // tiles' buttons. So the step switches to editing for the key and back to normal
             // before the Tab order is read.
             configure(true);
             const DeviceCardID first = visibleOrder(model->dashboardLayout()).front();
             QTest::keyClick(grid->tile(first), Qt::Key_Right, Qt::AltModifier);
             configure(false);
         }},
        {"the last card moved to the front", true,
         [this] {
             DeviceDashboardLayout layout = model->dashboardLayout();
             const std::vector<DeviceCardID> order = visibleOrder(layout);
             // The false places the last card before the first one; true would place it after.
             layout.move(order.back(), order.front(), false);
             model->applyLayout(layout);
             configure(false);
         }},
        {"a card hidden and shown again", false,
         [this] {
             // The second card is taken because its new tile is the last one made, yet Tab must
             // reach it second. Order of creation and order on screen thus differ.
             const DeviceCardID second = visibleOrder(model->dashboardLayout())[1];
             model->updateCard(second, [](auto &card) { card.visible = false; });
             configure(false);
             model->updateCard(second, [](auto &card) { card.visible = true; });
             configure(false);
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        const std::vector<DeviceCardID> before = visibleOrder(model->dashboardLayout());
        step.change();
        QCoreApplication::processEvents();
        if (step.reorders) {
            ASSERT_NE(visibleOrder(model->dashboardLayout()), before) << "the step changed the order";
        }
        EXPECT_EQ(tabOrder(), visibleOrder(model->dashboardLayout()));
    }
}

TEST_F(DeviceDashboardViewTest, AssistiveTechnologyPressesATileAsAButtonAndFindsAGroupWhileEditing)
{
    struct Case
    {
        const char *name;
        bool editing;
        QAccessible::Role role;
        bool opens;
    };
    const Case cases[] = {
        {"normal mode: a button that opens its card", false, QAccessible::Button, true},
        {"editing: a group that no press opens", true, QAccessible::Grouping, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeDashboard(c.editing);
        opened.clear();
        DeviceDashboardTile *tile = grid->tile(DeviceCardID::memory);
        ASSERT_TRUE(tile);
        // Qt keeps and owns this interface, so the test must not delete it.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("内存卡片"));
        QAccessibleActionInterface *actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), c.opens);
        // The action is called even while editing, where it is not offered, because a caller may
        // ignore the list of names; nothing may open then.
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(opened, c.opens ? std::vector<DeviceCardID>{DeviceCardID::memory} : std::vector<DeviceCardID>{});
        // The mode changes in place: the same tile reads as the other role.
        configure(!c.editing);
        // Reads the role through the interface fetched before the switch, so the role has to
        // follow the current mode and not the one at creation.
        EXPECT_EQ(accessible->role(), c.editing ? QAccessible::Button : QAccessible::Grouping);
        window.reset();
        model.reset();
    }
}

// Checks the pure answers first, the edge and cursor for a point, and then that a move of the
// mouse applies that cursor to the tile.
TEST_F(DeviceDashboardViewTest, EdgesAndCursorsFollowTheBandsAndCornersWhileEditing)
{
    makeDashboard(true);
    DeviceDashboardTile *tile = grid->tile(DeviceCardID::cpu);
    const double w = tile->width();
    const double h = tile->height();
    struct Case
    {
        const char *name;
        QPointF point;
        std::optional<DeviceResizeEdge> edge;
        Qt::CursorShape cursor;
    };
    // Opposite corners share a diagonal cursor. A point 2 in from a side lies in its band, while
    // exactly 7 in already belongs to the body, so the limit itself is outside the band.
    const Case cases[] = {
        {"body", {w / 2, h / 2}, std::nullopt, Qt::OpenHandCursor},
        {"top band", {w / 2, 2}, DeviceResizeEdge::n, Qt::SizeVerCursor},
        {"bottom band", {w / 2, h - 2}, DeviceResizeEdge::s, Qt::SizeVerCursor},
        {"left band", {2, h / 2}, DeviceResizeEdge::w, Qt::SizeHorCursor},
        {"right band", {w - 2, h / 2}, DeviceResizeEdge::e, Qt::SizeHorCursor},
        {"top-left corner", {2, 2}, DeviceResizeEdge::nw, Qt::SizeFDiagCursor},
        {"bottom-right corner", {w - 2, h - 2}, DeviceResizeEdge::se, Qt::SizeFDiagCursor},
        {"top-right corner", {w - 2, 2}, DeviceResizeEdge::ne, Qt::SizeBDiagCursor},
        {"bottom-left corner", {2, h - 2}, DeviceResizeEdge::sw, Qt::SizeBDiagCursor},
        {"exactly 7 points in", {7, h / 2}, std::nullopt, Qt::OpenHandCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tile->resizeEdge(c.point), c.edge);
        EXPECT_EQ(tile->cursorShape(c.point), c.cursor);
        // The pointer resting there shows that cursor.
        sendMouse(tile, QEvent::MouseMove, c.point, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(tile->cursor().shape(), c.cursor);
    }
    configure(false);
    // The same point gave the north-west edge while editing, so the mode alone makes the
    // difference.
    EXPECT_EQ(tile->resizeEdge({2, 2}), std::nullopt) << "no edges in normal mode";
}

TEST_F(DeviceDashboardViewTest, HalfAPointOfWidthNeitherRelayoutsNorCancelsADrag)
{
    makeDashboard(true);
    press(DeviceCardID::memory, frameOf(DeviceCardID::memory).center());
    drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
    ASSERT_TRUE(grid->interactionStarted());
    // Widgets have whole-point widths; the rule is that only a real change of width ends the drag.
    grid->resize(kWidth, 880);
    EXPECT_TRUE(grid->interactionStarted()) << "a height change is no width change";
    // One point is the smallest change of width a widget can make, and it is already more than the
    // half point allowed.
    grid->resize(kWidth + 1, 880);
    EXPECT_FALSE(grid->interaction());
    EXPECT_EQ(grid->layoutValue(), DeviceDashboardLayout());
}

// After a reorder the layout holds the new place at once while the tile may still be on its way,
// so the two are compared separately.
TEST_F(DeviceDashboardViewTest, TilesSlideUnlessMotionIsReducedAndNewTilesNeverAnimateIn)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        makeDashboard(true, {}, reduce);
        const QRect storageBefore = grid->tile(DeviceCardID::storage)->geometry();
        press(DeviceCardID::memory, frameOf(DeviceCardID::memory).center());
        drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 0));
        // Read after the drag, so it is storage's place in the reordered working layout.
        const QRect storageTarget = DeviceDashboardView::pixelFrame(frameOf(DeviceCardID::storage));
        ASSERT_NE(storageTarget, storageBefore);
        if (reduce)
            EXPECT_EQ(grid->tile(DeviceCardID::storage)->geometry(), storageTarget);
        else {
            EXPECT_EQ(grid->tile(DeviceCardID::storage)->geometry(), storageBefore) << "the slide has just begun";
            // Ends as soon as the tile arrives; the ten seconds are just the limit for a slow
            // machine.
            QTRY_COMPARE_WITH_TIMEOUT(grid->tile(DeviceCardID::storage)->geometry(), storageTarget, 10000);
        }
        grid->cancelInteraction();
        pressed = nullptr;
        // A card that comes back stands at its place at once.
        model->updateCard(DeviceCardID::network, [](ZazovoruVoda::DeviceCardPreference &card) { card.visible = true; });
        ASSERT_TRUE(grid->tile(DeviceCardID::network));
        // Compared without waiting in both modes: a tile that slid in would not yet be at its
        // place here.
        EXPECT_EQ(grid->tile(DeviceCardID::network)->geometry(),
                  DeviceDashboardView::pixelFrame(frameOf(DeviceCardID::network)));
        window.reset();
        model.reset();
        std::filesystem::remove_all(directory());
    }
}

TEST_F(DeviceDashboardViewTest, TheScrollOffsetIsSavedWhenACardOpensAndRestoredOnceWithinRange)
{
    makeModel();
    // Set before the view exists, and larger than the content allows, so the restore has a value
    // to cut back.
    model->setDashboardScrollOffset(5000);
    window = std::make_unique<QWidget>();
    window->resize(kWidth, 300);
    auto *area = new QScrollArea(window.get());
    area->setGeometry(0, 0, kWidth, 300);
    // With a resizable widget the area would set the grid's size itself, and the 900 points of
    // content to scroll would not be assured.
    area->setWidgetResizable(false);
    grid = new DeviceDashboardView();
    grid->resize(kWidth - 20, 900);
    area->setWidget(grid);
    configure(false);
    window->show();
    // Restored after the view first shows: a saved offset beyond the content is held to the largest offset.
    QTRY_COMPARE_WITH_TIMEOUT(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum(), 10000);
    // With no scroll range both values above would be 0 and equal without a restore having taken
    // place.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);

    area->verticalScrollBar()->setValue(120);
    sendKey(grid->tile(DeviceCardID::memory), Qt::Key_Space);
    EXPECT_DOUBLE_EQ(model->dashboardScrollOffset(), 120) << "saved before the card opens";
    EXPECT_EQ(opened, std::vector<DeviceCardID>{DeviceCardID::memory});

    // Shown again, the view does not restore a second time.
    model->setDashboardScrollOffset(0);
    grid->hide();
    grid->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(area->verticalScrollBar()->value(), 120);

    area->verticalScrollBar()->setValue(40);
    grid->dismantle();
    EXPECT_DOUBLE_EQ(model->dashboardScrollOffset(), 40) << "saved when the page removes the view";
}

// A single tick is called by hand for each row, so the step is measured without waiting for the
// autoscroll to run by itself.
TEST_F(DeviceDashboardViewTest, AutoScrollStepsTenPointsNearTheEdgesOnlyDuringADrag)
{
    makeModel();
    window = std::make_unique<QWidget>();
    window->resize(kWidth, 300);
    auto *area = new QScrollArea(window.get());
    area->setGeometry(0, 0, kWidth, 300);
    grid = new DeviceDashboardView();
    grid->resize(kWidth - 20, 900);
    area->setWidget(grid);
    configure(true);
    window->show();
    QCoreApplication::processEvents();
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    QWidget *viewport = area->viewport();
    // Takes a height within the viewport, which is what decides whether the pointer is near an
    // edge, however far the content is scrolled.
    const auto pointerAt = [viewport](int y) { QCursor::setPos(viewport->mapToGlobal(QPoint(400, y))); };
    pointerAt(150);
    if (QCursor::pos() != viewport->mapToGlobal(QPoint(400, 150)))
        GTEST_SKIP() << "this display does not let the test place the pointer";

    struct Case
    {
        const char *name;
        bool dragging;
        int from;
        int pointerY;
        int to;
    };
    // -1 stands for the bar's maximum, which is not known when the table is written. From 50, a
    // pointer at 290 gives 60 and one at 10 gives 40; at either end of the range the bar stays
    // where it is.
    const Case cases[] = {
        {"no drag: nothing", false, 50, 295, 50},  {"near the bottom: down 10", true, 50, 290, 60},
        {"near the top: up 10", true, 50, 10, 40}, {"in the middle: nothing", true, 50, 150, 50},
        {"at the top already", true, 0, 10, 0},    {"at the bottom already", true, -1, 290, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int from = c.from < 0 ? bar->maximum() : c.from;
        bar->setValue(from);
        if (c.dragging) {
            const QRectF memory = frameOf(DeviceCardID::memory);
            press(DeviceCardID::memory, memory.center());
            // Six points pass the 4-point threshold, so the drag has started before the tick.
            drag(memory.center() + QPointF(6, 0));
            ASSERT_TRUE(grid->interactionStarted());
        }
        // Placed after the drag has begun and just before the tick, so the tick finds the pointer
        // at this row's height.
        pointerAt(c.pointerY);
        grid->autoscrollTick();
        EXPECT_EQ(bar->value(), c.to < 0 ? bar->maximum() : c.to);
        grid->cancelInteraction();
        pressed = nullptr;
    }
}

} // namespace

} // namespace DeviceDashboardViewTestCases
