/*
 * Drives a launcher controller through a panel fixture and checks what becomes visible afterwards:
 * window focus and launch epoch, the view a show starts in, toasts, tile geometry, paging, and
 * what a screen reader can reach. The tests share a pattern: set configuration or state, call a
 * show, a rebuild or a presentation action, then read the widgets back out of the controller's
 * views. Settings changed through the fixture are mostly followed by an explicit rebuild or show
 * before the widgets are inspected. Geometry is compared in absolute pixels against a floating
 * panel of 1080 x 560, so a layout change in the launcher shows up here as changed numbers.
 */
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntrySummaryPanel.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"
#include "QuorvelDarireri/Launcher/SymbolView.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <set>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::panelFixtureResults;
using QuorvelDarireriTests::panelFixtureWebTarget;

namespace DarireriControllerPresentationTestCases {

namespace {

// Collects the key tiles that sit directly on the content widget. The test is for tiles not
// explicitly hidden rather than for visible ones, because in Qt a child of a hidden window reports
// itself as not visible although nobody hid it. The result is empty in the applications view and
// in the list display, which the tests use to tell the views apart.
std::vector<KeyTile *> presentationTiles(DarireriController &controller)
{
    std::vector<KeyTile *> tiles;
    // Direct children are enough for the keys view, and stopping there keeps a tile nested in some
    // other widget out of the counts.
    for (QWidget *child : controller.views().content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *tile = qobject_cast<KeyTile *>(child); tile && !tile->isHidden() && tile->parent())
            tiles.push_back(tile);
    return tiles;
}

// Reads the message from the label's tooltip and not from its text, because a long message is cut
// in the text while the tooltip keeps it whole. A null string stands both for no toast and for a
// toast without the named label, so a comparison with a real message fails in either case.
QString presentationToastText(DarireriController &controller)
{
    if (!controller.presentationActions().toastView())
        return {};
    auto *label = controller.presentationActions().toastView()->findChild<PassthroughLabel *>(
        QStringLiteral("darireri-toast-text"));
    return label ? label->toolTip() : QString();
}

/// What assistive technology reaches from the panel: every object of the accessibility tree below its window.
void collectAccessible(QAccessibleInterface *at, std::set<QObject *> &reached, int depth = 0)
{
    // An interface may be null, and the depth limit of 40 ends the walk even if the tree should
    // lead back into itself. Objects deeper than that would count as not reached.
    if (at == nullptr || depth > 40)
        return;
    // An accessible element need not have a QObject behind it. Such an element adds nothing to the
    // set, but its children are still walked.
    if (QObject *object = at->object())
        reached.insert(object);
    for (int index = 0; index < at->childCount(); ++index)
        collectAccessible(at->child(index), reached, depth + 1);
}

} // namespace

TEST(DarireriControllerPresentation, EveryShowAndHideMovesTheLaunchEpochOn)
{
    DarireriPanelFixture f;
    f.panel->hide();
    f.controller->state().testing().setLaunchPending(true);
    // The epoch is compared relative to this value, because making the fixture may already have
    // moved the counter. From here the expected steps are +1 for the first show, +2 for the second
    // and +3 for the hide.
    const int start = f.controller->state().launchEpoch();

    // The active window is set before the show because the controller takes the window to return
    // to from there. The pair holds the window 501 and the process 777, and it is 501 that the
    // hide must activate later.
    f.activation.active = ActiveWindow{501, 777};
    f.controller->show();
    EXPECT_EQ(f.controller->state().launchEpoch(), start + 1);
    EXPECT_FALSE(f.controller->state().launchPending());
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_EQ(f.controller->state().previousApp(), (ActiveWindow{501, 777}));
    // Counted before the second show, so the one call of each kind belongs to the show that made
    // the panel visible.
    EXPECT_EQ(f.activation.callsOf(FakeWindowActivation::CallKind::makeSticky).size(), 1u);
    EXPECT_EQ(f.activation.callsOf(FakeWindowActivation::CallKind::takeFocus).size(), 1u);

    // A second show while visible keeps the window to return to.
    f.activation.active = ActiveWindow{999, 888};
    f.controller->show();
    EXPECT_EQ(f.controller->state().launchEpoch(), start + 2);
    EXPECT_EQ(f.controller->state().previousApp(), (ActiveWindow{501, 777}));

    // The first show cleared the flag, so it is set again to prove that a hide drops a pending
    // launch on its own.
    f.controller->state().testing().setLaunchPending(true);
    f.controller->presentationActions().hide(true);
    EXPECT_EQ(f.controller->state().launchEpoch(), start + 3);
    EXPECT_FALSE(f.controller->state().launchPending());
    EXPECT_FALSE(f.panel->isVisible());
    const auto activations = f.activation.callsOf(FakeWindowActivation::CallKind::activate);
    // An assertion and not an expectation, since the next line reads element 0 and must not run on
    // an empty list.
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].window, 501u);

    // Hiding a hidden panel changes nothing.
    f.controller->presentationActions().hide(true);
    EXPECT_EQ(f.controller->state().launchEpoch(), start + 3);
}

