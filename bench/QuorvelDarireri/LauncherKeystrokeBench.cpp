// From a keystroke to repainted results: the launcher panel in the applications view over 5,000 known
// applications; one iteration is one key press through the launcher's key monitor (typing into the query, which
// searches and lays out the results) with the rest of its turn of the event loop, followed by the repaint of what
// changed (search bar, result area, pagination) at device pixel ratio 2. The goal is
// one frame of a 60 Hz screen (16 ms). Keys alternate between a letter and Backspace, so the query stays short
// and every press changes the results.
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

QApplication &launcherKeystrokeApplication()
{
    return QuorvelBench::benchApplication();
}

struct LauncherKeystrokeScene
{
    std::unique_ptr<DarireriController> controller;
    DarireriPanel *panel = nullptr;

    explicit LauncherKeystrokeScene(int applications)
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = std::filesystem::temp_directory_path() / "quorvel-keystroke-bench";
        environment.migrate = [](const std::filesystem::path &) {
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<DarireriController>(environment, environment.applicationSupport / "Darireri");
        panel = controller->testing().installPanelViews();

        std::vector<LaunchTarget> scanned;
        for (int i = 0; i < applications; ++i) {
            LaunchTarget target;
            target.kind = TargetKind::app;
            target.name = QuorvelBench::benchApplicationName(i);
            target.location = "/usr/share/applications/bench-" + std::to_string(i) + ".desktop";
            scanned.push_back(target);
        }
        controller->state().testing().setApplications(std::move(scanned));
        controller->searchActions().rebuildIndex();
        controller->state().setSearchView(true);
        controller->state().setTextMode(false);
        panel->show();
        controller->rebuildContent();
    }

    ~LauncherKeystrokeScene() { delete panel; }

    /// What a key press changes on screen: the search bar, the result area and the pagination row below it.
    QRegion changedRegion() const
    {
        QRegion region;
        for (const char *name : {"darireri-search-surface", "darireri-result-area", "darireri-pagination"})
            if (const QWidget *view = controller->views().content->findChild<QWidget *>(QString::fromLatin1(name)))
                region += view->geometry();
        return region;
    }

    /// One key press and the rest of its turn of the event loop: the replaced tiles are deleted there.
    void press(int key, quint32 scanCode, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, text);
        controller->keyboardActions().handleKeyDown(event);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_LauncherKeystrokeToRepaintedResults(benchmark::State &state)
{
    launcherKeystrokeApplication();
    LauncherKeystrokeScene scene(QuorvelBench::scaled(int(state.range(0))));
    QImage frame(QSize(1080, 560) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    // "k" starts the query; the iterations then alternate "a" and Backspace, so the query is "k" or "ka".
    scene.press(Qt::Key_K, 45, QStringLiteral("k"));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            scene.press(Qt::Key_Backspace, 22, QString());
        else
            scene.press(Qt::Key_A, 38, QStringLiteral("a"));
        typed = !typed;
        QPainter painter(&frame);
        scene.panel->render(&painter, QPoint(), scene.changedRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["results"] = double(scene.controller->state().results().size());
}
BENCHMARK(BM_LauncherKeystrokeToRepaintedResults)->Arg(5000)->Unit(benchmark::kMillisecond);

// The parts apart: the key press with its search and result layout, and one frame of the whole panel (what a
// full repaint costs, the upper bound of a keystroke's frame).
void BM_LauncherKeystrokeSearchAndLayout(benchmark::State &state)
{
    launcherKeystrokeApplication();
    LauncherKeystrokeScene scene(QuorvelBench::scaled(int(state.range(0))));
    scene.press(Qt::Key_K, 45, QStringLiteral("k"));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            scene.press(Qt::Key_Backspace, 22, QString());
        else
            scene.press(Qt::Key_A, 38, QStringLiteral("a"));
        typed = !typed;
        benchmark::DoNotOptimize(scene.controller->state().results().data());
    }
}
BENCHMARK(BM_LauncherKeystrokeSearchAndLayout)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LauncherResultsFrame(benchmark::State &state)
{
    launcherKeystrokeApplication();
    LauncherKeystrokeScene scene(QuorvelBench::scaled(int(state.range(0))));
    scene.press(Qt::Key_K, 45, QStringLiteral("k"));
    QImage frame(QSize(1080, 560) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        scene.panel->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_LauncherResultsFrame)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
