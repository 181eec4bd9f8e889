// The island window on the test run's display (scripts/with-desktop-session.sh): what it hands the window shaping
// while it opens and closes, its titles, its Escape key, and the fresh Mini view it puts up when edit mode ends.
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fakes/FakeWindowShaping.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeWindowShaping;

namespace WorkbenchSummaryPanelTestCases {
namespace {

/// The primary screen as the entry sees it, y up from its bottom-left corner, without a notch.
TopEntryScreen primaryTopEntryScreen()
{
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    // Only the size of the screen is taken over; the origin is always 0,0, whatever offset the
    // geometry has.
    return {ZazovoruVoda::ScreenRect{0, 0, double(geometry.width()), double(geometry.height())}, 0, 0};
}

/// The shape on screen in the window's device pixels, as the shaping should receive it.
QRegion presentedRegion(const WorkbenchSummaryPanel &panel)
{
    // Window shapes are in device pixels while the path is in points: at a ratio of 2, a shape 978
    // wide covers 1956 pixels.
    QTransform scale;
    scale.scale(panel.devicePixelRatioF(), panel.devicePixelRatioF());
    // The tests compare this region for equality with the one the shaping received, so the order
    // matters: scale first, then flatten the curves, then round to whole pixels. Rounding before
    // scaling would give different edges.
    return QRegion(scale.map(panel.surface()->presentedPath()).toFillPolygon().toPolygon());
}

} // namespace

// The fake shaping records the cuts it is given, so the test can look at the last input shape
// after the spring has come to rest and again after the close.
TEST(WorkbenchSummaryPanelTest, TheInputShapeFollowsThePresentedShapeAndLetsGoOnClose)
{
    // The geometry of the primary screen is read below through its pointer, so a run without a
    // screen has to stop here.
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    struct Row
    {
        const char *name;
        bool available;
    };
    for (const Row row : {Row{"shaping available", true}, Row{"no windowing system to cut with", false}}) {
        SCOPED_TRACE(row.name);
        FakeWindowShaping shaping;
        shaping.available = row.available;
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        // The environment holds plain pointers to the fakes. They are declared before the panel
        // and so are destroyed after it; keep that order.
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        environment.shaping = &shaping;
        WorkbenchSummaryPanel panel(std::move(environment));
        panel.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        // The spring runs to rest, one frame at a time, each frame handing its shape on.
        for (int frame = 0; frame < 200 && panel.surface()->isAnimating(); ++frame)
            panel.surface()->step(WorkbenchNotchSurface::kFrameMilliseconds / 1000.0);
        // When shaping reports itself unavailable, the panel must not try a single cut, neither
        // for input nor for drawing.
        if (!row.available) {
            EXPECT_TRUE(shaping.cuts.empty());
            continue;
        }
        const auto window = static_cast<std::uint32_t>(panel.winId());
        const FakeWindowShaping::Cut *open = shaping.lastInput();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->window, window);
        EXPECT_FALSE(open->region.isEmpty());
        EXPECT_EQ(open->region, presentedRegion(panel));
        // The shape hangs from the top edge and narrows below its shoulders: a bottom corner lets clicks through.
        const double ratio = panel.devicePixelRatioF();
        // One pixel below the top edge, in the middle, belongs to the island. The next check, one
        // pixel in from the left and near the bottom, must fall outside.
        EXPECT_TRUE(open->region.contains(QPoint(int(panel.width() * ratio / 2), 1)));
        EXPECT_FALSE(open->region.contains(QPoint(1, int(panel.height() * ratio) - 2)));
        // Without a compositor the drawn shape is cut too, as the input one.
        const bool cutsDrawing = std::any_of(shaping.cuts.begin(), shaping.cuts.end(),
                                             [](const FakeWindowShaping::Cut &cut) { return !cut.input; });
        // The drawn shape is cut only where windows cannot be translucent. The expectation reads
        // the same palette switch, so the test holds with and without a compositor.
        EXPECT_EQ(cutsDrawing, !Palette::translucentWindows());

        // A close without animation takes effect before the call returns, so the shape and the
        // visibility can be checked with no event processing.
        panel.close(false);
        const FakeWindowShaping::Cut *closed = shaping.lastInput();
        ASSERT_NE(closed, nullptr);
        // An empty input region means that the window takes no more clicks anywhere.
        EXPECT_TRUE(closed->region.isEmpty());
        EXPECT_FALSE(panel.isVisible());
    }
}

