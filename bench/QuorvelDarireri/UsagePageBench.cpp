// The usage overview's card grid on the `ai` route's page area: 100 traffic cards and 20 DeepSeek balance cards
// in ten categories, each with its switch, in the workbench's scroll view, in a 1440 × 900 window at device pixel
// ratio 2. Frames timed: a plain repaint of the window, a filter change (every other card hidden, the grid laid
// out again, the window repainted; and the same without the hiding itself) and a second's tick (every card's footer and
// pill brought to the new time, then the repaint). The goal is one frame of a 60 Hz screen (16 ms); read the median of
// five repetitions of a release build. The `UsagePage` cases time the same frames on the mounted page: the real
// traffic, balance, card-display and AI usage models over a temporary folder (2 AI, 100 traffic and 20 balance cards
// in ten categories), a filter change going through the card-display model as the filter select does. The
// `UsageConnectionManager` cases open the connection sheet "配置用量" over the mounted page (its list of 122
// connections, an IPRoyal draft in the form) through the page's modal host, and time its repaint, and the frame after
// the five models it follows (the manager, the AI usage, traffic, balance and card-display models) all publish. As
// in the window, the page's column stands behind a blocked window as its blurred picture, taken once as the sheet
// opens (the scene's `WorkbenchBlurCover`).
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchZone.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeProviderUsageBrowser.h"
#include "QuorvelDarireri/Fixtures/FakeUsageSubscriptionConnecting.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageCardFixtures.h"
#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"
#include "Support/TemporaryFolder.h"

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

