// The launcher settings' binding views at 1440×900 points on a 2x screen: the settings model's reload over 2,000
// known applications, a keystroke in the binding editor's application search until the list is repainted, and
// opening the 38-key binding manager with every key bound until its first painted frame. Each must fit one frame
// of a 60 Hz screen (16 ms).
//
// A frame is what Qt repaints after the change, painted at the ratio 2. The window is shown and exposed, so the
// update request at the end of the turn of the event loop makes Qt's repaint manager walk every region the change
// marked dirty, every widget in it from the window's background up. The offscreen platform's backing store would
// take those paints at the ratio 1, so the bench keeps Qt's choice and does the painting itself: the paint events
// of that walk are recorded instead of delivered, and their union is rendered with the window's background into a
// 2880 × 1800 image at the ratio 2. The counters say how much was painted (device pixels, list rows); a frame that
// did not repaint the list or the manager stops the benchmark.
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Fixtures/WindowRepaintRecorder.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

constexpr QSize kLauncherSettingsWindow(1440, 900);

QApplication &launcherSettingsApplication()
{
    return QuorvelBench::benchApplication();
}

/// A controller that knows `applications` applications and has every one of the 38 keys bound, the settings
/// model over it, and a window whose modal host presents the binding manager.
struct LauncherSettingsScene
{
    std::unique_ptr<DarireriController> controller;
    std::unique_ptr<WorkbenchDarireriSettingsModel> model;
    WorkbenchBindingInspection inspection;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    WorkbenchModalPresenter *presenter = nullptr;
    std::unique_ptr<WindowRepaintRecorder> repaints;
    QImage frame{kLauncherSettingsWindow * 2, QImage::Format_ARGB32_Premultiplied};

    explicit LauncherSettingsScene(int applications)
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = std::filesystem::temp_directory_path() / "quorvel-launcher-settings-bench";
        environment.migrate = [](const std::filesystem::path &) {
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<DarireriController>(environment, environment.applicationSupport / "Darireri");
        // No scan starts behind the measurement.
        controller->state().testing().setLastScan(QDateTime::currentDateTimeUtc());
        std::vector<LaunchTarget> scanned;
        for (int i = 0; i < applications; ++i) {
            LaunchTarget target;
            target.kind = TargetKind::app;
            target.name = QuorvelBench::benchApplicationName(i);
            target.location = "/usr/share/applications/bench-" + std::to_string(i) + ".desktop";
            scanned.push_back(target);
        }
        controller->state().testing().setApplications(std::move(scanned));
        DarireriConfiguration configuration = controller->configuration();
        int index = 0;
        for (const std::string &key : KeyboardLayout::keys()) {
            LaunchTarget target;
            target.kind = TargetKind::web;
            target.name = "站点 " + std::to_string(++index);
            target.location = "https://example.com/" + std::to_string(index);
            configuration.bindings[key] = KeyBinding(target, "");
        }
        controller->setConfiguration(configuration);
        model = std::make_unique<WorkbenchDarireriSettingsModel>(controller.get());

        // Shown on the benchmarks' offscreen 2x screen: the window has a backing store of 2880 × 1800 pixels, and
        // whatever a change marks dirty is repainted into it when the update request is delivered.
        window = std::make_unique<QWidget>();
        window->resize(kLauncherSettingsWindow);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        auto *page = new QWidget(window.get());
        page->setGeometry(QRect(QPoint(), kLauncherSettingsWindow));
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(QRect(QPoint(), kLauncherSettingsWindow));
        coordinator.setHostWindow(window.get());
        presenter = new WorkbenchModalPresenter(page, [this]() -> QWidget * {
            return new WorkbenchBindingManager(
                *model, [this] { presenter->setPresented(false); }, &inspection);
        });
        frame.setDevicePixelRatio(2);
        window->show();
        // The platform exposes the window through its own event queue; until then Qt repaints nothing.
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
        // The paint events of the repaint manager's walk are recorded instead of delivered.
        repaints = std::make_unique<WindowRepaintRecorder>(window.get());
        repaints->setSwallowing(true);
    }

    ~LauncherSettingsScene()
    {
        repaints.reset();
        coordinator.invalidateAll();
        settle();
        window.reset();
        settle();
    }

