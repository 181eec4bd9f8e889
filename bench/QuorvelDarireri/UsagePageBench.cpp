// The usage overview's card grid on the `ai` route's page area: 100 traffic cards and 20 DeepSeek balance cards
// in ten categories, each with its switch, in the workbench's scroll view, in a 1440 × 900 window at device pixel
// ratio 2. Frames timed: a plain repaint of the window, a filter change (every other card hidden, the grid laid
// out again, the window repainted; and the same without the hiding itself) and a second's tick (every card's footer and
// pill brought to the new time, then the repaint). The goal is one frame of a 60 Hz screen (16 ms); read the median of
// five repetitions of a release build.
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageCardFixtures.h"
#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

namespace UsagePageBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;
using namespace QuorvelDarireri::UsageCardFixtures;

const QString kCategories[10] = {
    QStringLiteral("静态 ISP"), QStringLiteral("VPS 流量"),
    QStringLiteral("API 余额"), QStringLiteral("东京线路"),
    QStringLiteral("美西线路"), QStringLiteral("备用"),
    QStringLiteral("团队"),     QStringLiteral("个人"),
    QStringLiteral("测试环境"), QStringLiteral("海外静态住宅代理与备用线路"),
};

struct OverviewScene
{
    std::unique_ptr<QWidget> window;
    UsageCardGrid *grid = nullptr;
    QWidget *host = nullptr;
    std::vector<ProviderQuotaCard *> traffic;
    std::vector<UsageAPIBalanceCard *> balanceCards;

    OverviewScene()
    {
        QuorvelBench::benchApplication();
        QuorvelBench::PageScene scene = QuorvelBench::makePageScene(WorkbenchRoute::ai);
        window = std::move(scene.window);
        host = new QWidget;
        grid = new UsageCardGrid(host);
        grid->setContentsMargins(24, 16, 24, 24);
        const int trafficCount = QuorvelBench::scaled(100);
        for (int index = 0; index < trafficCount; ++index) {
            const bool order = index % 2 == 0;
            auto inputs = UsageCardFixtures::traffic(
                source(order ? ProviderUsageKind::iproyal : ProviderUsageKind::bandwagon,
                       (QStringLiteral("线路 %1").arg(index)).toUtf8().constData(),
                       std::to_string(1'000'000 + index).c_str(), index),
                index % 7 == 3
                    ? std::nullopt
                    : std::optional(reading(std::uint64_t(index) * 1'000'000'000ULL, 100'000'000'000ULL, 30 + index)));
            inputs.state.refresh.failureCount = index % 11 == 5 ? 1 : 0;
            inputs.categoryTitle = kCategories[index % 10];
            auto *card = new ProviderQuotaCard(inputs, kNow);
            new UsageEnableToggle(inputs.categoryTitle, QStringLiteral("service.%1").arg(index), true, false, card);
            grid->addWidget(card);
            traffic.push_back(card);
        }
        const int balanceCount = QuorvelBench::scaled(20);
        for (int index = 0; index < balanceCount; ++index) {
            auto inputs = balance("DeepSeek",
                                  UsageCardFixtures::balances({{"CNY", std::to_string(100 + index) + ".00", "0", "0"}},
                                                              index % 4 != 0, 60 + index),
                                  true, index);
            inputs.categoryTitle = kCategories[(index + 3) % 10];
            auto *card = new UsageAPIBalanceCard(inputs, kNow);
            new UsageEnableToggle(QStringLiteral("DeepSeek"), QStringLiteral("api.%1").arg(index), true, false, card);
            grid->addWidget(card);
            balanceCards.push_back(card);
        }
        auto *scroll = new WorkbenchScrollView(new WorkbenchPageCanvas(host), Qt::Vertical, true, scene.pageArea);
        scroll->setGeometry(scene.pageArea->rect());
        scroll->show();
        settle();
    }

    void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    /// One frame: the event loop's turn (layout requests), then the window's synchronous repaint.
    void frame()
    {
        {
            const QuorvelBench::PaintRequestHold hold(window.get());
            QCoreApplication::processEvents();
        }
        window->repaint();
    }
};

void BM_UsageOverviewRepaint(benchmark::State &state)
{
    OverviewScene scene;
    for (auto _ : state)
        scene.frame();
    state.counters["cards"] = double(scene.traffic.size() + scene.balanceCards.size());
    state.counters["ratio"] = scene.window->devicePixelRatioF();
}
BENCHMARK(BM_UsageOverviewRepaint)->Unit(benchmark::kMillisecond);

void BM_UsageOverviewFilterChange(benchmark::State &state)
{
    OverviewScene scene;
    bool filtered = false;
    for (auto _ : state) {
        filtered = !filtered;
        for (std::size_t index = 0; index < scene.traffic.size(); ++index)
            scene.traffic[index]->setVisible(!filtered || index % 2 == 0);
        scene.frame();
    }
}
BENCHMARK(BM_UsageOverviewFilterChange)->Unit(benchmark::kMillisecond);

/// The same frame with the cards' hiding and showing left out of the time: the grid's layout and the repaint that
/// follow a filter change.
void BM_UsageOverviewRepaintAfterFilterChange(benchmark::State &state)
{
    OverviewScene scene;
    bool filtered = false;
    for (auto _ : state) {
        state.PauseTiming();
        filtered = !filtered;
        for (std::size_t index = 0; index < scene.traffic.size(); ++index)
            scene.traffic[index]->setVisible(!filtered || index % 2 == 0);
        state.ResumeTiming();
        scene.frame();
    }
}
BENCHMARK(BM_UsageOverviewRepaintAfterFilterChange)->Unit(benchmark::kMillisecond);

void BM_UsageOverviewSecondTick(benchmark::State &state)
{
    OverviewScene scene;
    Date now = kNow;
    for (auto _ : state) {
        now = now.addingSeconds(1);
        for (auto *card : scene.traffic)
            card->tick(now);
        for (auto *card : scene.balanceCards)
            card->tick(now);
        scene.frame();
    }
}
BENCHMARK(BM_UsageOverviewSecondTick)->Unit(benchmark::kMillisecond);

} // namespace UsagePageBenchCases