// The panel has to remember the window that was active before it opened, and at the close give the
// focus back only if the island itself still has it. The fake's active window is set by hand at
// each of these moments.
TEST(WorkbenchSummaryPanelTest, ClosingHandsTheFocusBackToTheWindowTheUserWasIn)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    const ActiveWindow editor{4242, 77};
    const ActiveWindow other{5151, 88};
    // An empty activeAtClose leaves the island active, and an empty handedBack means that no
    // activation may be requested.
    struct Row
    {
        const char *name;
        /// What is active when the island closes; none: the island itself.
        std::optional<ActiveWindow> activeAtClose;
        bool presentedTwice;
        std::optional<ActiveWindow> handedBack;
    };
    const Row rows[] = {
        {"the island had the focus", std::nullopt, false, editor},
        {"a second present while open keeps the window it came from", std::nullopt, true, editor},
        {"the user clicked another window meanwhile", other, false, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindowActivation activation;
        // Must be set before present(), because the window active at that time is the one the
        // island has to return to.
        activation.active = editor;
        const FakeDesktopAppearance lessMotion(true, true);
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        environment.windowActivation = &activation;
        environment.desktopAppearance = &lessMotion;
        WorkbenchSummaryPanel panel(std::move(environment));
        panel.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        const ActiveWindow island{static_cast<std::uint32_t>(panel.winId()), std::nullopt};
        // Plays the window manager giving the focus to the island. In the second row, present()
        // then runs with the island active and must not remember the island as the window to go
        // back to.
        activation.active = island;
        if (row.presentedTwice)
            panel.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        if (row.activeAtClose)
            activation.active = row.activeAtClose;
        // Drops what was recorded while opening, so that only activations requested by the close
        // are counted.
        activation.calls.clear();
        panel.close(false);
        const auto activations = activation.callsOf(FakeWindowActivation::CallKind::activate);
        // When the user is already in another window, handing the focus back would pull them out
        // of it, so the list must be empty.
        if (!row.handedBack) {
            EXPECT_TRUE(activations.empty());
            continue;
        }
        // Exactly one request is expected, carrying both the window and the process ID that were
        // remembered from before the opening.
        ASSERT_EQ(activations.size(), 1u);
        EXPECT_EQ(activations.front().window, row.handedBack->window);
        EXPECT_EQ(activations.front().pid, row.handedBack->pid);
    }
}

