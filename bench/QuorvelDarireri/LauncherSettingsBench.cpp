// The launcher settings' binding views at 1440×900 points on a 2x screen: the settings model's reload over 2,000
// known applications, a keystroke in the binding editor's application search until the list is repainted, and
// opening the 38-key binding manager with every key bound until its first painted frame. Each must fit one frame
// of a 60 Hz screen (16 ms). Frames are the whole window rendered into an image at device pixel ratio 2, as the
// workbench window bench does.
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Workbench/ThemePalette.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingTargetForm.h"
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchDarireriSettingsModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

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
    QImage frame{kLauncherSettingsWindow * 2, QImage::Format_ARGB32_Premultiplied};

    explicit LauncherSettingsScene(int applications)
    {
        DarireriControllerEnvironment environment;
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = std::filesystem::temp_directory_path() / "quorvel-launcher-settings-bench";
        environment.migrate = [](const std::filesystem::path &) {
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<DarireriController>(environment, environment.applicationSupport / "Darireri");
        // No scan starts behind the measurement.
        controller->lastScan = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < applications; ++i) {
            LaunchTarget target;
            target.kind = TargetKind::app;
            target.name = QuorvelBench::benchApplicationName(i);
            target.location = "/usr/share/applications/bench-" + std::to_string(i) + ".desktop";
            controller->applications.push_back(target);
        }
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

        window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(kLauncherSettingsWindow);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        auto *page = new QWidget(window.get());
        page->setGeometry(QRect(QPoint(), kLauncherSettingsWindow));
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(QRect(QPoint(), kLauncherSettingsWindow));
        coordinator.setHostWindow(window.get());
        presenter = new WorkbenchModalPresenter(page, [this]() -> QWidget * {
            return new WorkbenchBindingManager(*model, [this] { presenter->setPresented(false); }, &inspection);
        });
        window->show();
        frame.setDevicePixelRatio(2);
        settle();
    }

    ~LauncherSettingsScene()
    {
        coordinator.invalidateAll();
        settle();
        window.reset();
        settle();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void paint()
    {
        frame.fill(WorkbenchEnvironment::paletteOf(window.get()).windowBackground());
        QPainter painter(&frame);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
};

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
    if (!search) {
        state.SkipWithError("the application search did not show");
        return;
    }
    search->setFocus();
    scene.paint();
    // "k" starts the query; the iterations then alternate "a" and Backspace, so every press changes the list.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QCoreApplication::sendEvent(search, &first);
    bool letter = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(search, &press);
        LauncherSettingsScene::settle();
        scene.paint();
        letter = !letter;
    }
    state.counters["listed"] = double(editor->form()->applicationList()->applications().size());
}

void BM_LauncherSettingsOpenManager(benchmark::State &state)
{
    launcherSettingsApplication();
    LauncherSettingsScene scene(QuorvelBench::scaled(int(state.range(0))));
    scene.paint();
    for (auto _ : state) {
        scene.presenter->setPresented(true);
        LauncherSettingsScene::settle();
        scene.paint();
        state.PauseTiming();
        scene.presenter->setPresented(false);
        LauncherSettingsScene::settle();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LauncherSettingsReload)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherSettingsSearchKeystroke)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherSettingsOpenManager)->Arg(2000)->Unit(benchmark::kMillisecond);
