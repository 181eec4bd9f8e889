// The composition root makes the workbench's modules over the platform services it is handed, and nothing else.
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <set>

namespace WorkbenchCompositionTestCases {
namespace {

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

TEST(WorkbenchCompositionTest, TheDeviceAndCleaningModulesReadTheOneCatalogHandedToThem)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    ZazovoruVoda::DeviceProcessRecord editor;
    editor.pid = 42;
    editor.name = "editor";
    editor.executablePath = "/opt/editor/bin/editor";
    fakes.processes.listing = ZazovoruVoda::DeviceProcessListing{1, {editor}};
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    ASSERT_NE(modules.device, nullptr);
    ASSERT_NE(modules.cleaning, nullptr);

    // The cleaning scan's running programs come from the handed catalogue.
    modules.cleaning->model().refreshRunningApplications();
    ASSERT_TRUE(processUntil([&] { return fakes.catalog.asked.load() >= 1; }));
    const int afterCleaning = fakes.catalog.asked.load();

    // The device sampler names the processes' applications from that same object, on the device page.
    WorkbenchModuleVisibility devicePage{true, false, false};
    devicePage.processesShown = true;
    modules.device->updateVisibility(devicePage);
    modules.device->startSampling(1);
    ASSERT_TRUE(processUntil([&] { return fakes.catalog.asked.load() > afterCleaning; }))
        << "the device module reads the catalogue the cleaning module read";

    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

TEST(WorkbenchCompositionTest, TheUsageSourcesReadTheirOwnFoldersOfTheWorkbenchAndAreRegisteredAsPartOfTheAIPage)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    const auto workbench = folder.path() / "Workbench";
    ZazovoruVoda::ProviderUsageConfiguration order;
    order.id = ZazovoruVoda::Uuid::random();
    order.name = "IPRoyal";
    order.resourceID = "4242";
    order.refreshPolicy = {1'000'000, 60, 3600};
    ZazovoruVoda::ProviderUsageDocument traffic;
    traffic.sources = {order};
    ZazovoruVoda::ProviderUsageStore{workbench / "ProviderUsage" / "provider-usage.json"}.save(traffic);
    ZazovoruVoda::APIBalanceDocument balances;
    balances.sources.emplace_back(ZazovoruVoda::Uuid::random(), ZazovoruVoda::APIBalanceProvider::deepseek, "DeepSeek",
                                  std::nullopt, ZazovoruVoda::Date::now(), true);
    ZazovoruVoda::APIBalanceStore{workbench / "APIBalance" / "api-balances.json"}.save(balances);

    const WorkbenchModules modules = makeWorkbenchModules(workbench, fakes.platform());
    ASSERT_NE(modules.usageAppearance, nullptr);
    ASSERT_NE(modules.providerUsage, nullptr);
    ASSERT_NE(modules.apiBalance, nullptr);
    EXPECT_EQ(modules.providerUsage->model().sources(), traffic.sources);
    EXPECT_EQ(modules.apiBalance->model().sources(), balances.sources);
    EXPECT_TRUE(modules.providerUsage->model().isOnline()) << "without the program's timers no service runs";
    EXPECT_EQ(modules.usageAppearance->model().iconDirectory(), workbench / "UsagePresentation" / "Icons");
    EXPECT_EQ(modules.providerUsage->auditEntries().front().id, QStringLiteral("provider-usage"));