// Unlike the tests that step the surface by hand, this one lets the event loop and real time run
// the collapse. No desktop appearance with reduced motion is given here.
TEST(WorkbenchSummaryPanelTest, AnAnimatedCloseStaysUntilTheWindowManagerHasMovedTheFocus)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    const ActiveWindow editor{4242, 77};
    // The three ways the focus can go after the close: it reaches the editor late, it never leaves
    // the island, or it was already elsewhere when the close began.
    enum class Manager { movesTheFocusLate, neverMovesIt, userWentElsewhere };
    struct Row
    {
        const char *name;
        Manager manager;
        /// Still shown once the collapse is over, while the window manager has not moved the focus.
        bool staysAfterTheCollapse;
    };
    const Row rows[] = {
        {"the window manager moves the focus after the collapse", Manager::movesTheFocusLate, true},
        {"the window manager never moves it: the window goes after a while", Manager::neverMovesIt, true},
        {"the user went to another window: nothing to wait for", Manager::userWentElsewhere, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindowActivation activation;
        activation.active = editor;
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        environment.windowActivation = &activation;
        WorkbenchSummaryPanel panel(std::move(environment));
        panel.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        ASSERT_TRUE(panel.isVisible());
        // The island counts as active here, which is what makes the close wait for the focus to
        // move. The third row replaces it with another window.
        activation.active = ActiveWindow{static_cast<std::uint32_t>(panel.winId()), std::nullopt};
        if (row.manager == Manager::userWentElsewhere)
            activation.active = ActiveWindow{5151, 88};
        panel.close(true);

        // Well past the collapse; a window that waits for the focus stays, one that does not is gone well before
        // the wait would end.
        QDeadlineTimer pastTheCollapse(row.staysAfterTheCollapse
                                           ? 2 * WorkbenchSummaryPanel::kCloseMilliseconds
                                           : WorkbenchSummaryPanel::kFocusHandOverMilliseconds - 100);
        // Rows that expect the window to stay run the whole deadline, twice the collapse time, so
        // a window hidden too early is noticed. The other row leaves the loop as soon as the
        // window is hidden, and its deadline ends 100 ms before the focus wait would, so a window
        // that waited by mistake is still visible at the check.
        while (!pastTheCollapse.hasExpired() && (row.staysAfterTheCollapse || panel.isVisible()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(panel.isVisible(), row.staysAfterTheCollapse);
        // Only the first row reports the focus on the editor. In the second nothing arrives, so
        // the window can go only when the panel's own waiting time runs out.
        if (row.manager == Manager::movesTheFocusLate)
            activation.simulateActivation(editor);
        EXPECT_TRUE(TestSupport::processUntil([&] { return !panel.isVisible(); }));
    }
}

TEST(WorkbenchSummaryPanelTest, TheWindowIsTitledForTheTaskListAndForAssistiveTechnology)
{
    bool escaped = false;
    bool entryTakesEscape = true;
    const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
    WorkbenchSummaryPanel::Environment environment;
    environment.screens = &screens;
    // Both flags are captured by reference: the handler reports that it was called, and its answer
    // can be changed later in the test without making a new panel.
    environment.handlers.escape = [&escaped, &entryTakesEscape] {
        escaped = true;
        return entryTakesEscape;
    };
    WorkbenchSummaryPanel panel(std::move(environment));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Quorvel 灵动岛"));
    // Assistive technology reads the name through this interface and not from the title bar, so
    // the two are checked separately.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Quorvel 灵动岛"));

    // A key other than Escape comes first, to show that the handler is not called for just any key
    // press.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &other);
    EXPECT_FALSE(escaped);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the event before it returns, so the flag and the accepted state can be
    // read straight away.
    QCoreApplication::sendEvent(&panel, &escape);
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(escape.isAccepted());

    // While something holds the entry back, Escape belongs to it: the island passes the key on.
    entryTakesEscape = false;
    QKeyEvent heldEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &heldEscape);
    // A Qt event starts out accepted, so false here means the island ignored it explicitly after
    // the handler returned false.
    EXPECT_FALSE(heldEscape.isAccepted());
}

// Drives the real controller, panel and Mini view together, with fakes only for the pointer, the
// screens and the shaping. Edit mode is ended through the view's own model, and the panel must
// answer by building a second view within that same call.
TEST(WorkbenchSummaryPanelTest, AnEndedEditModePutsUpAFreshMiniViewOpenAtOnce)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    using ZazovoruVoda::WorkbenchMiniCardID;
    struct Row
    {
        const char *name;
        // Runs on the model of the view on screen and has to leave edit mode before it returns.
        std::function<void(WorkbenchMiniPanelModel &)> edit;
        bool resizes;
    };
    const Row rows[] = {
        {"edit mode cancelled",
         [](WorkbenchMiniPanelModel &model) {
             model.beginEditing();
             model.cancelEditing();
         },
         false},
        {"a layout with the network card alone saved",
         [](WorkbenchMiniPanelModel &model) {
             // The displayed cards are kept before editing starts, so the loop runs over a fixed
             // list while the draft changes.
             const auto shown = model.displayedCards();
             model.beginEditing();
             // Cards other than the network card are switched off one by one, which leaves a
             // narrower panel once saved.
             for (const WorkbenchMiniCardID &card : shown)
                 if (card != WorkbenchMiniCardID::network)
                     model.setDraftCard(card, false);
             model.saveEditing();
         },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so that a layout saved in one cannot change the cards another
        // starts with.
        ZazovoruVodaTests::TemporaryFolder data;
        FakePointerInput pointer;
        FakeWindowShaping shaping;
        const TopEntryScreen screen = primaryTopEntryScreen();
        // The primary screen alone, which the entry watches and the island counts its frames from.
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        // Declared after the fakes and the folder, so it is destroyed before them and the plain
        // pointers in the entry stay valid for its whole life.
        std::unique_ptr<WorkbenchTopEntryController> controller;
        WorkbenchSummaryPanel *panel = nullptr;
        // Guarded pointers turn null when their view is deleted, which lets the end of the test
        // tell a replaced view from a living one.
        std::vector<QPointer<WorkbenchMiniView>> views;

        WorkbenchTopEntryEnvironment entry;
        entry.configurationFolder = data.path();
        entry.pointer = &pointer;
        entry.screens = &screens;
        entry.heldBack = [] { return false; };
        entry.makeSummaryPanel = [&](TopEntrySummaryPanelHandlers handlers) {
            WorkbenchSummaryPanel::Environment environment;
            environment.screens = &screens;
            environment.handlers = std::move(handlers);
            environment.shaping = &shaping;
            environment.makeContent = [&](QWidget *parent, std::function<void()> finishConfiguration) {
                WorkbenchMiniView::Environment view;
                // Read when the view is made. The controller does not exist yet while this lambda
                // is being written into the entry, so a pointer copied at that time would be null.
                view.controller = controller.get();
                view.finishConfiguration = std::move(finishConfiguration);
                // The parent widget owns the view; the list only watches it.
                views.emplace_back(new WorkbenchMiniView(std::move(view), parent));
                return views.back().data();
            };
            auto made = std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
            // Keeps a plain pointer for the checks below, since ownership passes to the caller
            // with the return.
            panel = made.get();
            return made;
        };
        controller = std::make_unique<WorkbenchTopEntryController>(std::move(entry));
        // No timer polls the pointer, so the island opens only through the pollPointer() calls
        // that follow.
        controller->startWithoutTimer(false);
        // The pointer is first seen in the middle of the screen, then at the top edge. The y axis
        // points up, so maxY() - 1 is one point below the top. The poll after 0.13 s on the fake
        // clock finds it still there, and the island opens.
        pointer.location = {screen.frame.midX(), screen.frame.midY()};
        controller->pollPointer();
        pointer.location = {screen.frame.midX(), screen.frame.maxY() - 1};
        controller->pollPointer();
        pointer.advance(0.13);
        controller->pollPointer();
        ASSERT_TRUE(controller->isSummaryVisible());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(views.size(), 1u);
        // Guarded as well, because a saved layout may replace the surface while a cancelled edit
        // keeps it.
        const QPointer<WorkbenchNotchSurface> opened = panel->surface();
        const QSizeF before = opened->expandedSize();

        // The view's own model ends edit mode: the island replaces that very view from inside its handler.
        row.edit(views.front()->panelModel());
        // The second view exists as soon as the edit returns, with no event processing in between.
        ASSERT_EQ(views.size(), 2u);
        // Fetched again, since the surface from before the edit may no longer be the one in use.
        WorkbenchNotchSurface *surface = panel->surface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->hostedContent(), views.back().data());
        EXPECT_EQ(surface->phase(), WorkbenchNotchSurface::Phase::expanded);
        // No frame was stepped or waited for since the island opened, so a resting surface shows
        // that the replacement was put up fully open and did not go on with the opening spring.
        EXPECT_FALSE(surface->isAnimating()) << "open at once, with no motion";
        EXPECT_DOUBLE_EQ(surface->openness(), 1);
        EXPECT_TRUE(views.back()->isVisible());
        EXPECT_TRUE(surface->isVisible());
        EXPECT_TRUE(controller->isSummaryVisible());
        // Computed from the cards the controller displays after the edit, so the expected size
        // follows the saved layout without a fixed number.
        const auto size = WorkbenchMiniLayout::panelSize(controller->displayedCardIDs(), screen.frame.standardWidth(),
                                                         screen.topInsetPoints, screen.notchWidthPoints);
        EXPECT_EQ(surface->expandedSize(), QSizeF(size.width, size.height)) << "sized for the cards displayed now";
        EXPECT_EQ(surface->expandedSize() != before, row.resizes);
        // Window widths are whole numbers, so the layout's width is rounded to the nearest one.
        EXPECT_EQ(panel->width(), int(std::lround(size.width)));
        const FakeWindowShaping::Cut *input = shaping.lastInput();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->region, presentedRegion(*panel)) << "the input shape follows the new size";

        // Delivers only the pending deferred deletions. The old view could not be deleted at once,
        // because its own handler was still running when it was replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(views.front().isNull()) << "the old view goes once the event loop is back";
        // Saving the smaller layout changes the size and brings a new surface; cancelling keeps
        // the size and the surface, and replaces only the view in it.
        EXPECT_EQ(opened.isNull(), row.resizes);
        EXPECT_FALSE(views.back().isNull());
        controller->stop();
    }
}

