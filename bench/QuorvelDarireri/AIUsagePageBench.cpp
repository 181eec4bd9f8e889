// The AI usage page in the workbench's page scene (1440 × 900 at device pixel ratio 2) over a model holding 20,000
// token records of the last 31 days. One iteration repaints the whole window as a frame does: the overview with
// both quota cards and the token card, Claude's detail page, and the history's record tab at 32 rows a page; the
// hover benchmarks move the pointer over each card in turn, or along the token chart's bars, and repaint (the whole
// window, or only what the hover changed). A second
// set times the rebuild a model change causes (filters, sums and the page derived once). The goal is one frame of a 60
// Hz screen (16 ms); read the median of five repetitions of a release build.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchZone.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

namespace AIUsagePageBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

/// A model over a token ledger of `records` records spread over the last 31 days, both providers.
struct PageFixture
{
    QTemporaryDir scratch;
    std::filesystem::path root{scratch.path().toStdString()};
    const Date now = Date::now();
    const ZazovoruVoda::FakeWallClock wallClock{now};
    UsageResetClock clock{&wallClock};
    QuorvelDarireriTests::FakeWorkbenchZone zone{"Asia/Shanghai"};
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> model;
    QuorvelBench::PageScene scene = QuorvelBench::makePageScene(WorkbenchRoute::ai);
    AIUsageModuleView *page = nullptr;
    QImage image{QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied};

    PageFixture()
    {
        const int records = QuorvelBench::scaled(20000);
        AITokenLedger ledger(now.addingSeconds(-40 * 86400));
        std::vector<AITokenRecord> made;
        made.reserve(std::size_t(records));
        for (int i = 0; i < records; ++i) {
            const AIProvider provider = i % 2 == 0 ? AIProvider::codex : AIProvider::claude;
            made.emplace_back("r" + std::to_string(i), provider, now.addingSeconds(-double(i) * 31 * 86400 / records),
                              i % 3 == 0 ? "gpt-5" : "claude-sonnet-4-5",
                              AITokenCounts{1000 + i % 700, 300 + i % 90, 5000 + i % 4000, i % 50});
        }
        ledger.merge(made, now);
        const auto folder = root / "AI" / "AIUsage";
        std::filesystem::create_directories(folder);
        AITokenLedgerStore{folder / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);

        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.clock = &wallClock;
        environment.homeDirectory = root / "home";
        environment.claudeConfigVariable = std::string();
        model = std::make_unique<AIUsageModel>(root / "AI", std::move(environment));
        AIUsageModuleView::Environment pageEnvironment;
        pageEnvironment.clock = &clock;
        pageEnvironment.zone = &zone;
        page = new AIUsageModuleView(*model, std::move(pageEnvironment));
        // In the window's page scroll, as the scene holds a scrolling page.
        auto *scroll = new WorkbenchScrollView(new WorkbenchPageCanvas(page), Qt::Vertical, true, scene.pageArea);
        scroll->setGeometry(scene.pageArea->rect());
        scroll->show();
        image.setDevicePixelRatio(2);
        settle();
    }

    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void repaint()
    {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }

    /// Puts the page on `destination` (the history on its record tab at 32 a page).
    void show(AIUsageDestination destination)
    {
        model->navigation().resetNavigation();
        if (destination != AIUsageDestination::overview())
            model->navigation().navigate(destination);
        if (destination == AIUsageDestination::history()) {
            page->setHistoryTab(1);
            page->setHistoryPageSize(32);
        }
        settle();
    }
};

void repaintOf(benchmark::State &state, AIUsageDestination destination)
{
    QuorvelBench::benchApplication();
    PageFixture fixture;
    fixture.show(destination);
    QuorvelBench::PaintRequestHold hold(fixture.scene.window.get());
    for (auto _ : state)
        fixture.repaint();
    state.counters["records"] = double(fixture.model->tokens().records().size());
}

void BM_AIUsageOverviewRepaint(benchmark::State &state)
{
    repaintOf(state, AIUsageDestination::overview());
}
BENCHMARK(BM_AIUsageOverviewRepaint)->Unit(benchmark::kMillisecond);

void BM_AIUsageProviderDetailRepaint(benchmark::State &state)
{
    repaintOf(state, AIUsageDestination::providerPage(AIProvider::claude));
}
BENCHMARK(BM_AIUsageProviderDetailRepaint)->Unit(benchmark::kMillisecond);