TEST(DarireriControllerPresentation, HidingRefusesWhileAPickerIsOpenAndNeverActivatesItself)
{
    DarireriPanelFixture f;
    // With a picker open the hide is refused as a whole: the panel stays visible and the epoch
    // does not move, so a launch that is pending at that time is not invalidated by the attempt.
    f.controller->state().setPickerActive(true);
    const int epoch = f.controller->state().launchEpoch();
    f.controller->presentationActions().hide(true);
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_EQ(f.controller->state().launchEpoch(), epoch);

    // Shown while one of the program's own windows was active: hiding gives the focus to nobody.
    f.controller->state().setPickerActive(false);
    // Hides the widget directly instead of asking the controller, so the following show starts
    // from a hidden panel and no activation is recorded on the way.
    f.panel->hide();
    // The process ID is the test's own, which marks window 42 as belonging to the program. Handing
    // the focus back to it would activate the launcher's own program again, so the list of
    // activations must stay empty.
    f.activation.active = ActiveWindow{42, ::getpid()};
    f.controller->show();
    f.controller->presentationActions().hide(true);
    EXPECT_TRUE(f.activation.callsOf(FakeWindowActivation::CallKind::activate).empty());
}

TEST(DarireriControllerPresentation, AFreshShowResetsTheViewUnlessAnEditIsOpen)
{
    // One starting situation and the view it must lead to. The rows cover an order of precedence:
    // an open draft wins over the default view, and disabled actions also win over it, since the
    // second and fourth rows use the same setting and end in different views.
    struct Row
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> settings;
        bool draft;
        bool applicationsShown;
    };
    const Row rows[] = {
        {"default keys view", [](DarireriConfiguration &) {}, false, false},
        {"default applications view",
         [](DarireriConfiguration &c) { c.settings.defaultView = DarireriDefaultView::applications; }, false, true},
        {"keys view disabled wins over the default",
         [](DarireriConfiguration &c) { c.settings.actionsEnabled = false; }, false, true},
        {"a draft keeps the keys view in edit mode",
         [](DarireriConfiguration &c) { c.settings.defaultView = DarireriDefaultView::applications; }, true, false},
    };
    for (const Row &row : rows) {
        DarireriPanelFixture f;
        f.configure(row.settings);
        // The flag starts opposite to the expected view, so a show that merely left it alone would
        // fail. The query, the visible keyboard selection and the selection at {2, 3} are
        // leftovers that a fresh show has to clear.
        f.controller->state().setSearchView(!row.applicationsShown);
        f.controller->state().testing().setQuery("left over");
        f.controller->state().setKeyboardSelectionVisible(true);
        f.controller->state().setSelection({2, 3});
        // The draft is a plain copy of the stored bindings. An edit counts as open because a draft
        // exists, even though nothing in it has changed yet.
        if (row.draft)
            f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
        f.panel->hide();
        f.controller->show();
        // The two views exclude each other: the keys view has tiles and no result container, the
        // applications view the reverse. With a draft the query and the visible selection survive,
        // because the show must not disturb an edit in progress.
        EXPECT_EQ(presentationTiles(*f.controller).empty(), row.applicationsShown) << row.name;
        EXPECT_EQ(f.controller->views().resultContainer != nullptr, row.applicationsShown) << row.name;
        EXPECT_EQ(f.controller->state().query().empty(), !row.draft) << row.name;
        EXPECT_EQ(f.controller->state().keyboardSelectionVisible(), row.draft) << row.name;
    }
}