/// The page itself over its models, filled before the models read their folders.
struct MountedScene
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuietUsageSources sources;
    FakeAIQuotaNotifications notifications;
    /// The page's time, which the tick benchmark steps; the models' stands at `kNow`.
    ZazovoruVoda::FakeWallClock pageClock{kNow};
    const ZazovoruVoda::FakeWallClock modelClock{kNow};
    UsageResetClock clock{&pageClock};
    QuorvelDarireriTests::FakeWorkbenchZone zone{"Asia/Shanghai"};
    FakeProviderUsageBrowser browser;
    std::unique_ptr<UsagePresentationModel> appearance;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> ai;
    FakeUsageSubscriptionConnecting subscriptions;
    ProviderUsagePresentation presentation{managers()};
    std::unique_ptr<QWidget> window;
    QWidget *pageArea = nullptr;
    UsageStatisticsView *page = nullptr;
    std::string filtered;
    WorkbenchModalCoordinator coordinator;
    UsageConnectionManagerView *sheet = nullptr;

    /// The page's connection sheet opens a manager over this scene's models, as the program's does over its own.
    ProviderUsagePresentation::Factories managers()
    {
        ProviderUsagePresentation::Factories made;
        made.connectionManager =
            [this](std::optional<std::string> initial) -> std::unique_ptr<UsageConnectionManaging> {
            UsageConnectionModels models;
            models.ai = &ai->statisticsSource();
            models.subscriptions = &subscriptions;
            models.apiBalance = &sources.apiBalance->model();
            models.providerUsage = &sources.providerUsage->model();
            models.usageAppearance = appearance.get();
            browser.heartbeat = true;
            models.browser = &browser;
            models.clock = &modelClock;
            return std::make_unique<UsageConnectionManager>(models, std::move(initial));
        };
        return made;
    }

    /// The sheet in the window's modal host, on a new IPRoyal connection; the page's column is covered by its
    /// blurred picture while a dialog stands, as the window's scene covers it.
    void openManager()
    {
        auto *cover = new WorkbenchBlurCover(pageArea, WorkbenchBlurCover::kDefaultRadius, window.get());
        QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, cover,
                         [this, cover] { cover->setBlocked(coordinator.isPresenting()); });
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        auto *host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        host->show();
        coordinator.setHostWindow(window.get());
        presentation.openConnectionManager();
        settle();
        sheet = window->findChild<UsageConnectionManagerView *>();
        if (sheet && sheet->manager())
            sheet->manager()->selectService(ZazovoruVoda::UsageConnectionService::iproyal);
        settle();
    }

    MountedScene()
    {
        QuorvelBench::benchApplication();
        const std::filesystem::path workbench = folder.path() / "Workbench";
        UsagePresentationPreferences preferences;
        preferences.categories.clear();
        for (int index = 0; index < 10; ++index)
            preferences.categories.push_back({"category-" + std::to_string(index), kCategories[index].toStdString()});
        filtered = preferences.categories[3].id;
        ProviderUsageDocument document;
        const int trafficCount = QuorvelBench::scaled(100);
        for (int index = 0; index < trafficCount; ++index) {
            auto made = source(index % 2 == 0 ? ProviderUsageKind::iproyal : ProviderUsageKind::bandwagon,
                               (QStringLiteral("线路 %1").arg(index)).toUtf8().constData(),
                               std::to_string(1'000'000 + index).c_str(), index);
            if (index % 7 != 3) {
                auto snapshot = reading(std::uint64_t(index) * 1'000'000'000ULL, 100'000'000'000ULL, 30 + index);
                snapshot.sourceID = made.id;
                snapshot.sourceDescription = "KiwiVM";
                document.states[made.id].snapshot = snapshot;
            }
            document.sources.push_back(made);
            ZazovoruVoda::UsageCardAppearance display;
            display.categoryID = preferences.categories[std::size_t(index % 10)].id;
            preferences.cards[UsagePresentationSourceID::service(made.id)] = display;
        }
        ProviderUsageStore{workbench / "ProviderUsage" / std::string(ProviderUsageStore::fileName)}.save(document);
        APIBalanceDocument balances;
        const int balanceCount = QuorvelBench::scaled(20);
        for (int index = 0; index < balanceCount; ++index) {
            auto inputs = balance("DeepSeek",
                                  UsageCardFixtures::balances({{"CNY", std::to_string(100 + index) + ".00", "0",
                                                                std::to_string(100 + index) + ".00"}},
                                                              index % 4 != 0, 60 + index),
                                  true, index);
            if (inputs.state.snapshot)
                inputs.state.snapshot->sourceID = inputs.source.id();
            balances.sources.push_back(inputs.source);
            balances.states[inputs.source.id()] = inputs.state;
            ZazovoruVoda::UsageCardAppearance display;
            display.categoryID = preferences.categories[std::size_t((index + 3) % 10)].id;
            preferences.cards[UsagePresentationSourceID::api(inputs.source.id())] = display;
        }
        APIBalanceStore{workbench / "APIBalance" / "api-balances.json"}.save(balances, kNow);

        WorkbenchModules modules;
        sources.mount(folder.path(), modules);
        appearance = std::make_unique<UsagePresentationModel>(workbench / "UsagePresentation");
        appearance->save(preferences);
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &modelClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        ai = std::make_unique<AIUsageModel>(workbench / "AI", std::move(environment));

        QuorvelBench::PageScene scene = QuorvelBench::makePageScene(WorkbenchRoute::ai);
        window = std::move(scene.window);
        pageArea = scene.pageArea;
        UsageStatisticsView::Models models;
        models.presentation = &presentation;
        models.traffic = &sources.providerUsage->model();
        models.api = &sources.apiBalance->model();
        models.appearance = appearance.get();
        models.ai = &ai->statisticsSource();
        models.clock = &clock;
        models.zone = &zone;
        page = new UsageStatisticsView(std::move(models), scene.pageArea);
        page->setGeometry(scene.pageArea->rect());
        page->show();
        settle();
    }

    void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    void frame()
    {
        {
            const QuorvelBench::PaintRequestHold hold(window.get());
            QCoreApplication::processEvents();
        }
        window->repaint();
    }
};

void BM_UsagePageRepaint(benchmark::State &state)
{
    MountedScene scene;
    for (auto _ : state)
        scene.frame();
    state.counters["cards"] = double(scene.page->shownKeys().size());
}
BENCHMARK(BM_UsagePageRepaint)->Unit(benchmark::kMillisecond);