    std::map<std::string, WorkbenchModuleDescriptor> registered;
    for (const auto &registration : workbenchRegistrations(modules))
        registered[registration.descriptor.id] = registration.descriptor;
    ASSERT_TRUE(registered.contains("usageAppearance"));
    ASSERT_TRUE(registered.contains("providerUsage"));
    ASSERT_TRUE(registered.contains("apiBalance"));
    EXPECT_EQ(registered["usageAppearance"].construction, 30);
    EXPECT_EQ(registered["providerUsage"].quitPreparation, 50);
    EXPECT_EQ(registered["apiBalance"].shutdown, 10);
    EXPECT_EQ(registered["apiBalance"].partOf, ZazovoruVoda::WorkbenchRoute::ai);

    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

TEST(WorkbenchCompositionTest, TheDeviceModuleSamplesTheHandedReadersNotThisMachine)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    // One process, as no /proc of a real machine lists: it shows up only when the handed process list is read.
    ZazovoruVoda::DeviceProcessRecord editor;
    editor.pid = 42;
    editor.name = "editor";
    editor.executablePath = "/opt/editor/bin/editor";
    fakes.processes.listing = ZazovoruVoda::DeviceProcessListing{1, {editor}};
    fakes.performanceReadings.logical = 3;
    fakes.performanceReadings.model = "fake-machine";
    ZazovoruVoda::DeviceMemorySnapshot memory;
    memory.total = 7'000'000'000;
    memory.used = 1'000'000'000;
    memory.available = 6'000'000'000;
    fakes.liveReadings.memoryReading = memory;
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    const DeviceStatusModel &model = modules.device->model();