TEST(DarireriControllerPresentation, ShowingThePanelFoldsTheOpenIslandAwayWithItsAnimation)
{
    // The real top-edge entry over a fake island, on one 1512 x 982 screen whose pointer moves only when told.
    FakePointerInput pointer;
    FakeWindowActivation entryActivation;
    FakeSessionEvents session;
    NotificationCenter notifications;
    FakeDesktopAppearance desktop;
    FakeDesktopScreens screens{std::vector<QRect>{QRect(0, 0, 1512, 982)}};
    FakeTopEntrySummaryPanel::State island;
    DarireriPanelFixture f;
    // The factory captures locals by reference and runs when the controller asks for its top entry
    // further down, so those locals have to stay alive until then.
    f.makeTopEntry = [&]() -> std::unique_ptr<TopEntryControlling> {
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = f.folder.path();
        environment.pointer = &pointer;
        environment.windowActivation = &entryActivation;
        environment.sessionEvents = &session;
        environment.notifications = &notifications;
        environment.desktopAppearance = &desktop;
        environment.screens = &screens;
        environment.heldBack = [] { return false; };
        environment.openWorkbench = [](std::optional<WorkbenchRoute>) {};
        environment.usageSources = [] { return WorkbenchMiniUsageSources{}; };
        // The handlers are moved into the shared island state before the fake panel is made from
        // it. The test keeps that state, so it can read the recorded calls while the controller
        // owns the panel.
        environment.makeSummaryPanel = [&island](TopEntrySummaryPanelHandlers handlers) {
            island.handlers = std::move(handlers);
            return std::make_unique<FakeTopEntrySummaryPanel>(island);
        };
        environment.processID = 4242;
        auto entry = std::make_unique<WorkbenchTopEntryController>(std::move(environment));
        // No timer runs, so the pointer is looked at only when the test calls pollPointer. That
        // keeps the dwell time exact and independent of the speed of the machine.
        entry->startWithoutTimer(true);
        return entry;
    };
    // The cast to a reference throws if the controller holds another kind of entry, so the test
    // stops here instead of continuing with a wrong object.
    auto &entry = dynamic_cast<WorkbenchTopEntryController &>(f.controller->siblings().makeTopEntry());
    // The pointer comes from below and rests at the top centre a little over 0.12 s: the island opens.
    const auto at = [&](ScreenPoint point, double seconds) {
        // Time and place are both set before the poll, so the entry sees the pointer at the new
        // point after the full step.
        pointer.advance(seconds);
        pointer.location = point;
        entry.pollPointer();
    };
    // Heights count from the bottom here: 980 on a screen 982 high is just below the top edge, and
    // 756 is half of 1512. The first poll at the top comes 0.05 s after the one below; the next
    // two add 0.06 s and 0.07 s, so the pointer has rested there for 0.13 s.
    at({756, 500}, 0.05);
    for (const double step : {0.05, 0.06, 0.07})
        at({756, 980}, step);
    ASSERT_TRUE(entry.isSummaryVisible());
    ASSERT_TRUE(island.open);

    f.panel->hide();
    f.controller->show();
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_FALSE(entry.isSummaryVisible());
    ASSERT_FALSE(island.calls.empty());
    EXPECT_EQ(island.calls.back(), "close animated") << "the island closes as it does on any other dismissal";

    // With the island closed already, a second show asks nothing more of it.
    const std::size_t calls = island.calls.size();
    f.controller->show();
    EXPECT_EQ(island.calls.size(), calls);
}