void BM_AIUsageHistoryRepaint(benchmark::State &state)
{
    repaintOf(state, AIUsageDestination::history());
}
BENCHMARK(BM_AIUsageHistoryRepaint)->Unit(benchmark::kMillisecond);

void BM_AIUsageOverviewHoverRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    PageFixture fixture;
    fixture.show(AIUsageDestination::overview());
    QuorvelBench::PaintRequestHold hold(fixture.scene.window.get());
    const int width = fixture.page->width();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(40 + (step++ % 31) * (width - 80) / 30.0, 220);
        QMouseEvent move(QEvent::MouseMove, at, fixture.page->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(fixture.page, &move);
        fixture.repaint();
    }
}
BENCHMARK(BM_AIUsageOverviewHoverRepaint)->Unit(benchmark::kMillisecond);

// The pointer walks the token chart's bars, each step picking another bucket (its bar and the footnote change),
// over the period of the argument: 7 days (7 bars) or 30 days (30 bars).
void BM_AIUsageTokenChartHoverRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    PageFixture fixture;
    fixture.model->navigation().setSelectedPeriod(AIUsagePeriod(state.range(0)));
    fixture.show(AIUsageDestination::overview());
    AITokenChart *chart = fixture.page->tokenChart();
    if (chart == nullptr) {
        state.SkipWithError("the overview shows no token chart");
        return;
    }
    QuorvelBench::PaintRequestHold hold(fixture.scene.window.get());
    const int buckets = int(chart->inputs().buckets.size());
    int step = 0;
    for (auto _ : state) {
        const QPointF at((double(step++ % buckets) + 0.5) * chart->width() / buckets, chart->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        fixture.repaint();
    }
    state.counters["buckets"] = buckets;
}
BENCHMARK(BM_AIUsageTokenChartHoverRepaint)
    ->Arg(int(ZazovoruVoda::AIUsagePeriod::week))
    ->Arg(int(ZazovoruVoda::AIUsagePeriod::month))
    ->Unit(benchmark::kMillisecond);

// The same walk, repainting only what the hover changed, as the window's backing store does: the chart and the
// footnote under it, over whatever lies beneath them.
void BM_AIUsageTokenChartHoverDirtyRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    PageFixture fixture;
    fixture.model->navigation().setSelectedPeriod(AIUsagePeriod(state.range(0)));
    fixture.show(AIUsageDestination::overview());
    AITokenChart *chart = fixture.page->tokenChart();
    auto *footnote = fixture.page->findChild<QWidget *>(QStringLiteral("qz.ai.tokens.footnote"));
    if (chart == nullptr || footnote == nullptr) {
        state.SkipWithError("the overview shows no token chart");
        return;
    }
    QWidget *window = fixture.scene.window.get();
    const QRegion changed = QRegion(QRect(chart->mapTo(window, QPoint()), chart->size())) +
                            QRegion(QRect(footnote->mapTo(window, QPoint()), footnote->size()));
    QuorvelBench::PaintRequestHold hold(window);
    const int buckets = int(chart->inputs().buckets.size());
    int step = 0;
    for (auto _ : state) {
        const QPointF at((double(step++ % buckets) + 0.5) * chart->width() / buckets, chart->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        // A region is drawn with its top-left corner at the offset given: this puts it back where it lies.
        QPainter painter(&fixture.image);
        window->render(&painter, changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(fixture.image.constBits());
    }
    state.counters["buckets"] = buckets;
}
BENCHMARK(BM_AIUsageTokenChartHoverDirtyRepaint)
    ->Arg(int(ZazovoruVoda::AIUsagePeriod::week))
    ->Arg(int(ZazovoruVoda::AIUsagePeriod::month))
    ->Unit(benchmark::kMillisecond);

void BM_AIUsageHistoryRebuild(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    PageFixture fixture;
    fixture.show(AIUsageDestination::history());
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        fixture.page->setHistoryPage(page);
        fixture.page->rebuild();
        benchmark::DoNotOptimize(fixture.page->historySelection().records.size());
    }
}
BENCHMARK(BM_AIUsageHistoryRebuild)->Unit(benchmark::kMillisecond);

} // namespace AIUsagePageBenchCases