/// One frame of an IPRoyal order's detail page: the figures, the reset card, the source rows with their selectable
/// values, the cycle-change history and the refresh rules.
void BM_UsageTrafficDetailRepaint(benchmark::State &state)
{
    MountedScene scene;
    scene.presentation.setSelectedSourceID(scene.sources.providerUsage->model().sources().front().id);
    scene.settle();
    for (auto _ : state)
        scene.frame();
    state.counters["rows"] = double(scene.page->findChildren<QWidget *>(QStringLiteral("qz.usage.detail-row")).size());
}
BENCHMARK(BM_UsageTrafficDetailRepaint)->Unit(benchmark::kMillisecond);

/// The frame after the filter select's choice: the page reads the new filter, hides, shows and lays out its grid,
/// and the window repaints. The card-display model's write of the choice, done before the frame, is left out (it
/// is the next case's).
void BM_UsagePageFilterChange(benchmark::State &state)
{
    MountedScene scene;
    bool filtered = false;
    for (auto _ : state) {
        state.PauseTiming();
        filtered = !filtered;
        scene.appearance->setFilterCategory(filtered ? std::optional(scene.filtered) : std::nullopt);
        state.ResumeTiming();
        scene.frame();
    }
    state.counters["cards"] = double(scene.page->shownKeys().size());
}
BENCHMARK(BM_UsagePageFilterChange)->Unit(benchmark::kMillisecond);

/// The same with the model's write of the choice (the preferences document replaced on disk) in the time.
void BM_UsagePageFilterChangeWithWrite(benchmark::State &state)
{
    MountedScene scene;
    bool filtered = false;
    for (auto _ : state) {
        filtered = !filtered;
        scene.appearance->setFilterCategory(filtered ? std::optional(scene.filtered) : std::nullopt);
        scene.frame();
    }
}
BENCHMARK(BM_UsagePageFilterChangeWithWrite)->Unit(benchmark::kMillisecond);

void BM_UsagePageSecondTick(benchmark::State &state)
{
    MountedScene scene;
    for (auto _ : state) {
        scene.pageClock.advance(1);
        scene.page->tick();
        scene.frame();
    }
}
BENCHMARK(BM_UsagePageSecondTick)->Unit(benchmark::kMillisecond);

void BM_UsageConnectionManagerRepaint(benchmark::State &state)
{
    MountedScene scene;
    scene.openManager();
    if (!scene.sheet) {
        state.SkipWithError("the connection sheet did not open");
        return;
    }
    for (auto _ : state)
        scene.frame();
    state.counters["connections"] = double(scene.sheet->manager()->connections().size());
    state.counters["width"] = scene.sheet->width();
}
BENCHMARK(BM_UsageConnectionManagerRepaint)->Unit(benchmark::kMillisecond);

/// Every model the sheet follows announces a change at once: the sheet and the page behind it catch up on the
/// event loop's next turn (each once), and the window then draws what they marked as changed, as the program's
/// next frame does (a full repaint of the window is the case above).
void BM_UsageConnectionManagerFiveModelsPublish(benchmark::State &state)
{
    MountedScene scene;
    scene.openManager();
    if (!scene.sheet) {
        state.SkipWithError("the connection sheet did not open");
        return;
    }
    UsageConnectionManager *manager = scene.sheet->manager();
    for (auto _ : state) {
        Q_EMIT manager->changed();
        Q_EMIT scene.ai->changed();
        Q_EMIT scene.sources.providerUsage->model().sourcesChanged();
        Q_EMIT scene.sources.apiBalance->model().sourcesChanged();
        Q_EMIT scene.appearance->preferencesChanged();
        // The catching up (the sheet's and the page's deferred synchronizations), then the window's update.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_UsageConnectionManagerFiveModelsPublish)->Unit(benchmark::kMillisecond);

} // namespace UsagePageBenchCases