// A card on the shade hides the panel behind it from assistive technology: no key tile, search field or bottom-bar
// control can be read or reached, and the content comes back once the shade is gone, rebuilt or not.
TEST(DarireriControllerPresentation, ACardOnTheShadeHidesThePanelContentFromAssistiveTechnology)
{
    DarireriPanelFixture f;
    // Walks the tree anew on each call, because the set holds bare pointers that may belong to
    // widgets a rebuild has replaced.
    const auto reach = [&f] {
        std::set<QObject *> reached;
        collectAccessible(QAccessible::queryAccessibleInterface(f.panel), reached);
        return reached;
    };
    const auto reachedTiles = [&f](const std::set<QObject *> &reached) {
        int tiles = 0;
        for (KeyTile *tile : presentationTiles(*f.controller))
            tiles += reached.count(tile) ? 1 : 0;
        return tiles;
    };
    const auto reachedContentChildren = [&f](const std::set<QObject *> &reached) {
        int children = 0;
        for (QObject *child : f.controller->views().content->findChildren<QObject *>())
            children += reached.count(child) ? 1 : 0;
        return children;
    };
    // Steps of one sequence on a single fixture, so their order matters. The third step drops the
    // overlay without a rebuild, and the content must come back all the same: whether it is hidden
    // has to follow the overlay as it is now and may not be fixed while the content is built.
    struct Case
    {
        const char *name;
        bool overlay;
        bool rebuild;
        bool hidden;
    };
    const Case cases[] = {
        {"no card", false, true, false},
        {"a card on the shade", true, true, true},
        {"the shade gone before the next rebuild", false, false, false},
        {"the shade back, rebuilt", true, true, true},
        {"the shade gone, rebuilt", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.editing->overlay = c.overlay;
        if (c.rebuild)
            f.controller->rebuildContent();
        // The tiles exist in every step, also under the shade. Only the path of assistive
        // technology to them changes, and this check keeps a count of zero reached tiles from
        // passing merely because there were none.
        ASSERT_EQ(presentationTiles(*f.controller).size(), 38u);
        const std::set<QObject *> reached = reach();
        QAccessibleInterface *content = QAccessible::queryAccessibleInterface(f.controller->views().content.data());
        ASSERT_NE(content, nullptr);
        // The state is a bit-field of integer type, and the cast makes it a bool that compares
        // with the expected value.
        EXPECT_EQ(bool(content->state().invisible), c.hidden);
        EXPECT_EQ(content->text(QAccessible::Name), c.hidden ? QString() : QStringLiteral("Quorvel 启动器"));
        EXPECT_EQ(reachedTiles(reached), c.hidden ? 0 : 38);
        EXPECT_EQ(reachedContentChildren(reached) == 0, c.hidden);
        EXPECT_EQ(content->childCount() == 0, c.hidden);
        // Nor does pointing at a tile find it.
        KeyTile *tile = presentationTiles(*f.controller).front();
        const QPoint onTile = tile->mapToGlobal(tile->rect().center());
        EXPECT_EQ(content->childAt(onTile.x(), onTile.y()) == nullptr, c.hidden);
    }
}

TEST(DarireriControllerPresentation, StartUpProblemsComeBackAsALastingToastOnEveryShow)
{
    DarireriPanelFixture f;
    // Both problems are set, yet the toast shows the hot key problem alone, so it takes precedence
    // over the one about the bindings.
    f.controller->state().setHotKeyProblem("快捷键注册失败（-9878）。");
    f.controller->state().setBindingHotKeyProblem("以下快捷键不可用");
    f.panel->hide();
    f.controller->show();
    EXPECT_EQ(presentationToastText(*f.controller), QStringLiteral("快捷键注册失败（-9878）。"));
    // A lifetime of 0 means that no timer removes the toast.
    EXPECT_EQ(f.controller->presentationActions().toastLifetimeMilliseconds(), 0);
}

TEST(DarireriControllerPresentation, ToastsAreSizedByTheirTextAndTimedByTheirKind)
{
    struct WidthRow
    {
        const char *name;
        std::string message;
        bool undo;
        double canvas;
        int width;
    };
    // The ten characters of the first row take thirty bytes in UTF-8, so counting bytes would see
    // the same length as in the second row. In the third row the limit takes effect: 1000 is the
    // canvas of 1080 less 80.
    const WidthRow widths[] = {
        {"ten characters without undo", "一二三四五六七八九十", false, 1080, 260},
        {"thirty characters with undo", std::string(30, 'x'), true, 1080, 470},
        {"never wider than the floating panel allows", std::string(200, 'x'), false, 1080, 1000},
    };
    for (const WidthRow &row : widths)
        EXPECT_EQ(LauncherPresentationActions::toastWidth(row.message, row.undo, row.canvas), row.width) << row.name;

    DarireriPanelFixture f;
    f.controller->rebuildContent();
    f.controller->showToast("未能打开", true);
    EXPECT_EQ(f.controller->presentationActions().toastLifetimeMilliseconds(), 0) << "refusals stay";
    f.controller->showToast("绑定已保存", false);
    EXPECT_EQ(f.controller->presentationActions().toastLifetimeMilliseconds(), 4000);
    // The generation identifies the toast that a timer was started for. It is kept here to replay
    // that timer after the next toast has replaced this one.
    const int first = f.controller->presentationActions().toastGeneration();
    int undone = 0;
    // An undo doubles the lifetime of a plain confirmation, from 4000 to 8000 milliseconds.
    f.controller->showToast("已移除绑定", false, [&] { ++undone; });
    EXPECT_EQ(f.controller->presentationActions().toastLifetimeMilliseconds(), 8000);
    // A QPointer turns null by itself when the widget is destroyed, so later comparisons never
    // read a dangling address.
    const QPointer<CardView> second = f.controller->presentationActions().toastView();
    ASSERT_TRUE(second);
    // The toast is centred and placed from the bottom edge: x is (1080 - 260) / 2 = 410 and y is
    // 560 - 116 = 444. With its height of 48 it ends at 492, which leaves 68 below.
    EXPECT_EQ(second->geometry(), QRect((1080 - 260) / 2, 560 - 116, 260, 48));

    // The first toast's timer fires late: the second stays.
    f.controller->presentationActions().expireToast(first);
    EXPECT_EQ(f.controller->presentationActions().toastView(), second);
    auto *undo = second->findChild<ActionButton *>(QStringLiteral("darireri-toast-undo"));
    ASSERT_NE(undo, nullptr);
    // The button starts at 192 and is 56 wide, so 12 remain to the right edge of the toast.
    // Vertically 9 + 30 + 9 gives the full height of 48.
    EXPECT_EQ(undo->geometry(), QRect(260 - 68, 9, 56, 30));
    undo->invoke();
    EXPECT_EQ(undone, 1);

    // With the current generation the same call does remove the toast, so the earlier refusal came
    // from the outdated number.
    f.controller->presentationActions().expireToast(f.controller->presentationActions().toastGeneration());
    EXPECT_FALSE(f.controller->presentationActions().toastView());

    // A rebuild removes a lasting toast.
    f.controller->showToast("未能打开", true);
    f.controller->rebuildContent();
    EXPECT_FALSE(f.controller->presentationActions().toastView());
}

TEST(DarireriControllerPresentation, ALongToastIsCutAndKeepsItsWholeTextAsTooltip)
{
    DarireriPanelFixture f;
    const std::string message(120, 'm');
    f.controller->showToast(message, true);
    auto *label = f.controller->presentationActions().toastView()->findChild<PassthroughLabel *>(
        QStringLiteral("darireri-toast-text"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), QString::fromStdString(message));
    // The label differs from the message and ends in U+2026, the ellipsis, which together show
    // that the text was cut and marked as such.
    EXPECT_NE(label->text(), QString::fromStdString(message));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    // A screen reader speaks the whole message, not the cut line.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromStdString(message));
}

TEST(DarireriControllerPresentation, TheSearchFieldsMagnifierIsHiddenFromAssistiveTechnology)
{
    DarireriPanelFixture f;
    // The search field belongs to the applications view, so that view has to be entered before its
    // symbol can be looked for.
    f.controller->presentationActions().enterApplicationsView(false);
    std::vector<SymbolView *> symbols;
    for (SymbolView *symbol : f.controller->views().content->findChildren<SymbolView *>())
        if (symbol->symbol() == QStringLiteral("magnifyingglass"))
            symbols.push_back(symbol);
    // Exactly one match is required, both because front() needs an element and because a second
    // magnifier would go unchecked.
    ASSERT_EQ(symbols.size(), 1u);
    QAccessibleInterface *at = QAccessible::queryAccessibleInterface(symbols.front());
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->state().invisible);
    EXPECT_TRUE(at->text(QAccessible::Name).isEmpty());
}

