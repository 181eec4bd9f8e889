// What the AI usage native suite pays for its fixture, on a 2x screen: the documents written through the
// production encoders, the real model started and refreshed over them, the real page mounted under the shared modal
// host in its 864×660 window, laid out, and all of it torn down with its folder (the goal is under 250 ms); and one
// walk of the suite's accessibility probe over a window of 8,192 objects, the most it visits (the goal is one 16 ms
// frame).
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

namespace {

using namespace QuorvelDarireri;

void BM_AIUsageCheckFixtureMountAndTearDown(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir scratch;
    int run = 0;
    for (auto _ : state) {
        auto fixture = std::make_unique<AIUsageNativeFixture>(std::filesystem::path(scratch.path().toStdString()) /
                                                              ("run-" + std::to_string(run++)));
        fixture->writeDocuments();
        fixture->startModel();
        fixture->mount();
        fixture->page().rebuild();
        fixture->window().show();
        CheckOffscreenLayout::layoutSubtree(&fixture->window());
        QCoreApplication::processEvents();
        fixture.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AIUsageCheckFixtureMountAndTearDown)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The mounted page with plain children added until the window holds 8,192 objects; the identifier is missing, so
/// the walk visits all of them.
void BM_AIUsageCheckAccessibilityWalk(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir scratch;
    AIUsageNativeFixture fixture(std::filesystem::path(scratch.path().toStdString()) / "walk");
    fixture.writeDocuments();
    fixture.startModel();
    fixture.mount();
    fixture.page().rebuild();
    fixture.window().show();
    CheckOffscreenLayout::layoutSubtree(&fixture.window());
    const qsizetype target = QuorvelBench::scaled(qsizetype(8192));
    auto *filler = new QWidget(&fixture.window());
    filler->setGeometry(0, 0, 8, 8);
    while (fixture.window().findChildren<QObject *>().size() + 1 < target)
        (new QWidget(filler))->setGeometry(0, 0, 4, 4);
    filler->show();
    state.counters["objects"] = double(fixture.window().findChildren<QObject *>().size() + 1);
    for (auto _ : state) {
        const bool found =
            NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("qz.ai.missing"), &fixture.window());
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AIUsageCheckAccessibilityWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
