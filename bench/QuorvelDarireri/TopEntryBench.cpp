// The top-edge entry's two recurring costs: one poll step of the controller (twenty a second for as long as the
// program runs) and one frame of the island's spring, painted at 978 x 292 points at device pixel ratio 2, which
// must stay well inside the 16.7 ms of a 60 Hz frame. One iteration is one poll or one frame. And the whole road as a
// person meets it, on a real X server: the pointer moved to the top centre by XTest, exactly as a mouse moves it,
// to the island shown and exposed, through the real pointer reader and the real poll timer; the bar is the dwell,
// one poll and two frames (0.203 s).
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntrySummaryPanel.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Platform/Linux/XcbPointerInput.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>

namespace {

using namespace QuorvelDarireri;

void BM_TopEntryPollStep(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir folder;
    FakePointerInput pointer;
    FakeTopEntrySummaryPanel::State island;
    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = folder.path().toStdString();
    environment.pointer = &pointer;
    FakeDesktopScreens screens;
    screens.setStoredFrames({{0, 0, 1512, 982}, {1512, 0, 1920, 1080}});
    environment.screens = &screens;
    environment.heldBack = [] { return false; };
    environment.makeSummaryPanel = [&island](TopEntrySummaryPanelHandlers) {
        return std::make_unique<FakeTopEntrySummaryPanel>(island);
    };
    WorkbenchTopEntryController controller(std::move(environment));
    controller.startWithoutTimer(false);
    // A pointer wandering below the top edge: the common case, which never opens anything.
    double x = 0;
    for (auto _ : state) {
        x = x > 3000 ? 0 : x + 7;
        pointer.location = {x, 600};
        pointer.advance(0.05);
        controller.pollPointer();
        benchmark::DoNotOptimize(controller.isEntryPending());
    }
}

void BM_IslandSpringFrame(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    WorkbenchNotchSurface surface({978, 292}, 0, 0);
    QImage image(QSize(978, 292) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
    for (auto _ : state) {
        // Back to the start of the spring whenever it settled, so every frame is a moving one.
        if (!surface.isAnimating()) {
            surface.setPhase(WorkbenchNotchSurface::Phase::closed, false);
            surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
        }
        surface.step(1.0 / 60);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        surface.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

/// The open island as the entry shows it in summary mode: the real window over the real Mini view of an isolated
/// program, its shape at rest, repainted whole at device pixel ratio 2. One iteration is one frame.
void BM_IslandRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    CheckCounts counts;
    WorkbenchTopEntryStack stack;
    if (!stack.build(counts)) {
        state.SkipWithError("the isolated program could not be built");
        return;
    }
    stack.controller->setMode(ZazovoruVoda::WorkbenchTopEntryMode::summary);
    stack.poll(stack.centre, 14);
    stack.poll(stack.top, 15);
    stack.poll(stack.top, 15.13);
    const bool settled = WorkbenchTopEntryStack::waitUntil([&stack] {
        return stack.island != nullptr && stack.island->isVisible() && stack.island->surface() != nullptr &&
               !stack.island->surface()->isAnimating();
    });
    if (!settled || stack.miniContent() == nullptr) {
        state.SkipWithError("the island did not open with the Mini view");
        return;
    }
    QWidget &island = *stack.island;
    QImage image(island.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        island.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = island.width();
    state.counters["height"] = island.height();
}

/// Moves the X pointer to a root position in device pixels through XTest.
void movePointer(xcb_connection_t *connection, int x, int y)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, std::int16_t(x), std::int16_t(y), 0);
    xcb_flush(connection);
}

/// Runs the event loop until `done` holds or `limit` passed; answers whether it held.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

bool islandExposed()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowTitle() == QString::fromUtf8(WorkbenchSummaryPanel::kTitle) && window->isVisible() &&
            window->windowHandle() != nullptr && window->windowHandle()->isExposed())
            return true;
    return false;
}

void BM_TopEdgeToIslandExposed(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        // The island has to be a window of the X server the pointer moves on.
        state.SkipWithError("needs the X platform: QT_QPA_PLATFORM=xcb under scripts/with-desktop-session.sh");
        return;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const QScreen *screen = QGuiApplication::primaryScreen();
    XcbPointerInput pointer;
    XcbWindowShaping shaping;
    if (xcb_connection_has_error(connection) || screen == nullptr || !pointer.isAvailable()) {
        xcb_disconnect(connection);
        state.SkipWithError("no X server: run through scripts/with-desktop-session.sh");
        return;
    }
    QTemporaryDir folder;
    // The display's own screens, as the program reads them.
    QtDesktopScreens screens;
    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = folder.path().toStdString();
    environment.pointer = &pointer;
    environment.screens = &screens;
    environment.heldBack = [] { return false; };
    environment.makeSummaryPanel = [&shaping, &screens](TopEntrySummaryPanelHandlers handlers) {
        WorkbenchSummaryPanel::Environment island;
        island.handlers = std::move(handlers);
        island.shaping = &shaping;
        island.screens = &screens;
        return makeWorkbenchSummaryPanel(std::move(island));
    };
    environment.processID = QCoreApplication::applicationPid();
    WorkbenchTopEntryController controller(std::move(environment));
    controller.start(false);
    const double ratio = screen->devicePixelRatio();
    const QRect frame = screen->geometry();
    const int centreX = int((frame.x() + frame.width() / 2.0) * ratio);
    const int below = int((frame.y() + frame.height() / 2.0) * ratio);
    double slowest = 0;
    for (auto _ : state) {
        // From the middle of the screen, with the island closed and the gate armed again.
        movePointer(connection, centreX, below);
        controller.dismissPresentation(false);
        runUntil([&] { return !controller.isSummaryVisible() && !islandExposed(); }, std::chrono::milliseconds(2000));
        runUntil([] { return false; }, std::chrono::milliseconds(120));
        const auto started = std::chrono::steady_clock::now();
        movePointer(connection, centreX, int(frame.y() * ratio));
        if (!runUntil([&] { return controller.isSummaryVisible() && islandExposed(); },
                      std::chrono::milliseconds(3000))) {
            state.SkipWithError("the island never showed");
            break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["bar_ms"] = 203;
    controller.stop();
    xcb_disconnect(connection);
}

} // namespace

BENCHMARK(BM_TopEdgeToIslandExposed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 20);
BENCHMARK(BM_TopEntryPollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IslandSpringFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandRepaint)->Unit(benchmark::kMillisecond);