TEST(DarireriControllerPresentation, TheGlassLayersAreHiddenFromAssistiveTechnology)
{
    // The backdrop's and the controls' glass are painted layers: a screen reader walking the panel met each of them
    // as a nameless element between the controls.
    DarireriPanelFixture f;
    f.controller->presentationActions().enterApplicationsView(false);
    int layers = 0;
    for (QWidget *view : f.panel->findChildren<QWidget *>()) {
        // The layers are recognised by the end of their class name, whatever namespace they are
        // in. A renamed class would silently drop out of this loop.
        const QString kind = QString::fromLatin1(view->metaObject()->className());
        if (!kind.endsWith(QStringLiteral("::GlassEffectView")) && !kind.endsWith(QStringLiteral("::GlassTint")) &&
            !kind.endsWith(QStringLiteral("::GlassBorder")) && !kind.endsWith(QStringLiteral("::DarireriControlRim")))
            continue;
        ++layers;
        QAccessibleInterface *at = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(at, nullptr) << kind.toStdString();
        EXPECT_TRUE(at->state().invisible) << kind.toStdString();
    }
    // The lower bound keeps the test from passing without having looked at anything, for instance
    // when no name matches any more.
    EXPECT_GE(layers, 4);
}

TEST(DarireriControllerPresentation, HiddenUnboundKeysLeaveTheOthersInTheirKeyboardPlaces)
{
    DarireriPanelFixture f;
    // Clearing the bindings first leaves exactly two bound keys, and the display mode is fixed
    // because the positions below hold for the full mode.
    f.configure([](DarireriConfiguration &c) {
        c.settings.hideUnboundKeys = true;
        c.settings.display = DisplayMode::full;
        c.bindings.clear();
        c.bindings["Q"] = KeyBinding(panelFixtureWebTarget("q"), "");
        c.bindings["M"] = KeyBinding(panelFixtureWebTarget("m"), "");
    });
    f.controller->rebuildContent();
    std::vector<KeyTile *> tiles = presentationTiles(*f.controller);
    ASSERT_EQ(tiles.size(), 2u);
    // The keys are compared as a set, so the order in which the tiles were created does not
    // matter.
    std::set<std::string> keys;
    for (KeyTile *tile : tiles)
        keys.insert(tile->key());
    EXPECT_EQ(keys, (std::set<std::string>{"Q", "M"}));
    // Q is the first of the ten keys of row 1 (pitch 98 in the full mode, first row at 87.5); M the last of seven.
    for (KeyTile *tile : tiles) {
        // Ten tiles of 80 make a row of 800, so Q starts at 140. A row of seven is 560 wide and
        // starts at 260, and M follows six tiles later at 740. Their rows begin at 87.5 + 98 =
        // 185.5 and 87.5 + 3 * 98 = 381.5, rounded to 186 and 382.
        if (tile->key() == "Q")
            EXPECT_EQ(tile->QWidget::geometry(), QRect((1080 - 800) / 2, 186, 80, 98));
        else
            EXPECT_EQ(tile->QWidget::geometry(), QRect((1080 - 560) / 2 + 6 * 80, 382, 80, 98));
    }

    // The setting that hides unbound keys is still on, but an open draft brings back all 38 tiles,
    // since a key must be visible to be given a binding.
    f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
    f.controller->rebuildContent();
    tiles = presentationTiles(*f.controller);
    EXPECT_EQ(tiles.size(), 38u);
    for (KeyTile *tile : tiles)
        EXPECT_TRUE(tile->editing());
}