// Opens the island in the same way, then changes the look instead of the cards. The Mini view has
// to be replaced, while size, phase and visibility stay as they were.
TEST(WorkbenchSummaryPanelTest, ANewLookOnTheOpenIslandShowsItsFreshMiniAtOnce)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    ZazovoruVodaTests::TemporaryFolder data;
    FakePointerInput pointer;
    FakeWindowShaping shaping;
    const TopEntryScreen screen = primaryTopEntryScreen();
    const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
    std::unique_ptr<WorkbenchTopEntryController> controller;
    WorkbenchSummaryPanel *panel = nullptr;
    std::vector<QPointer<WorkbenchMiniView>> views;

    WorkbenchTopEntryEnvironment entry;
    entry.configurationFolder = data.path();
    entry.pointer = &pointer;
    entry.screens = &screens;
    entry.heldBack = [] { return false; };
    entry.makeSummaryPanel = [&](TopEntrySummaryPanelHandlers handlers) {
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        environment.handlers = std::move(handlers);
        environment.shaping = &shaping;
        environment.makeContent = [&](QWidget *parent, std::function<void()> finishConfiguration) {
            WorkbenchMiniView::Environment view;
            // The controller is looked up on each call, so the view made after the change of look
            // gets the same controller as the first.
            view.controller = controller.get();
            view.finishConfiguration = std::move(finishConfiguration);
            views.emplace_back(new WorkbenchMiniView(std::move(view), parent));
            return views.back().data();
        };
        auto made = std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
        panel = made.get();
        return made;
    };
    controller = std::make_unique<WorkbenchTopEntryController>(std::move(entry));
    controller->startWithoutTimer(false);
    pointer.location = {screen.frame.midX(), screen.frame.midY()};
    controller->pollPointer();
    pointer.location = {screen.frame.midX(), screen.frame.maxY() - 1};
    controller->pollPointer();
    pointer.advance(0.13);
    controller->pollPointer();
    ASSERT_TRUE(controller->isSummaryVisible());
    ASSERT_NE(panel, nullptr);
    // Waits in real time for the opening spring to end. The frame and the openness compared later
    // then belong to an island at rest, not to one still growing.
    ASSERT_TRUE(TestSupport::processUntil([panel] { return !panel->surface()->isAnimating(); }));
    ASSERT_EQ(views.size(), 1u);
    ASSERT_TRUE(views.front()->isVisible());
    const QRect frame = panel->islandFrame();

    // The look changes while the island stays open: its glass and its Mini are made again in the new colours.
    panel->applyAppearance();
    // applyAppearance() calls makeContent once more before it returns, which adds the second view
    // to the list.
    ASSERT_EQ(views.size(), 2u);
    // Asked for after the change, because the surface from before it may have been replaced.
    WorkbenchNotchSurface *surface = panel->surface();
    EXPECT_EQ(surface->hostedContent(), views.back().data());
    EXPECT_TRUE(views.back()->isVisible()) << "the fresh Mini is shown, not an empty island";
    EXPECT_EQ(surface->phase(), WorkbenchNotchSurface::Phase::expanded);
    // The island must not start again from the closed strip: openness is already 1 with no frame
    // stepped since the change.
    EXPECT_DOUBLE_EQ(surface->openness(), 1);
    EXPECT_EQ(panel->islandFrame(), frame) << "the island keeps its frame";
    EXPECT_TRUE(controller->isSummaryVisible());
    // Stops the controller while the panel, the views and the fakes it works with are still alive.
    controller->stop();
}

} // namespace WorkbenchSummaryPanelTestCases