    /// The rest of the turn of the event loop: queued work, the layout requests it posts in turn (a body that
    /// grows asks its dialog, which asks the host), the update request that repaints what was marked dirty, and
    /// the deletions.
    static void settle()
    {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Paints what Qt chose to repaint since `repaints` was cleared, at the ratio 2, as the backing store of a 2x
    /// screen takes it: the window's background, then every widget in the region.
    void paint()
    {
        // An empty region would render the whole window.
        if (repaints->region().isEmpty())
            return;
        repaints->setRecording(false);
        QPainter painter(&frame);
        window->render(&painter, repaints->region().boundingRect().topLeft(), repaints->region(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        repaints->setRecording(true);
        benchmark::DoNotOptimize(frame.constBits());
    }
};

/// Stops the benchmark unless the last frame repainted `widget`; a frame that skipped it would measure nothing.
bool launcherSettingsRepainted(benchmark::State &state, const LauncherSettingsScene &scene, const QWidget *widget,
                               const char *what)
{
    if (scene.repaints->painted(widget))
        return true;
    state.SkipWithError(what);
    return false;
}

void BM_LauncherSettingsReload(benchmark::State &state)
{
    launcherSettingsApplication();
    LauncherSettingsScene scene(QuorvelBench::scaled(int(state.range(0))));
    for (auto _ : state) {
        scene.model->reload();
        benchmark::DoNotOptimize(scene.model->applications().data());
    }
    state.counters["applications"] = double(scene.model->applications().size());
}

void BM_LauncherSettingsSearchKeystroke(benchmark::State &state)
{
    launcherSettingsApplication();
    LauncherSettingsScene scene(QuorvelBench::scaled(int(state.range(0))));
    // A key after the last bound one would be unbound; with all 38 bound, an application key is rebound here.
    scene.presenter->setPresented(true);
    LauncherSettingsScene::settle();
    scene.inspection.openKey("1");
    LauncherSettingsScene::settle();
    auto *manager = scene.window->findChild<WorkbenchBindingManager *>();
    WorkbenchBindingEditor *editor = manager ? manager->editor() : nullptr;
    if (!editor) {
        state.SkipWithError("the binding editor did not open");
        return;
    }
    editor->selectGroup(WorkbenchBindingGroup::app);
    LauncherSettingsScene::settle();
    QLineEdit *search = editor->form()->searchField();
    WorkbenchBindingApplicationList *list = editor->form()->applicationList();
    if (!search || !list) {
        state.SkipWithError("the application search did not show");
        return;
    }
    search->setFocus();
    // "k" starts the query; the iterations then alternate "a" and Backspace, so every press changes the list.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QCoreApplication::sendEvent(search, &first);
    LauncherSettingsScene::settle();
    // What setup repainted (the whole window) is painted before the keystrokes' own frames.
    scene.paint();
    scene.repaints->clear();
    bool letter = true;
    double pixels = 0;
    double rows = 0;
    for (auto _ : state) {
        scene.repaints->clear();
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(search, &press);
        LauncherSettingsScene::settle();
        scene.paint();
        if (!launcherSettingsRepainted(state, scene, list, "the keystroke did not repaint the application list") ||
            !launcherSettingsRepainted(state, scene, search, "the keystroke did not repaint the search field"))
            return;
        pixels += scene.repaints->devicePixels(2);
        rows += list->lastPaintedRows();
        letter = !letter;
    }
    state.counters["listed"] = double(list->applications().size());
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}

void BM_LauncherSettingsOpenManager(benchmark::State &state)
{
    launcherSettingsApplication();
    LauncherSettingsScene scene(QuorvelBench::scaled(int(state.range(0))));
    double pixels = 0;
    for (auto _ : state) {
        scene.repaints->clear();
        scene.presenter->setPresented(true);
        LauncherSettingsScene::settle();
        scene.paint();
        state.PauseTiming();
        auto *manager = scene.window->findChild<WorkbenchBindingManager *>();
        if (!manager || !launcherSettingsRepainted(state, scene, manager, "the binding manager was not painted"))
            return;
        pixels += scene.repaints->devicePixels(2);
        scene.presenter->setPresented(false);
        LauncherSettingsScene::settle();
        state.ResumeTiming();
    }
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_LauncherSettingsReload)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherSettingsSearchKeystroke)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherSettingsOpenManager)->Arg(2000)->Unit(benchmark::kMillisecond);