    // The device page, which shows the processes.
    WorkbenchModuleVisibility devicePage{true, false, false};
    devicePage.processesShown = true;
    modules.device->updateVisibility(devicePage);
    modules.device->startSampling(1);
    ASSERT_TRUE(processUntil([&] { return !model.snapshot().processes.empty(); }));
    ASSERT_EQ(model.snapshot().processes.size(), 1u) << "the handed process list's one process, and no other";
    EXPECT_EQ(model.snapshot().processes.front().pid, 42);
    EXPECT_EQ(model.snapshot().processes.front().name, "editor");
    EXPECT_EQ(model.snapshot().processTotalCount, 1);
    ASSERT_TRUE(processUntil([&] { return model.snapshot().memory.has_value(); }));
    EXPECT_EQ(model.snapshot().memory->total, 7'000'000'000u) << "the memory comes from the handed live readings";
    EXPECT_EQ(model.snapshot().logicalCPUCount, 3) << "the hardware comes from the handed readings, not /sys";
    EXPECT_EQ(model.snapshot().modelIdentifier, "fake-machine");

    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

TEST(WorkbenchCompositionTest, ModulesMadeOverFakesTouchNoRealService)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    {
        const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
        // The cleaning module and the private space each hold a chooser of their own, made by the platform.
        EXPECT_EQ(fakes.choosers.made, 2);
        // The cleaning's running programs are read from the handed process list, never from /proc: the fake lists
        // none, so the catalogue is never asked.
        modules.cleaning->model().refreshRunningApplications();
        modules.cleaning->shutdown();
        EXPECT_EQ(fakes.catalog.asked.load(), 0);
        EXPECT_TRUE(fakes.weather->requests().empty()) << "no weather is asked for before a city is chosen";
        modules.vault->shutdown();
        modules.device->shutdown();
    }
    EXPECT_TRUE(fakes.revealer.revealed.empty());
    EXPECT_TRUE(fakes.urlOpener.opened.empty());
}

// The pages' web links go to the one URL opener the root hands the modules, never to the desktop directly: the
// calendar sources page's holiday notice and the weather dialog's provider link each hand it their address.
TEST(WorkbenchCompositionTest, PageLinksOpenThroughTheHandedUrlOpener)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    QuorvelDarireriTests::WorkbenchAppModelFixture shell;
    const auto appModel = shell.makeModel(false);
    const WorkbenchModuleList registrations = workbenchRegistrations(modules);
    const auto registrationOf = [&](const std::string &id) -> const WorkbenchModuleRegistration * {
        for (const WorkbenchModuleRegistration &registration : registrations)
            if (registration.descriptor.id == id)
                return &registration;
        return nullptr;
    };

    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget &window)> open;
        const char *button;
        const char *address;
    };
    const std::vector<Case> cases = {
        {"calendar holiday notice",
         [&](QWidget &window) -> QWidget * {
             const WorkbenchModuleRegistration *calendar = registrationOf("calendar");
             if (calendar == nullptr || !calendar->makePage)
                 return nullptr;
             auto *page = qobject_cast<CalendarModuleView *>(calendar->makePage(*appModel));
             if (page == nullptr)
                 return nullptr;
             page->setParent(&window);
             modules.calendar->model().openSources(false);
             page->synchronize();
             return page;
         },
         "calendar-source-holiday-notice", "https://www.gov.cn/zhengce/content/202511/content_7047090.htm"},
        {"weather provider link",
         [&](QWidget &window) -> QWidget * {
             const WorkbenchModuleRegistration *context = registrationOf("context");
             if (context == nullptr || !context->makeDialogLayer)
                 return nullptr;
             context->makeDialogLayer(*appModel, &window);
             modules.context->model().setShowWeather(true);
             QCoreApplication::sendPostedEvents();
             return &window;
         },
         "context-provider-link", "https://open-meteo.com/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.urlOpener.opened.clear();
        WorkbenchModalCoordinator coordinator;
        QWidget window;
        window.resize(900, 900);
        WorkbenchModalEnvironment::setCoordinator(&window, &coordinator);
        auto *host = new WorkbenchModalHost(coordinator, &window);
        host->setGeometry(0, 0, 900, 900);
        coordinator.setHostWindow(&window);
        QWidget *root = c.open(window);
        ASSERT_NE(root, nullptr);
        auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(fakes.urlOpener.opened.size(), 1u);
        EXPECT_EQ(fakes.urlOpener.opened.front(), QUrl(QString::fromLatin1(c.address)));
        modules.context->model().dismissDialogs();
        QCoreApplication::sendPostedEvents();
    }
    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

// The AI model paces a local connection's wait by the timers the root hands the modules: a 0.1 s timer made by the
// handed maker runs while the connection waits, and its tick is what ends the wait.
TEST(WorkbenchCompositionTest, TheAIConnectionWaitTicksOnTheRootsTimers)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    FakeRetryTimers timers;
    const auto &made = timers.made;
    WorkbenchModulePlatform platform = fakes.platform();
    platform.retryTimers = &timers;
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", platform);
    ASSERT_NE(modules.ai, nullptr);
    AIUsageModel &model = modules.ai->model();
    std::filesystem::create_directories(folder.path() / "sessions");
    ASSERT_TRUE(model.connections().chooseSessionsFolder(
        QUrl::fromLocalFile(QString::fromStdString((folder.path() / "sessions").string())),
        ZazovoruVoda::AIProvider::codex));
    std::optional<ZazovoruVoda::AISubscriptionConnectionResult> result;
    model.connections().connectLocalSubscription(ZazovoruVoda::AIProvider::codex,
                                                 [&](auto answer) { result = answer; });
    ASSERT_EQ(made.size(), 1u) << "the wait's timer comes from the root's maker";
    EXPECT_EQ(made[0].first, std::chrono::milliseconds(100));
    EXPECT_TRUE(made[0].second->active);
    EXPECT_FALSE(result.has_value());
    // Switched off meanwhile, the connection ends at the next tick of that timer.
    ASSERT_TRUE(model.connections().setEnabled(false, ZazovoruVoda::AIProvider::codex));
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(FakeRetryTimer::fire(*made[0].second));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->message, "来源连接已取消。");
    ASSERT_TRUE(processUntil([&] { return !model.isRefreshing(); }));
    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