TEST(DarireriControllerPresentation, TheListDisplayShowsTheBindingListAndAnchorsCardsAtItsRows)
{
    DarireriPanelFixture f;
    f.configure([](DarireriConfiguration &c) {
        c.settings.display = DisplayMode::list;
        c.bindings["Q"] = KeyBinding(panelFixtureWebTarget("q"), "");
    });
    f.controller->rebuildContent();
    EXPECT_TRUE(presentationTiles(*f.controller).empty());
    auto *list = f.controller->views().content->findChild<DarireriBindingListView *>();
    ASSERT_NE(list, nullptr);
    // The list is 888 x 404: 96 stay free on either side, 76 above and 80 below.
    EXPECT_EQ(list->geometry(), QRect(96, 76, 1080 - 192, 560 - 156));
    ASSERT_NE(list->row("W"), nullptr);
    // A card anchors at the row because this display has no tile for the key. A caller of
    // keyTileAnchor therefore gets a plain widget and may not assume a KeyTile.
    EXPECT_EQ(f.controller->presentationActions().keyTileAnchor("W"), static_cast<QWidget *>(list->row("W")));

    // An unbound key pressed in the list display opens its card at its row.
    EXPECT_TRUE(f.press(Qt::Key_W, QuorvelDarireriTests::XKeys::xW, "w"));
    EXPECT_EQ(f.editing->calls.back(), "showKeyCard|W");
}

