/*
 * Drives the mini window and its view with real modules over temporary folders, from the data
 * sources to the cards on the panel. Sources are handed over as pointers to the modules' glance
 * objects, while clicks, a finished edit and a changed source list come back through callbacks
 * that the tests count. Changes to the models can reach the view through the event loop, so the
 * tests process events before they look at the result. The modules, the fixture and whatever the
 * callbacks capture are declared before the window or view, and so outlive it.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniWindow.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <tuple>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WorkbenchMiniCardID;

// Follows one window through its use by the island: listing cards, building the view, editing,
// ticking, a click, and finally switching the consumers on and off.
TEST(WorkbenchMiniWindowTest, TheViewShowsTheModulesTheIslandNeedsAndTheConsumersFollowIt)
{
    // Declared first so that it is destroyed last: the modules and the controller below are given
    // paths inside this folder.
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    FakePointerInput pointer;
    WorkbenchTopEntryEnvironment entry;
    entry.configurationFolder = data.path();
    entry.pointer = &pointer;
    entry.heldBack = [] { return false; };
    WorkbenchTopEntryController controller(std::move(entry));

    std::vector<WorkbenchMiniCardID> opened;
    WorkbenchMiniWindow::Environment environment;
    // Addresses of objects inside the modules, not copies, so the modules have to stay alive as
    // long as the window. The provider and balance sources are left unset, which is why the list
    // below holds just the built-in cards.
    environment.sources = {&modules.device->glance(), &modules.context->glance(), &modules.calendar->glance(),
                           &modules.ai->glance()};
    environment.controller = [&controller] { return &controller; };
    environment.openCard = [&opened](const WorkbenchMiniCardID &card) { opened.push_back(card); };
    WorkbenchMiniWindow mini(std::move(environment));
    EXPECT_EQ(mini.availableCards(), WorkbenchMiniCardID::builtIn()) << "without usage-source models";
    EXPECT_TRUE(mini.providerCards().empty());

    QWidget host;
    host.resize(978, 292);
    int fresh = 0;
    // The cast gives null if the widget is of another type, and the assertion then stops the test
    // before the pointer is used. The callback counts the requests for a fresh view.
    auto *view = qobject_cast<WorkbenchMiniView *>(mini.makeView(&host, [&fresh] { ++fresh; }));
    ASSERT_NE(view, nullptr);
    view->resize(978, 292);
    // Ending edit mode asks the island for a fresh view, through the callback the island gave.
    view->panelModel().beginEditing();
    view->panelModel().cancelEditing();
    EXPECT_EQ(fresh, 1);
    // The AI module holds one summary per provider or none: the two cards, Codex first, come from it.
    ASSERT_EQ(view->panel().data().providers.size(), 2u);
    EXPECT_EQ(view->panel().data().providers[0].provider, ZazovoruVoda::AIProvider::codex);
    // Without seconds the header changes once a minute, so one tick in 60000 ms is enough.
    EXPECT_EQ(view->clockIntervalMilliseconds(), 60000);
    // A coarse timer may wake 5 % of its minute, 3 s, after the minute the header should already show.
    EXPECT_EQ(view->clock().timerType(), Qt::PreciseTimer);
    // The setting is changed on the controller, not on the view; interval and preferences must
    // both follow with no new view being made.
    controller.setShowSeconds(true);
    EXPECT_EQ(view->clockIntervalMilliseconds(), 1000) << "seconds on: the clock ticks each second";
    EXPECT_EQ(view->panelModel().preferences().showSeconds, true);

    // A click on a card goes to the host, which opens the workbench on its page.
    host.show();
    WorkbenchMiniCardView *cpu = view->panel().cardView(WorkbenchMiniCardID::cpu);
    ASSERT_NE(cpu, nullptr);
    QTest::mouseClick(cpu, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector{WorkbenchMiniCardID::cpu});

    // The island opened with the to-do card: the device samples for it and one agenda read runs.
    DeviceStatusModel &device = modules.device->model();
    // Remembered because the device may already be sampling for some other reason: dropping the
    // consumers at the end has to restore this state, not force it off.
    const bool activeBefore = device.isActive();
    // The third flag is the one that governs the agenda read: it is the only one that changes in
    // the next call, which cancels the read while the first two stay on.
    mini.setConsumers({true, true, true});
    EXPECT_TRUE(device.isActive());
    EXPECT_TRUE(modules.context->model().isVisible());
    ASSERT_TRUE(mini.agendaRead().has_value());
    // A copy, kept because the window drops its own read below. The copy must still report the
    // cancellation, so copies of a read share that state.
    const CalendarGlanceRead read = *mini.agendaRead();
    EXPECT_FALSE(read.isCancelled());
    // The to-do card went: the read is cancelled and the island asks for nothing more.
    mini.setConsumers({true, true, false});
    EXPECT_TRUE(read.isCancelled());
    EXPECT_FALSE(mini.agendaRead().has_value());
    mini.setConsumers({});
    EXPECT_EQ(device.isActive(), activeBefore);
    EXPECT_FALSE(modules.context->model().isVisible());
    // Ends the sampling explicitly, since the device may have been active before the window asked
    // for it.
    device.stopSampling();
}

/// Two traffic sources (an IPRoyal order, which shows only once opted in, and a 搬瓦工 server) and one balance
/// account, stored where the usage modules read them.
struct UsageSourceFixture
{
    // Members are destroyed in reverse order, so the folder outlasts the modules and models that
    // were given paths inside it.
    ZazovoruVodaTests::TemporaryFolder folder;
    // Fixed IDs, so that a failure prints the same values in each run. Parsing returns an
    // optional, and the dereference relies on these literals being valid.
    ZazovoruVoda::Uuid order = *ZazovoruVoda::Uuid::parse("0E6A1C52-8F3B-4B8E-9A51-2D7F0C9E4B11");
    ZazovoruVoda::Uuid server = *ZazovoruVoda::Uuid::parse("7B21C0DE-1111-4222-8333-444455556666");
    ZazovoruVoda::Uuid account = *ZazovoruVoda::Uuid::parse("6F1C2D3E-0000-4000-8000-000000000001");
    QuietUsageSources usage;
    WorkbenchModules modules;
    std::unique_ptr<UsagePresentationModel> appearance;

    // Writes both files before mounting, because the modules are filled from this folder and must
    // find the sources there. The order in which the sources are stored, first the order and then
    // the server, is the one the card tests expect back.
    UsageSourceFixture()
    {
        ZazovoruVoda::ProviderUsageDocument traffic;
        for (const auto &[id, kind, name, resource] :
             {std::tuple{order, ZazovoruVoda::ProviderUsageKind::iproyal, "住宅代理", "4242"},
              std::tuple{server, ZazovoruVoda::ProviderUsageKind::bandwagon, "VPS", "1717"}}) {
            ZazovoruVoda::ProviderUsageConfiguration source;
            source.id = id;
            source.kind = kind;
            source.name = name;
            source.resourceID = resource;
            source.refreshPolicy = {1'000'000, 60, 3600};
            traffic.sources.push_back(source);
        }
        ZazovoruVoda::ProviderUsageStore{folder.path() / "Workbench/ProviderUsage/provider-usage.json"}.save(traffic);
        ZazovoruVoda::APIBalanceDocument balances;
        balances.sources.emplace_back(account, ZazovoruVoda::APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                      ZazovoruVoda::Date::now(), true);
        ZazovoruVoda::APIBalanceStore{folder.path() / "Workbench/APIBalance/api-balances.json"}.save(balances);
        usage.mount(folder.path(), modules);
        appearance = std::make_unique<UsagePresentationModel>(folder.path() / "Workbench/UsagePresentation");
    }

    // Resets the usage sources while the modules still exist. Left to the members' own
    // destruction, usage would go after modules, as it is declared before them.
    ~UsageSourceFixture() { usage.reset(); }

    // The pointers lead into this fixture and are valid only while it lives, so a test declares
    // the fixture ahead of the window or view. The device, context, calendar and AI sources stay
    // at their defaults.
    WorkbenchMiniSources sources() const
    {
        WorkbenchMiniSources sources;
        sources.providerUsage = &modules.providerUsage->glance();
        sources.apiBalance = &modules.apiBalance->glance();
        sources.appearance = &appearance->glanceSource();
        return sources;
    }
};

// Checks that the card list, the panel data and the titles agree on the same three stored sources,
// none of which has been read yet.
TEST(WorkbenchMiniWindowTest, TheUsageCardsComeFromTheUsageModelsInTheirListOrder)
{
    UsageSourceFixture fixture;
    WorkbenchMiniWindow::Environment environment;
    environment.sources = fixture.sources();
    WorkbenchMiniWindow mini(std::move(environment));
    // Built-in cards first, then the traffic sources in stored order, then the balance account.
    // The comparison is of whole lists, so a swapped or repeated card fails too.
    std::vector<WorkbenchMiniCardID> expected = WorkbenchMiniCardID::builtIn();
    expected.push_back(WorkbenchMiniCardID::provider(fixture.order));
    expected.push_back(WorkbenchMiniCardID::provider(fixture.server));
    expected.push_back(WorkbenchMiniCardID::apiBalance(fixture.account));
    EXPECT_EQ(mini.availableCards(), expected);
    EXPECT_EQ(mini.providerCards(),
              std::unordered_set<WorkbenchMiniCardID>{WorkbenchMiniCardID::provider(fixture.order)})
        << "only the IPRoyal order waits to be opted in";

    QWidget host;
    auto *view = qobject_cast<WorkbenchMiniView *>(mini.makeView(&host, {}));
    ASSERT_NE(view, nullptr);
    const WorkbenchMiniPanelData &data = view->panel().data();
    ASSERT_EQ(data.externalProviders.size(), 2u);
    EXPECT_EQ(data.externalProviders[0].id, fixture.order);
    EXPECT_EQ(data.externalProviders[1].id, fixture.server);
    // Never read: no numbers, and no age.
    EXPECT_EQ(data.externalProviders[0].remaining, QStringLiteral("—"));
    // A missing time, not a time of zero: a source that was never read must not look like a very
    // old reading.
    EXPECT_FALSE(data.externalProviders[0].observedAt.has_value());
    ASSERT_EQ(data.balances.size(), 1u);
    EXPECT_EQ(data.balances[0].amount, QStringLiteral("—"));
    // Holds the traffic sources only; the balance account has no kind here although it has a card.
    EXPECT_EQ(data.sourceKinds, (std::map<ZazovoruVoda::Uuid, ZazovoruVoda::ProviderUsageKind>{
                                    {fixture.order, ZazovoruVoda::ProviderUsageKind::iproyal},
                                    {fixture.server, ZazovoruVoda::ProviderUsageKind::bandwagon}}));
    // The panel refers to the model's own source, not to a copy, so names saved later can be found
    // through it.
    EXPECT_EQ(data.appearance, &fixture.appearance->glanceSource());

    // Titles: the user's name for the card, else the source's, else the card's own.
    ZazovoruVoda::UsageCardAppearance named;
    named.displayName = "家里的代理";
    ASSERT_TRUE(
        fixture.appearance->setAppearance(named, ZazovoruVoda::UsagePresentationSourceID::service(fixture.order)));
    ZazovoruVoda::UsageCardAppearance codex;
    codex.displayName = "工作 Codex";
    ASSERT_TRUE(fixture.appearance->setAppearance(
        codex, ZazovoruVoda::UsagePresentationSourceID::ai(ZazovoruVoda::AIProvider::codex)));
    // Lets notifications queued by the two changes run before the titles are read.
    QCoreApplication::processEvents();
    const WorkbenchMiniPanelData &named_data = view->panel().data();
    struct Row
    {
        WorkbenchMiniCardID card;
        QString title;
    };
    // The order's stored name, 住宅代理, gives way to the name the user set. The server and the
    // account have no such name and keep VPS and DeepSeek, and Claude, with neither, falls back on
    // the card's own title.
    for (const Row &row : {Row{WorkbenchMiniCardID::provider(fixture.order), QStringLiteral("家里的代理")},
                           Row{WorkbenchMiniCardID::provider(fixture.server), QStringLiteral("VPS")},
                           Row{WorkbenchMiniCardID::apiBalance(fixture.account), QStringLiteral("DeepSeek")},
                           Row{WorkbenchMiniCardID::codex, QStringLiteral("工作 Codex")},
                           Row{WorkbenchMiniCardID::claude, QStringLiteral("Claude")}}) {
        SCOPED_TRACE(row.card.rawValue);
        EXPECT_EQ(WorkbenchMiniCards::title(row.card, named_data), row.title);
    }
}

// Separates two kinds of change. Pausing a source leaves the list as it was and must not ask for a
// new window; removing one changes the list and must ask exactly once.
TEST(WorkbenchMiniWindowTest, AChangedListOfUsageSourcesAsksForAFreshWindowAndANewStateOnlyRedraws)
{
    UsageSourceFixture fixture;
    int fresh = 0;
    WorkbenchMiniView::Environment environment;
    environment.sources = fixture.sources();
    // Counts the requests for a fresh window; the view itself stays in place, so its data can
    // still be examined afterwards.
    environment.finishConfiguration = [&fresh] { ++fresh; };
    WorkbenchMiniView view(std::move(environment));
    ProviderUsageModel &usage = fixture.modules.providerUsage->model();

    ASSERT_TRUE(usage.setEnabled(false, fixture.server));
    // Needed for the zero below to mean something: a request still waiting in the event queue
    // would otherwise be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh, 0) << "the same sources, one of them paused";

    bool removed = false;
    // The flag is checked right after the call, with no events processed in between, so the
    // removal has to report back before it returns.
    usage.remove(fixture.server, [&removed](bool done) { removed = done; });
    ASSERT_TRUE(removed);
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh, 1);
    // The existing view has dropped the removed server from both its cards and its kinds, without
    // waiting for the fresh window it asked for.
    ASSERT_EQ(view.panel().data().externalProviders.size(), 1u);
    EXPECT_EQ(view.panel().data().externalProviders[0].id, fixture.order);
    EXPECT_EQ(view.panel().data().sourceKinds.size(), 1u);
}

} // namespace
} // namespace QuorvelDarireri
