// Repainting the real workbench window at 1440×900 points on a 2x screen: the settings page, a dialog presented
// through the modal coordinator, a look switch between light and dark, and a choice in the top navigation between
// two module roots. One iteration is one frame of the whole window, rendered into an image at device pixel ratio 2. The
// look switch is two cases: the frame of the switch itself (the old look's picture laid over the window) and a frame
// halfway through the cross-fade, where both looks are drawn.
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "bench/QuorvelDarireri/BenchApplication.h"
#include "bench/QuorvelDarireri/WorkbenchBenchOwner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <cstdlib>
#include <memory>

namespace {

using namespace QuorvelDarireri;

constexpr QSize kWindowBenchSize(1440, 900);

QApplication &workbenchWindowBenchApplication()
{
    return QuorvelBench::benchApplication();
}

enum class WindowBenchScene { settingsPage, dialog, lookSwitch, lookFade };

/// The workbench window over no modules, never on screen, at the bench size on `route`.
struct WindowBenchStack
{
    QTemporaryDir folder;
    std::shared_ptr<QuorvelBench::WorkbenchBenchOwner> owner =
        std::make_shared<QuorvelBench::WorkbenchBenchOwner>(folder.path().toStdString());
    WorkbenchWindowController controller;
    QWidget *window = nullptr;

    WindowBenchStack(ZazovoruVoda::WorkbenchRoute route, std::optional<ZazovoruVoda::WorkbenchSettingsTab> tab)
        : controller(owner,
                     std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations({}), false,
                                                         WorkbenchAppModelEnvironment{}),
                     QuorvelBench::workbenchBenchWindowEnvironment(), false)
    {
        window = controller.activeWindow();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        controller.show(route, tab);
        window->resize(kWindowBenchSize);
        QCoreApplication::processEvents();
    }
};

void BM_RepaintWorkbenchWindow(benchmark::State &state)
{
    workbenchWindowBenchApplication();
    WindowBenchStack stack(ZazovoruVoda::WorkbenchRoute::settings, ZazovoruVoda::WorkbenchSettingsTab::general);
    WorkbenchWindowController &controller = stack.controller;
    QWidget *window = stack.window;

    const auto scene = static_cast<WindowBenchScene>(state.range(0));
    bool dialogShown = true;
    if (scene == WindowBenchScene::dialog) {
        WorkbenchModalCoordinator::Presentation dialog;
        dialog.id = QUuid::createUuid();
        dialog.content = new QLabel(QStringLiteral("确定要清除这些缓存吗？"));
        dialog.isStillPresented = [&dialogShown] { return dialogShown; };
        dialog.requestDismiss = [&dialogShown] { dialogShown = false; };
        controller.model().modals().present(dialog);
        QCoreApplication::processEvents();
    }

    QImage image(kWindowBenchSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const auto renderFrame = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    if (scene == WindowBenchScene::lookSwitch || scene == WindowBenchScene::lookFade) {
        // The first switch to a look loads its artwork once for the process (on a worker thread, while the fade
        // covers it); the frames measured here are those of every later switch.
        for (const auto look : {ZazovoruVoda::DarireriAppearance::light, ZazovoruVoda::DarireriAppearance::dark}) {
            controller.model().setAppearance(look);
            if (auto *sceneView = WorkbenchAppearanceTransition::sceneView(window))
                sceneView->cancelFade();
            renderFrame();
        }
    }

    QVariantAnimation *fade = nullptr;
    if (scene == WindowBenchScene::lookFade) {
        controller.model().setAppearance(ZazovoruVoda::DarireriAppearance::light);
        fade = window->findChild<QVariantAnimation *>(QString::fromLatin1(WorkbenchAppearanceTransition::animationKey));
        if (fade == nullptr) {
            state.SkipWithError("the look switch started no cross-fade");
            return;
        }
        fade->pause();
    }

    bool light = false;
    for (auto _ : state) {
        if (scene == WindowBenchScene::lookSwitch) {
            // A user switches from a settled window: the last switch's fade has ended and its frame is on screen.
            // A switch made before a fade has moved can start from the picture already shown, which would make
            // every frame here the cheap case.
            state.PauseTiming();
            if (auto *sceneView = WorkbenchAppearanceTransition::sceneView(window))
                sceneView->cancelFade();
            renderFrame();
            state.ResumeTiming();
            light = !light;
            controller.model().setAppearance(light ? ZazovoruVoda::DarireriAppearance::light
                                                   : ZazovoruVoda::DarireriAppearance::dark);
        }
        if (fade != nullptr)
            fade->setCurrentTime(WorkbenchAppearanceTransition::durationMs / 2);
        renderFrame();
        benchmark::DoNotOptimize(image.constBits());
    }
    controller.model().modals().invalidateAll();
}

/// Swallows a window's requests to repaint its backing store.
class FrameRequestBlocker final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::UpdateRequest || QObject::eventFilter(watched, event);
    }
};

/// One choice in the top navigation, home and settings in turn: the guarded selection, the modules' resets, the
/// page switch and the first frame of the page chosen.
void BM_SelectModuleRoot(benchmark::State &state)
{
    workbenchWindowBenchApplication();
    WindowBenchStack stack(ZazovoruVoda::WorkbenchRoute::overview, std::nullopt);
    WorkbenchWindowController &controller = stack.controller;
    QWidget *window = stack.window;

    QImage image(kWindowBenchSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A choice builds the chosen page anew and deletes the old one; the first of each loads what a page loads once
    // for the process, so the frames measured are those of later choices.
    controller.model().selectPrimaryRoute(ZazovoruVoda::WorkbenchRoute::settings);
    controller.model().selectPrimaryRoute(ZazovoruVoda::WorkbenchRoute::overview);
    QCoreApplication::processEvents();
    // The frame is the 2x render below. The window's own repaint at the bench screen's 1x would be a second frame
    // of the same choice, so it is held back; the layouts and polish it would follow still run.
    FrameRequestBlocker blocker;
    window->installEventFilter(&blocker);
    bool home = true;
    for (auto _ : state) {
        home = !home;
        if (!controller.model().selectPrimaryRoute(home ? ZazovoruVoda::WorkbenchRoute::overview
                                                        : ZazovoruVoda::WorkbenchRoute::settings)) {
            state.SkipWithError("the top navigation refused the choice");
            return;
        }
        QCoreApplication::sendPostedEvents();
        // The page left is deleted when control returns to the event loop, within the same frame; outside any loop
        // it has to be asked for, or every hidden page would stay and slow the next choices.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_SelectModuleRoot)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RepaintWorkbenchWindow)
    ->Arg(static_cast<int>(WindowBenchScene::settingsPage))
    ->Arg(static_cast<int>(WindowBenchScene::dialog))
    ->Arg(static_cast<int>(WindowBenchScene::lookSwitch))
    ->Arg(static_cast<int>(WindowBenchScene::lookFade))
    ->Unit(benchmark::kMillisecond);
