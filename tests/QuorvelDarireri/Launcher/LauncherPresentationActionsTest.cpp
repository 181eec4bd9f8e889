/*
 * Drives the launcher's presentation actions through a fresh DarireriPanelFixture per table row,
 * so that no toast, epoch or panel frame leaks from one row into the next. The toast tests call
 * showToast and then read the card, its lifetime or its expiry directly, without waiting for real
 * time to pass. The show and hide test compares the launch epoch before and after an action, and
 * the geometry tests move the panel and ask where it is placed. The last two tests check the
 * header and footer positions, first as plain numbers and then on the widgets of an expanded
 * panel.
 */
#include "QuorvelDarireri/Launcher/LauncherPresentationActions.h"

#include "QuorvelDarireri/Fakes/LauncherWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Launcher/LauncherPanelBands.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::LauncherWorkbenchStandIn;

namespace LauncherPresentationActionsTestCases {

namespace {

/// The text `count` times over.
std::string repeated(const std::string &text, int count)
{
    // The unit is the whole UTF-8 string, not a byte: 20 times "好" is 60 bytes but 20 characters,
    // which is what lets the rows tell counting characters from counting bytes. A count of zero or
    // less gives an empty string.
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

/// The visible area the floating panel is placed in: that of the screen under the pointer.
QRect pointerScreenArea()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt answers null when the pointer lies on no screen, for instance in a gap between
    // monitors, so the primary screen stands in before the pointer is followed.
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

TEST(LauncherPresentationActions, ToastWidthFollowsTheCharactersWithinItsBounds)
{
    struct Row
    {
        const char *name;
        std::string message;
        bool undo;
        double canvasWidth;
        int width;
    };
    // The width is characters times 12 plus 60, plus 50 with undo, at least 260 and at most the
    // canvas less 80. So 200 characters ask for 2460: a canvas of 1080 cuts that to 1000, while
    // 2560 would allow 2480 and leaves it whole. The upper bound is the stronger one: a canvas of
    // 300 gives 220, although that is below 260.
    const Row rows[] = {
        {"a short message takes the smallest width", "好", false, 1080, 260},
        {"twelve points a character plus sixty", repeated("好", 20), false, 1080, 20 * 12 + 60},
        {"a character outside the basic plane counts once", repeated("😀", 20), false, 1080, 20 * 12 + 60},
        {"the undo button adds fifty", repeated("好", 20), true, 1080, 20 * 12 + 60 + 50},
        {"a long message stops eighty short of the panel", std::string(200, 'x'), false, 1080, 1000},
        {"the full-screen panel lets it grow further", std::string(200, 'x'), false, 2560, 2400 + 60},
        {"a panel narrower than the smallest width still keeps the margin", "好", false, 300, 220},
    };
    for (const Row &row : rows)
        EXPECT_EQ(LauncherPresentationActions::toastWidth(row.message, row.undo, row.canvasWidth), row.width)
            << row.name;
}

// Each toast has a generation number, and an expiry acts only if the number it carries is still
// the one on screen. The test hands expireToast a chosen number itself, which reproduces a late
// timer without a wait.
TEST(LauncherPresentationActions, AToastGoesOnlyWithItsOwnExpiry)
{
    struct Row
    {
        const char *name;
        /// Shows toasts and whatever follows, answering the generation whose expiry then comes due.
        std::function<int(LauncherPresentationActions &, DarireriController &)> before;
        /// The toast expected on screen afterwards; none when empty.
        QString remaining;
        /// How long the toast on screen is said to live; not asked where nothing will remove it.
        std::optional<int> lifetimeMilliseconds;
    };
    // Compares by the label's tool tip. A null toast gives an empty string, the same value the
    // rows use for no toast remaining.
    const auto shownText = [](const CardView *toast) {
        const auto *label =
            toast ? toast->findChild<PassthroughLabel *>(QStringLiteral("darireri-toast-text")) : nullptr;
        return label ? label->toolTip() : QString();
    };
    // The lifetimes follow the toast that is left: 8000 for one with an undo callback, and 0 both
    // for a lasting toast and when no toast is left.
    const Row rows[] = {
        {"its own expiry removes it",
         [](LauncherPresentationActions &actions, DarireriController &) {
             actions.showToast("已保存", false, {});
             return actions.toastGeneration();
         },
         QString(), 0},
        {"a later toast outlives the expiry of an older one",
         [](LauncherPresentationActions &actions, DarireriController &) {
             actions.showToast("已保存", false, {});
             // The number has to be read before the second showToast, because afterwards
             // toastGeneration() answers for the newer toast.
             const int older = actions.toastGeneration();
             actions.showToast("已移除绑定", false, [] {});
             return older;
         },
         QStringLiteral("已移除绑定"), 8000},
        {"a lasting toast outlives the expiry of an older one",
         [](LauncherPresentationActions &actions, DarireriController &) {
             actions.showToast("已保存", false, {});
             const int older = actions.toastGeneration();
             // The true marks a toast that lasts: its lifetime is 0, meaning that no expiry of its
             // own is due.
             actions.showToast("未能打开", true, {});
             return older;
         },
         QStringLiteral("未能打开"), 0},
        {"a cancelled expiry leaves the toast on screen",
         [](LauncherPresentationActions &actions, DarireriController &) {
             actions.showToast("已保存", false, {});
             const int due = actions.toastGeneration();
             // Cancelling must also disarm the generation already handed out: the row passes that
             // same number to expireToast afterwards and still expects the card.
             actions.cancelToastExpiry();
             return due;
         },
         QStringLiteral("已保存"), std::nullopt},
        {"a rebuild takes the toast with it and its expiry finds nothing",
         [](LauncherPresentationActions &actions, DarireriController &launcher) {
             actions.showToast("未能打开", true, {});
             const int due = actions.toastGeneration();
             launcher.rebuildContent();
             return due;
         },
         QString(), 0},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        LauncherPresentationActions &actions = f.controller->presentationActions();
        const int due = row.before(actions, *f.controller);
        // Taken after the row's toasts are up and before the expiry. A QPointer turns null if the
        // card is destroyed, so the later comparison never reads a dangling address.
        const QPointer<CardView> before = actions.toastView();
        actions.expireToast(due);
        EXPECT_EQ(shownText(actions.toastView()), row.remaining) << row.name;
        // An absent value skips the check, which is different from 0, a lifetime that is really
        // expected.
        if (row.lifetimeMilliseconds) {
            EXPECT_EQ(actions.toastLifetimeMilliseconds(), *row.lifetimeMilliseconds) << row.name;
        }
        // Comparing the text alone would also pass if the card were rebuilt with the same message,
        // so the address is compared too.
        if (!row.remaining.isEmpty()) {
            EXPECT_EQ(actions.toastView(), before.data()) << row.name << ": the same card stays, not a new one";
        }
    }
}

// A toast shows wherever the focus is, so a screen reader says it as it appears: the card is an alert named by the
// whole message (not the line cut to the card), and a toast that replaces another is said again.
// A toast stays its 4 seconds (8 with its undo button), and longer when its words take longer to read: 60 ms a
// character, counted as the characters it shows.
TEST(LauncherPresentationActions, AToastStaysLongEnoughToBeRead)
{
    // The lifetime is the larger of the base and 60 ms a character. 66 characters need 3960 ms and
    // stay at the base of 4000, 100 need 6000 and exceed it, and 150 need 9000, which exceeds even
    // the 8000 of a toast with undo.
    const struct
    {
        const char *name;
        std::string message;
        bool undo;
        int lifetimeMilliseconds;
    } rows[] = {
        {"a short toast stays 4 s", "已保存", false, 4000},
        {"a short toast with undo stays 8 s", "已移除绑定", true, 8000},
        {"66 characters still read within 4 s", repeated("好", 66), false, 4000},
        {"100 characters take 6 s", repeated("好", 100), false, 6000},
        {"a character outside the basic plane counts once", repeated("😀", 100), false, 6000},
        {"150 characters with undo take 9 s", repeated("x", 150), true, 9000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DarireriPanelFixture f;
        LauncherPresentationActions &actions = f.controller->presentationActions();
        // Whether the toast has an undo button is decided by the callback: an empty std::function
        // means none, so the row's flag chooses between an empty one and one that does nothing.
        actions.showToast(row.message, false, row.undo ? std::function<void()>([] {}) : std::function<void()>());
        EXPECT_EQ(actions.toastLifetimeMilliseconds(), row.lifetimeMilliseconds);
    }
}

TEST(LauncherPresentationActions, AToastIsAnAlertThatSaysItsWholeMessage)
{
    // The sentence has 22 characters, so six of them make 132, which would ask for 132 * 12 + 60 =
    // 1644 points. A canvas of 1080 allows 1000, so this message can't be shown whole on one line.
    const std::string longMessage = repeated("目标已移动或不可访问，请刷新列表或重新选择。", 6);
    const struct
    {
        const char *name;
        std::string message;
        bool undo;
    } rows[] = {
        {"a short toast", "已保存", false},
        {"a toast with its undo button", "已移除绑定", true},
        {"a message longer than the card", longMessage, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DarireriPanelFixture f;
        LauncherPresentationActions &actions = f.controller->presentationActions();
        actions.showToast(row.message, false, row.undo ? std::function<void()>([] {}) : std::function<void()>());
        CardView *toast = actions.toastView();
        // Asserted and not just expected, since the accessible interface is asked of this pointer
        // next.
        ASSERT_NE(toast, nullptr);
        // QAccessible keeps the interface in its own cache and owns it, so the test must not
        // delete it.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(toast);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::AlertMessage);
        // The name is compared with the full message given to showToast, so a name taken from
        // shortened label text would fail the long row.
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromStdString(row.message));
    }
}

// The epoch is a counter that tells one showing of the panel from the next. It moves by exactly
// one for each show or hide that is carried out, even when the panel was already visible, and
// stays put when the request is refused or has nothing to do.
TEST(LauncherPresentationActions, EveryShowAndHideAdvancesTheLaunchEpochAndRefusalsDoNot)
{
    struct Row
    {
        const char *name;
        std::function<void(DarireriPanelFixture &, LauncherWorkbenchStandIn &)> setUp;
        std::function<void(LauncherPresentationActions &)> act;
        int epochAdvance;
        bool visibleAfter;
    };
    // The fixture's panel starts out visible, so rows about a hidden panel hide the widget
    // directly in setUp. That goes past the presentation actions, whose effect is what the row
    // measures.
    const Row rows[] = {
        {"hiding a visible panel", [](DarireriPanelFixture &, LauncherWorkbenchStandIn &) {},
         [](LauncherPresentationActions &actions) { actions.hide(false); }, 1, false},
        {"showing a hidden panel", [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &) { f.panel->hide(); },
         [](LauncherPresentationActions &actions) { actions.show(); }, 1, true},
        {"showing a visible panel again", [](DarireriPanelFixture &, LauncherWorkbenchStandIn &) {},
         [](LauncherPresentationActions &actions) { actions.show(); }, 1, true},
        {"showing after a global hot key", [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &) { f.panel->hide(); },
         [](LauncherPresentationActions &actions) { actions.show(4242); }, 1, true},
        {"hiding while a menu tracks closes the menu first",
         [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &) { f.editing->menuTracking = true; },
         [](LauncherPresentationActions &actions) { actions.hide(true); }, 1, false},
        {"hiding is refused while a picker is up",
         [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &) { f.controller->state().setPickerActive(true); },
         [](LauncherPresentationActions &actions) { actions.hide(true); }, 0, true},
        {"hiding a hidden panel does nothing",
         [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &) { f.panel->hide(); },
         [](LauncherPresentationActions &actions) { actions.hide(false); }, 0, false},
        {"showing is refused while the program quits",
         [](DarireriPanelFixture &f, LauncherWorkbenchStandIn &workbench) {
             // The panel is hidden before quitting is set, so that a show which was wrongly
             // carried out would be seen both in the visibility and in the epoch.
             f.panel->hide();
             workbench.quitting = true;
         },
         [](LauncherPresentationActions &actions) { actions.show(); }, 0, false},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        auto standIn = std::make_unique<LauncherWorkbenchStandIn>();
        LauncherWorkbenchStandIn &workbench = *standIn;
        f.controller->siblings().replaceWorkbench(std::move(standIn));
        row.setUp(f, workbench);
        // The pending launch and the starting epoch come after setUp, so that nothing the
        // preparation does to the panel is counted as an effect of the action.
        f.controller->state().testing().setLaunchPending(true);
        const int epoch = f.controller->state().launchEpoch();

        row.act(f.controller->presentationActions());
        // The difference is compared, not the epoch itself, since the fixture may already have
        // shown the panel and moved the counter.
        EXPECT_EQ(f.controller->state().launchEpoch() - epoch, row.epochAdvance) << row.name;
        EXPECT_EQ(f.panel->isVisible(), row.visibleAfter) << row.name;
        // A launch that was pending belongs to the panel session that ended; a refusal ends nothing.
        EXPECT_EQ(f.controller->state().launchPending(), row.epochAdvance == 0) << row.name;
        // Holds for every row: the flag is set in only one of them, and there the hide has to
        // close the menu.
        EXPECT_FALSE(f.editing->menuTracking) << row.name;
    }

    // The hot key's server time reaches the window manager, so the panel takes the focus over its prevention.
    DarireriPanelFixture f;
    f.panel->hide();
    f.controller->presentationActions().show(4242);
    const auto focus = f.activation.callsOf(FakeWindowActivation::CallKind::takeFocus);
    // Exactly one request is wanted, and the assertion also guards the index on the next line.
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].timestamp, 4242u);
}

TEST(LauncherPresentationActions, TheFloatingPanelIsKeptTenPointsInsideTheVisibleArea)
{
    // The expected places are all measured from this rectangle, so the test does not depend on the
    // screen's size or on where its available area begins.
    const QRect visible = pointerScreenArea();
    // The rows move the panel vertically, where any screen the tests run on holds it with its margins.
    ASSERT_GE(visible.height(), 560 + 2 * 10 + 5);
    struct Row
    {
        const char *name;
        /// Where the panel was moved to, from the visible area's top left.
        QPoint moved;
        /// The panel's top afterwards, from the visible area's top; and its right edge from the area's right.
        int top;
        std::optional<int> rightInset;
    };
    // Half the panel's width of 1080 is 540, so this x centres the panel and leaves only the
    // vertical move to be corrected.
    const int middle = visible.width() / 2 - 540;
    // With a visible height of 1000, a panel pushed below the area comes back to a top of 1000 -
    // 10 - 560 = 430. A top of 15 already respects the margin of 10 and must come back unchanged,
    // which shows that placing corrects a frame and does not reset it. The smallest height that
    // allows this is 15 + 560 + 10 = 585, the figure asserted above.
    const Row rows[] = {
        {"moved above the visible area", QPoint(middle, -300), 10, std::nullopt},
        {"moved below the visible area", QPoint(middle, visible.height()), visible.height() - 10 - 560, std::nullopt},
        {"moved a little, still inside", QPoint(middle, 15), 15, std::nullopt},
        {"moved past the right edge", QPoint(visible.width(), 15), 15, 10},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        LauncherPresentationActions &actions = f.controller->presentationActions();
        actions.placePanel(true);
        // The move has to come between the two calls: placePanel(false) starts from the frame the
        // panel has at that moment.
        f.panel->setGeometry(QRect(visible.topLeft() + row.moved, QSize(1080, 560)));

        actions.placePanel(false);
        const QRect placed = f.panel->geometry();
        EXPECT_EQ(placed.size(), QSize(1080, 560)) << row.name;
        EXPECT_EQ(placed.top() - visible.top(), row.top) << row.name;
        if (row.rightInset) {
            // Uses left plus width because QRect::right() is one less than that, and the inset
            // would come out as 11 and not 10.
            EXPECT_EQ(visible.left() + visible.width() - (placed.left() + placed.width()), *row.rightInset) << row.name;
        }
        // The size is also remembered in the state, so it has to agree with the frame that was
        // really set.
        EXPECT_EQ(f.controller->state().lastSize(), QSizeF(1080, 560)) << row.name;
    }
}

TEST(LauncherPresentationActions, TheFullScreenPanelFillsItsScreenAndLeavingReturnsToTheFloatingFrame)
{
    DarireriPanelFixture f;
    LauncherPresentationActions &actions = f.controller->presentationActions();
    actions.placePanel(true);
    // Moved down a little from where it was put, staying inside: a frame the floating panel may keep.
    const QRect floating = f.panel->geometry().translated(0, pointerScreenArea().top() + 12 - f.panel->y());
    // The top now stands 12 points below the top of the visible area. That is more than the margin
    // of 10, so coming back from full screen has no reason to shift the frame, and it can be
    // compared exactly.
    f.panel->setGeometry(floating);

    actions.toggleExpanded();
    ASSERT_TRUE(f.controller->state().expanded());
    // The target is the available area of the screen the panel is on, which leaves out task bars
    // and docks. The remembered size and the canvas size must follow it, as they do in the next
    // two checks.
    EXPECT_EQ(f.panel->geometry(), f.panel->screen()->availableGeometry());
    EXPECT_EQ(f.controller->state().lastSize(), QSizeF(f.panel->screen()->availableGeometry().size()));
    EXPECT_EQ(actions.currentCanvasSize(), QSizeF(f.panel->screen()->availableGeometry().size()));

    // The second toggle must bring back the exact frame from before the first one, not a newly
    // centred one.
    actions.toggleExpanded();
    EXPECT_FALSE(f.controller->state().expanded());
    EXPECT_EQ(f.panel->geometry(), floating);
    EXPECT_EQ(actions.currentCanvasSize(), QSizeF(1080, 560));

    // An open card keeps the panel as it is.
    f.editing->open = true;
    actions.toggleExpanded();
    EXPECT_FALSE(f.controller->state().expanded());
    EXPECT_EQ(f.panel->geometry(), floating);
}

TEST(LauncherPresentationActions, PanelBandsStandAtFixedPointsFromTheEdges)
{
    struct Row
    {
        const char *name;
        bool expanded;
        double height;
        LauncherPanelBands expected;
    };
    // Header and edge are fixed numbers, while the footer is measured from the bottom: 560 - 50 =
    // 510 when floating, height - 59 when expanded. Two expanded heights are tried, giving 1381
    // and 741, so a footer stuck at one number would fail.
    const Row rows[] = {
        {"floating", false, 560, {31, 510, 32}},
        {"full screen", true, 1440, {51, 1440 - 59, 48}},
        {"full screen on a small screen", true, 800, {51, 800 - 59, 48}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LauncherPanelBands bands = LauncherPanelBands::forPanel(row.expanded, row.height);
        EXPECT_DOUBLE_EQ(bands.headerTop, row.expected.headerTop);
        EXPECT_DOUBLE_EQ(bands.footerTop, row.expected.footerTop);
        EXPECT_DOUBLE_EQ(bands.edge, row.expected.edge);
    }
}

TEST(LauncherPresentationActions, TheFullScreenHeaderAndFooterStandAtTheirPointsWhileTheTilesScale)
{
    DarireriPanelFixture f;
    f.configure([](DarireriConfiguration &c) { c.settings.display = DisplayMode::full; });
    // The content is rebuilt after the display mode changes and before any tile is looked up, so
    // the height measured belongs to the new setting.
    f.controller->rebuildContent();
    const auto *floatingTile = f.controller->views().content->findChild<KeyTile *>(QStringLiteral("key-tile-Q"));
    ASSERT_NE(floatingTile, nullptr);
    // Kept as a number, because the tile is looked up again after the panel expands and the old
    // pointer is not relied on from there.
    const double floatingTileHeight = floatingTile->height();

    f.controller->presentationActions().toggleExpanded();
    ASSERT_TRUE(f.controller->state().expanded());
    const double scale = f.controller->tileScale(f.controller->presentationActions().visibleScreenSize());
    // At a scale of exactly 1 the height comparison below would hold even if the tiles did not
    // scale at all.
    ASSERT_NE(scale, 1.0) << "the test screen must not be the design width";
    const auto *tile = f.controller->views().content->findChild<KeyTile *>(QStringLiteral("key-tile-Q"));
    ASSERT_NE(tile, nullptr);
    // The tiles scale with the screen ...
    EXPECT_NEAR(tile->height(), floatingTileHeight * scale, 1);

    // ... while the header row stands 51 points from the top, the footer row 59 from the bottom (27 below its
    // 32-point controls), and the outer controls 16 points further in than on the floating panel.
    const QRect content = f.controller->views().content->rect();
    // Each call searches the content again, so it also finds widgets that appear once editing
    // begins. A missing widget is reported and answered with an empty rectangle, which lets the
    // remaining margins still be checked.
    const auto find = [&](const char *name) {
        const auto *widget = f.controller->views().content->findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget ? widget->geometry() : QRect();
    };
    struct Margin
    {
        const char *widget;
        const char *edge;
        std::function<int(const QRect &)> distance;
        int expected;
    };
    // QRect::right() and bottom() are both one less than left plus width or top plus height, and
    // the subtraction cancels that. In content 1000 wide, a widget at 900 with a width of 52 gives
    // 999 - 951 = 48.
    const auto right = [&](const QRect &r) { return content.right() - r.right(); };
    const auto bottom = [&](const QRect &r) { return content.bottom() - r.bottom(); };
    const Margin margins[] = {
        {"darireri-view-switcher", "top", [](const QRect &r) { return r.top(); }, 51},
        {"darireri-workbench", "top", [](const QRect &r) { return r.top(); }, 51},
        {"darireri-workbench", "right", right, 32 + 16},
        {"darireri-full-screen", "left", [](const QRect &r) { return r.left(); }, 48},
        {"darireri-full-screen", "bottom", bottom, 27},
        {"darireri-layout", "right", right, 74 + 16},
        {"darireri-settings", "right", right, 32 + 16},
        {"darireri-settings", "bottom", bottom, 27},
    };
    for (const Margin &margin : margins) {
        SCOPED_TRACE(std::string(margin.widget) + " " + margin.edge);
        EXPECT_EQ(margin.distance(find(margin.widget)), margin.expected);
    }
    // The header and footer stay clear of the tiles.
    const auto tiles = f.controller->views().content->findChildren<KeyTile *>();
    ASSERT_FALSE(tiles.empty());
    // Both start at the opposite end, so the first visible tile replaces them and the loop ends
    // with the highest top and the lowest bottom.
    int tilesTop = content.bottom();
    int tilesBottom = 0;
    for (const KeyTile *key : tiles) {
        if (!key->isVisible())
            continue;
        // The qualified call asks for the widget's own rectangle in its parent, whatever KeyTile
        // itself may declare under the name geometry.
        tilesTop = std::min(tilesTop, key->QWidget::geometry().top());
        tilesBottom = std::max(tilesBottom, key->QWidget::geometry().bottom());
    }
    EXPECT_LT(find("darireri-view-switcher").bottom(), tilesTop);
    EXPECT_GT(find("darireri-settings").top(), tilesBottom);
    // The picture is taken before editing begins, while the normal header and footer controls are
    // up.
    QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(f.panel, QColor(24, 26, 32)),
                                     QStringLiteral("panel-expanded-bands"));

    // Edit mode's buttons keep the floating panel's places.
    f.controller->beginBindingEdit();
    ASSERT_TRUE(f.controller->state().draft());
    // Cancel ends at width - 108 and Done starts at width - 98, which leaves 10 points between
    // them, and Done ends 28 from the right. Undo ends 48 from the right and 18 from the bottom.
    // None of these depend on the tile scale.
    EXPECT_EQ(find("darireri-edit-cancel"), QRect(content.width() - 172, 23, 64, 34));
    EXPECT_EQ(find("darireri-edit-done"), QRect(content.width() - 98, 23, 70, 34));
    EXPECT_EQ(find("darireri-edit-undo"), QRect(content.width() - 174, content.height() - 50, 126, 32));
}

} // namespace LauncherPresentationActionsTestCases