TEST(DarireriControllerPresentation, ExpandedTilesScaleWithTheScreenAndTheGridIsCentred)
{
    DarireriPanelFixture f;
    f.configure([](DarireriConfiguration &c) { c.settings.display = DisplayMode::full; });
    f.controller->presentationActions().toggleExpanded();
    ASSERT_TRUE(f.controller->state().expanded());
    const QSizeF screen = f.controller->presentationActions().visibleScreenSize();
    // The floating width of 1080 is the reference: on a screen 2160 wide the scale would be 2 and
    // a tile 160 wide.
    const double scale = screen.width() / 1080;
    const std::vector<KeyTile *> tiles = presentationTiles(*f.controller);
    ASSERT_EQ(tiles.size(), 38u);
    // Both start at values that the first tile replaces, so that the loop ends with the upper and
    // lower edge of the whole grid.
    double top = 1e9;
    double bottom = 0;
    for (KeyTile *tile : tiles) {
        EXPECT_NEAR(tile->width(), 80 * scale, 1);
        top = std::min<double>(top, tile->QWidget::geometry().top());
        // QRect::bottom() is the last row inside the rectangle, not the edge after it: a tile at
        // 100 with a height of 98 reports 197. Adding 1 gives the edge at 198.
        bottom = std::max<double>(bottom, tile->QWidget::geometry().bottom() + 1);
    }
    // Equal space above and below means that the top equals the screen height less the bottom
    // edge. Two pixels of tolerance absorb the rounding of scaled positions.
    EXPECT_NEAR(top, screen.height() - bottom, 2) << "the grid sits in the middle of the screen";

    // Leaving puts the floating frame back.
    f.controller->presentationActions().toggleExpanded();
    EXPECT_FALSE(f.controller->state().expanded());
    EXPECT_EQ(f.panel->size(), QSize(1080, 560));
}

TEST(DarireriControllerPresentation, TheApplicationsViewPagesWithTheSharedGestureAndTheListScrolls)
{
    DarireriPanelFixture f;
    f.showApplications(50);
    f.controller->rebuildContent();
    auto *paging = f.controller->views().content->findChild<HorizontalPagingSurface *>();
    ASSERT_NE(paging, nullptr);
    // Compares addresses: the surface must use the recognizer held by the controller's views and
    // not one of its own.
    EXPECT_EQ(&paging->recognizer(), f.controller->views().horizontalNavigationGesture.get());
    // The area of 966 x 414 holds 7 columns and 3 rows of 138, which makes 21 applications a page.
    // Fifty applications therefore need three pages, as the dots below confirm.
    EXPECT_EQ(paging->geometry(), QRect((1080 - 966) / 2, 93, 966, 414));
    EXPECT_TRUE(paging->handleScroll(0, 0, false, -3, 0, 10));
    // Pages count from 0, so the gesture led from the first page to the second.
    EXPECT_EQ(f.controller->state().selection().page, 1);

    // The page dots: the current one is wide, a click on another shows its page.
    ASSERT_TRUE(f.controller->views().paginationView);
    const QList<PageIndicatorButton *> dots =
        f.controller->views().paginationView->findChildren<PageIndicatorButton *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_FALSE(dots[0]->selectedPage());
    EXPECT_TRUE(dots[1]->selectedPage());
    EXPECT_EQ(dots[1]->width(), 25);
    dots[2]->click();
    EXPECT_EQ(f.controller->state().selection().page, 2);
    EXPECT_FALSE(f.controller->state().keyboardSelectionVisible());

    // The list: scrolled down three rows, the digits count from the 22nd result and 2 opens the 23rd.
    f.configure([](DarireriConfiguration &c) { c.settings.resultLayout = ResultLayout::list; });
    f.controller->state().testing().setQuery("r");
    f.controller->rebuildContent();
    ASSERT_TRUE(f.controller->views().resultScroll);
    // Three rows of 138 make 414, and with seven results in a row the first visible one has index
    // 21. A scroll bar limits the value to its range, so the query has to leave enough results to
    // scroll this far.
    f.controller->views().resultScroll->verticalScrollBar()->setValue(3 * 138);
    EXPECT_EQ(f.controller->searchActions().firstVisibleResultIndex(), 21);
    EXPECT_EQ(f.controller->searchActions().resultBadge(21), std::optional<std::string>("1"));
    EXPECT_EQ(f.controller->state().verticalSelectedIndex(), 21)
        << "a selection scrolled out of view snaps to the first row";
    // The name is read before the key is pressed, so the comparison does not depend on what the
    // launch leaves on the screen. Badge 1 stands at index 21, hence key 2 means index 22.
    const std::string expected = f.shown(22);
    EXPECT_TRUE(f.press(Qt::Key_2, QuorvelDarireriTests::XKeys::x2, "2"));
    EXPECT_EQ(f.launches(), std::vector<std::string>{expected});
}

} // namespace DarireriControllerPresentationTestCases
