// What the usage page suite pays for its fixture, on a 2x screen: the AI, traffic and balance documents written, the
// launcher, the usage modules and the workbench made over them, the real root view laid out on the usage page in its
// never-shown 1120×758 window, and all of it torn down with its folder (the goal is under 250 ms); and one walk of
// the mounted page as every check reads it (its shown elements, the frames of the six cards and the page text), the
// goal being one 16 ms frame.
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace {

using namespace QuorvelDarireri;

void BM_UsageCheckFixtureBuildAndTearDown(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir scratch;
    int run = 0;
    for (auto _ : state) {
        auto fixture = std::make_unique<UsageStatisticsFixture>(std::filesystem::path(scratch.path().toStdString()) /
                                                                ("run-" + std::to_string(run++)));
        fixture->build();
        fixture->waitForAIReadings();
        fixture->settle();
        fixture.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_UsageCheckFixtureBuildAndTearDown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UsageCheckPageWalk(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir scratch;
    UsageStatisticsFixture fixture(std::filesystem::path(scratch.path().toStdString()) / "walk");
    fixture.build();
    fixture.waitForAIReadings();
    fixture.settle();
    std::vector<QString> cards{QStringLiteral("qz.ai.provider.codex"), QStringLiteral("qz.ai.provider.claude"),
                               QStringLiteral("qz.usage.api.") +
                                   QString::fromStdString(fixture.balanceSource().id().text()).toUpper()};
    for (const auto &source : fixture.traffic())
        cards.push_back(QStringLiteral("qz.usage.source.") +
                        QString::fromStdString(source.configuration.id.text()).toUpper());
    state.counters["elements"] = double(UsageStatisticsProbes::elements(&fixture.host()).size());
    for (auto _ : state) {
        const std::vector<QWidget *> elements = UsageStatisticsProbes::elements(&fixture.host());
        int found = 0;
        for (const QString &card : cards)
            found += UsageStatisticsProbes::frameUnion(card, elements).has_value() ? 1 : 0;
        const QString text = UsageStatisticsProbes::transcript(elements);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_UsageCheckPageWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