// The time of day comes from the one clock the root hands the modules: the usage views' clock, the context (and the
// weather service under it) and the browser bridge read it, and follow it when it is set, instead of each reading
// the system's.
TEST(WorkbenchCompositionTest, TheModulesReadTheTimeOfDayOnTheRootsClock)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    // Far from the machine's time, so that no reading of the system's clock passes for it.
    ZazovoruVoda::FakeWallClock clock{ZazovoruVoda::Date::fromUnixSeconds(2'208'988'800)};
    WorkbenchModulePlatform platform = fakes.platform();
    platform.wallClock = &clock;
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", platform);
    ASSERT_NE(modules.usageClock, nullptr);
    EXPECT_EQ(modules.wallClock, &clock);
    const std::pair<const char *, std::function<ZazovoruVoda::Date()>> readers[] = {
        {"usage clock", [&] { return modules.usageClock->now(); }},
        {"context", [&] { return modules.context->model().now(); }},
    };
    for (const double step : {0.0, -86'400.0, 3'600.5}) {
        clock.advance(step);
        for (const auto &[name, read] : readers)
            EXPECT_EQ(read(), clock.now()) << name << " after a step of " << step << " s";
    }
    // The browser bridge judges the connector's heartbeat by that clock too: fresh when it was written now on the
    // root's clock, stale once that clock has moved on a minute.
    ASSERT_NE(modules.providerBrowser, nullptr);
    ZazovoruVoda::ProviderUsageBrowserMailbox(modules.providerBrowser->directory()).writeHeartbeat(clock.now());
    EXPECT_TRUE(modules.providerBrowser->hasFreshHeartbeat());
    clock.advance(60);
    EXPECT_FALSE(modules.providerBrowser->hasFreshHeartbeat());
    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

// The usage sources tick on the usage timers the root hands the modules, which count time asleep: the service
// usage's 60 s planning and 30 s deferred write, the balance's 60 s refresh, and nothing else of theirs.
TEST(WorkbenchCompositionTest, TheUsageSourcesTickOnTheRootsUsageTimers)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    FakeRetryTimers usageTimers;
    FakeRetryTimers retryTimers;
    WorkbenchModulePlatform platform = fakes.platform();
    platform.usageTimers = &usageTimers;
    platform.retryTimers = &retryTimers;
    {
        const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", platform);
        std::multiset<std::chrono::milliseconds> intervals;
        for (const auto &[interval, state] : usageTimers.made)
            intervals.insert(interval);
        EXPECT_EQ(intervals, (std::multiset<std::chrono::milliseconds>{
                                 std::chrono::seconds(30), std::chrono::seconds(60), std::chrono::seconds(60)}));
        EXPECT_TRUE(retryTimers.made.empty()) << "the AI connection's waits make theirs only while one waits";
        modules.device->shutdown();
        modules.cleaning->shutdown();
        modules.vault->shutdown();
    }
}

// Every module's work leaves the GUI thread on an executor the root's maker made, which ends with its module; the
// Claude folder comes from the variable the root read.
TEST(WorkbenchCompositionTest, TheModulesWorkOnTheRootsExecutorsAndReadItsClaudeVariable)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    WorkbenchModulePlatform platform = fakes.platform();
    std::vector<std::weak_ptr<ZazovoruVoda::SerialExecutor>> made;
    platform.makeExecutor = [&made] {
        auto executor = std::make_shared<ZazovoruVoda::SerialExecutor>();
        made.push_back(executor);
        return executor;
    };
    platform.claudeConfigVariable = (folder.path() / "claude-of-the-root").string();
    {
        const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", platform);
        // The device's sampler, live sampler and recorder; the cleaning's work, projections and history search;
        // the calendar's worker, the browser bridge's and the vault's. The AI previews make theirs when first used.
        EXPECT_EQ(made.size(), 9u);
        EXPECT_EQ(modules.ai->model().claudeSettingsDirectory(), folder.path() / "claude-of-the-root");
        modules.device->shutdown();
        modules.cleaning->shutdown();
        modules.vault->shutdown();
    }
    for (const auto &executor : made)
        EXPECT_TRUE(executor.expired()) << "each executor ends with the module it was made for";
}

// The one browser bridge lies on the folder the installed connector's launcher names: the workbench's
// "ProviderUsage/BrowserBridge", where the host mode finds it from the data directory alone.
TEST(WorkbenchCompositionTest, TheBrowserBridgeIsOnTheWorkbenchsMailbox)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    ASSERT_NE(modules.providerBrowser, nullptr);
    EXPECT_EQ(modules.providerBrowser->directory(), folder.path() / "Workbench/ProviderUsage/BrowserBridge");
    EXPECT_FALSE(modules.providerBrowser->hasFreshHeartbeat()) << "no connector has polled";
    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

} // namespace
} // namespace WorkbenchCompositionTestCases
