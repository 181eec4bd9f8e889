/*
 * Drives the connection manager without a window, over complete application stacks whose network,
 * key store, browser and notifications are fakes. One stack carries most scenarios in a fixed
 * order, each building on the sources, cards and categories left by the last; two more stacks
 * cover a display file that cannot be written and one that is damaged from the start. Scenarios
 * edit a draft, save it, wait for the manager to fall idle and then compare models, files and the
 * fakes' call counters. At the end the models are prepared for quitting, and editors go before the
 * stacks they point into.
 */
#include "QuorvelDarireri/Checks/Usage/UsageConnectionManagerChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeProviderUsageBrowser.h"
#include "QuorvelDarireri/Fixtures/FakeUsageSubscriptionConnecting.h"
#include "QuorvelDarireri/Fixtures/UsagePageModules.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// The first key is the one searched for in the saved documents, the second goes with a save that
// must be refused before validation, and the replacement is offered to a paused source. They
// differ so that one cannot be taken for another.
constexpr const char *kFirstKey = "owl-is-mild-tea-go";
constexpr const char *kSecondKey = "fox-quill-amber-dune";
constexpr const char *kReplacementKey = "elm-so-quiet-brook-yw";

/// A step that cannot go on: the run records it once and finishes.
struct FixtureFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Makes the parent folders and replaces the whole file. The explicit flush brings a failed write
// to light here; the stream's destructor would swallow it.
void writeFile(const std::filesystem::path &file, const std::string &bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw FixtureFailure("无法写入 " + file.string());
}

// A file that cannot be opened throws, which ends the scenarios with one recorded failure.
std::string readText(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FixtureFailure("无法读取 " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// One whole application stack in folder F, as the program composes it, with fakes at every outside edge: the
/// launcher controller (constructed, never launched) and the workbench model over the AI usage, service-usage,
/// API-balance, calendar, device and cleaning modules and the card displays beside the launcher's configuration.
/// No window is made; the checks call the models the workbench holds.
struct Fixture
{
    // Fakes first: they outlive every model that calls them.
    std::filesystem::path folder;
    FakeAIQuotaNotifications aiNotifications;
    FakeDeviceNotifications deviceNotifications = FakeDeviceNotifications::refusing();
    std::shared_ptr<FakeCalendarSystem> calendarSystem;
    std::shared_ptr<FakeReminderNotifications> reminderNotifications;
    // Its call counter is how the checks tell whether a save contacted the service.
    FakeAPIBalanceQuerying balanceClient;
    FakeProviderUsageQuerying trafficClient;
    /// The one key store of the stack, seen by the balance and the traffic model through their own interfaces.
    std::shared_ptr<FakeUsageCredentialItems> credentials = std::make_shared<FakeUsageCredentialItems>();
    // Members are initialised in the order they are declared, so the shared items must stand above
    // the two stores built from them.
    FakeAPIBalanceCredentialStore balanceKeys{credentials};
    FakeProviderUsageCredentialStore trafficKeys{credentials};
    FakeUsageSubscriptionConnecting subscriptions;
    /// No connector polls; each order waits for the check to answer it.
    FakeProviderUsageBrowser browser;
    // The traffic source as first written to disk. It does not follow later edits, so the checks
    // use it as the reference for the id and the order number.
    ProviderUsageConfiguration traffic;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<QuitCheckCleaning> cleaning;
    std::unique_ptr<DarireriController> owner;
    WorkbenchModules modules;
    std::shared_ptr<DarireriWorkbenchOwner> workbenchOwner;
    // Members are destroyed in reverse order, so the app model goes first, then its owner object,
    // the modules and the launcher controller.
    std::unique_ptr<WorkbenchAppModel> app;
    // The workbench's own models, which the scenarios check.
    AIUsageModel *ai = nullptr;
    // The model pointers are borrowed from the modules and stay null until makeFixture has built
    // the module behind each of them.
    ProviderUsageModel *provider = nullptr;
    APIBalanceModel *api = nullptr;
    UsagePresentationModel *cards = nullptr;
    // The folder of the card displays, not the file. makeFixture derives it from the place of the
    // launcher's configuration.
    std::filesystem::path appearance;

    std::filesystem::path apiDirectory() const { return folder / "APIBalance"; }
    std::filesystem::path appearanceDirectory() const { return appearance; }

    // The result holds bare pointers into this fixture, so a manager made from it must be
    // destroyed before the fixture is.
    UsageConnectionModels models()
    {
        UsageConnectionModels made;
        made.ai = ai ? &ai->statisticsSource() : nullptr;
        made.subscriptions = &subscriptions;
        made.apiBalance = api;
        made.providerUsage = provider;
        made.usageAppearance = cards;
        made.browser = &browser;
        return made;
    }

    /// An editor as the sheet makes it; `prepared` false leaves it as made, before the sheet shows it.
    std::unique_ptr<UsageConnectionManager> open(std::optional<std::string> sourceID, bool prepared = true)
    {
        auto manager = std::make_unique<UsageConnectionManager>(models(), std::move(sourceID));
        if (prepared)
            manager->prepare();
        return manager;
    }

    // Returns at once unless all three models exist. The callbacks' errors are ignored, since only
    // the fact of an answer matters here; a model that stays silent costs its wait and the next
    // one is still asked.
    void prepareForQuit()
    {
        if (!ai || !provider || !api)
            return;
        // One after the other, as the program's quit prepares them: each is awaited before the next starts (a
        // bounded wait, so a model that never answers does not hold the run).
        bool aiDone = false;
        ai->prepareForQuit([&] { aiDone = true; });
        CheckWait::until([&] { return aiDone; }, std::chrono::seconds(5));
        bool providerDone = false;
        provider->prepareForQuit([&](auto) { providerDone = true; });
        CheckWait::until([&] { return providerDone; }, std::chrono::seconds(5));
        bool apiDone = false;
        api->prepareForQuit([&](auto) { apiDone = true; });
        CheckWait::until([&] { return apiDone; }, std::chrono::seconds(5));
    }

    void shutdown()
    {
        if (app)
            app->shutdown();
    }
};

// Writes one switched-off entry per provider, each with a folder name of its own inside the
// fixture. Only Codex gets a plan, pro, which the later checks expect to find unchanged. The file
// must exist before the AI usage module is built on this folder.
void writeAISources(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder / "AI/AIUsage");
    std::vector<AIUsageSourceConfiguration> sources;
    for (const AIProvider provider : allCases<AIProvider>())
        sources.push_back({provider, false, (folder / ("disabled-" + std::string(rawValue(provider)))).string(),
                           std::nullopt, std::nullopt, std::nullopt,
                           provider == AIProvider::codex ? std::optional(AIAccountPlan::pro) : std::nullopt});
    writeFile(folder / "AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations(sources));
}

/// Builds the stack in `folder` and appends it to `fixtures`, whose finish quits its models and shuts it down.
Fixture &makeFixture(std::vector<std::unique_ptr<Fixture>> &fixtures, const std::filesystem::path &folder,
                     bool corruptDisplay, const UsageConnectionManagerChecks::Options &options)
{
    // The stack joins the list only at the very end. If a step throws, the half-built stack is
    // destroyed here and the finish of the run meets complete ones only.
    auto made = std::make_unique<Fixture>();
    Fixture &f = *made;
    f.folder = folder;
    // Constructed over its own data folder, with an application scan counted as running; never launched.
    f.owner = makeIsolatedCheckLauncher(folder, "--usage-ui-check");
    writeAISources(folder);
    f.aiNotifications.permission = AIQuotaNotificationPermission::denied;
    f.aiNotifications.answer = AIQuotaNotificationPermission::denied;
    f.aiNotifications.failure = QStringLiteral("Isolated fixture");
    AIUsageModule::Platform ai;
    ai.notifications = &f.aiNotifications;
    ai.claudeSubscription = &f.missingClaude;
    ai.automaticStart = false;
    ai.claudeSettingsDirectory = folder / "isolated-claude";
    ai.claudeConfigVariable = std::string();
    f.modules.ai = std::make_shared<AIUsageModule>(folder / "AI", std::move(ai));
    f.ai = &f.modules.ai->model();

    // Accepts every key and answers with the same balance under the id of the source that asked,
    // so a failed save in these scenarios has another cause than the service.
    f.balanceClient.reply = [](const APIBalanceConfiguration &source) {
        return APIBalanceSnapshot{source.id(), Date::now(), true, {{"CNY", "12.30", "2.00", "10.30"}}};
    };
    // No scenario expects a traffic query, so an answer would hide a mistake; throwing makes the
    // query fail, and the fake counts the call as well.
    f.trafficClient.reply = [](const ProviderUsageConfiguration &) -> ProviderUsageSnapshot {
        throw ProviderUsageFailure::unavailable("Unexpected fixture query");
    };
    f.traffic.id = Uuid::random();
    f.traffic.kind = ProviderUsageKind::iproyal;
    f.traffic.name = "Traffic fixture";
    f.traffic.resourceID = "1001";
    f.traffic.enabled = true;
    // The traffic scenario later asks for 2 and 12 hours, which are 7200 and 43200 seconds, so a
    // saved change cannot be confused with the 3600 and 21600 written here.
    f.traffic.refreshPolicy = {1'000'000'000, 3600, 21600};
    ProviderUsageDocument document;
    document.sources = {f.traffic};
    std::filesystem::create_directories(folder / "Provider");
    // Saved through the real store before the module exists, so the model finds the source when it
    // loads.
    ProviderUsageStore{folder / "Provider/provider-usage.json"}.save(document);
    ProviderUsageModule::Platform provider;
    provider.client = &f.trafficClient;
    provider.credentials = &f.trafficKeys;
    f.modules.providerUsage = std::make_shared<ProviderUsageModule>(folder / "Provider", std::move(provider));
    f.provider = &f.modules.providerUsage->model();
    // A model that refuses to write its document would make the traffic checks meaningless, so the
    // fixture stops here with the model's own message.
    if (f.provider->isProtected())
        throw FixtureFailure(f.provider->storageError().value_or("provider-usage.json"));
    APIBalanceModule::Platform api;
    api.client = &f.balanceClient;
    api.credentials = &f.balanceKeys;
    f.modules.apiBalance = std::make_shared<APIBalanceModule>(f.apiDirectory(), std::move(api));
    f.api = &f.modules.apiBalance->model();

    // The card displays live beside the launcher's configuration, as the workbench keeps them.
    f.appearance = f.owner->store().url().parent_path() / "Workbench" / "UsagePresentation";
    // The damage has to be in place before the display model loads. The hook runs after it and so
    // has the last word on what the model finds.
    if (corruptDisplay)
        writeFile(f.appearance / "display-preferences.json", "invalid display fixture");
    if (options.beforeDisplayModel)
        options.beforeDisplayModel(f.appearance);

    // A calendar that grants nothing and shows nothing; events are refused with the store's own sentence,
    // reminder writes with "Isolated fixture"; reminder notifications never reach the desktop.
    f.calendarSystem =
        std::make_shared<FakeCalendarSystem>(CalendarAccess::notDetermined, "Isolated fixture", "Isolated fixture");
    f.calendarSystem->onRequest = FakeCalendarSystem::RequestAnswer::refuse;
    f.calendarSystem->keeping = FakeCalendarSystem::Keeping::nothing;
    f.reminderNotifications = std::make_shared<FakeReminderNotifications>(CalendarAccess::notDetermined, false);
    std::filesystem::create_directories(folder / "Calendar");
    f.modules.calendar = std::make_shared<CalendarModule>(std::make_shared<CalendarModel>(
        folder / "Calendar", f.calendarSystem, f.reminderNotifications, CalendarModelEnvironment{}));
    // A device model that reads nothing of this machine and never samples.
    DeviceStatusModule::Platform device;
    device.notifications = &f.deviceNotifications;
    f.modules.device = std::make_shared<DeviceStatusModule>(folder / "Device", device);
    // The cleaning model over the fixture folder as its home; its mover refuses anything outside it.
    f.cleaning = std::make_unique<QuitCheckCleaning>(
        std::make_shared<FakeSpaceCleaningFileOperator>(folder, folder / "fake-trash"), folder / "Cleaning", folder);
    f.modules.cleaning = f.cleaning->module;
    // Uses the modules already set and adds the card display model that the next line reads, so
    // neither the order of these two nor their place after the other modules may change.
    mountUsagePageModules(f.modules, f.appearance);
    f.cards = &f.modules.usageAppearance->model();

    f.workbenchOwner = std::make_shared<DarireriWorkbenchOwner>(*f.owner);
    WorkbenchAppModelEnvironment environment;
    environment.homeDirectory = folder;
    environment.configHome = folder / "config";
    environment.notifications = &f.owner->pageNotifications();
    handCheckRootSiblings(environment, *f.owner);
    f.app = std::make_unique<WorkbenchAppModel>(f.workbenchOwner.get(),
                                                workbenchRegistrations(f.modules, f.owner.get()), false, environment);
    // Moving the pointer does not move the fixture, so the returned reference stays valid, also
    // when a later stack makes the list grow.
    fixtures.push_back(std::move(made));
    return f;
}

// Plays the scenarios once over stacks it owns and tears them down. The scenarios are not
// independent: the category saved by the first is used by the API and subscription ones, and the
// last continues with an editor that the subscription scenario returns.
class Run
{
public:
    Run(CheckCounts &counts, const UsageConnectionManagerChecks::Options &options)
        : m_counts(counts), m_options(options)
    {
        const auto base = options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
        // The random name keeps two runs in the same temporary folder apart.
        m_root = base / ("quorvel-connection-check-" + Uuid::random().text());
    }

    void run()
    {
        // An exception ends the remaining scenarios but not the teardown. If the API scenario
        // throws, the traffic, subscription and display scenarios are skipped and exactly one
        // extra failure is recorded.
        try {
            Fixture &f = makeFixture(m_fixtures, m_root / "normal", false, m_options);
            drafts(f);
            apiKeys(f);
            traffic(f);
            UsageConnectionManager &displayEditor = subscriptions(f);
            displayFailures(f, displayEditor);
        } catch (const std::exception &error) {
            record(false, QStringLiteral("fixture setup or save failed: ") + QString::fromStdString(error.what()));
        }
        // The teardown order matters. Models get ready to quit while everything is alive, editors
        // go next because they hold bare pointers into the stacks, then the apps shut down, and
        // the folder is removed when no model is left to write into it.
        for (auto &fixture : m_fixtures)
            fixture->prepareForQuit();
        std::printf("Connection manager checks: %lld checks, %lld failures\n", static_cast<long long>(m_checks),
                    static_cast<long long>(m_failures));
        std::fflush(stdout);
        m_managers.clear();
        for (auto &fixture : m_fixtures)
            fixture->shutdown();
        m_fixtures.clear();
        // A folder that cannot be removed is left behind; the error code keeps that from throwing
        // out of a finished run.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    // Counts twice: in the run's own tally for the summary line and in the caller's counts, where
    // the title carries the suite's prefix.
    void record(bool passed, const QString &title)
    {
        ++m_checks;
        if (!passed)
            ++m_failures;
        m_counts.record(passed, QStringLiteral("connection manager: ") + title);
    }
    void record(bool passed, const char *title) { record(passed, QString::fromUtf8(title)); }

    /// At most about 2 s for the manager's work to end.
    static bool waitUntilIdle(UsageConnectionManager &manager)
    {
        return CheckWait::until([&] { return !manager.busy(); }, std::chrono::seconds(2));
    }

    // Editors stay alive until the teardown, because scenarios go back to earlier ones after the
    // models have changed. The list holds pointers, so the returned reference survives its growth.
    UsageConnectionManager &keep(std::unique_ptr<UsageConnectionManager> manager)
    {
        m_managers.push_back(std::move(manager));
        return *m_managers.back();
    }

    // Changes a copy and hands it back in one assignment. Fields set in the same callback
    // therefore reach the manager together, while separate calls arrive as separate edits.
    void edit(UsageConnectionManager &manager, const std::function<void(UsageConnectionDraft &)> &change)
    {
        UsageConnectionDraft draft = manager.draft();
        change(draft);
        manager.setDraft(std::move(draft));
    }

    // ----- drafts, the shared category and the API key -----

    void drafts(Fixture &f)
    {
        UsageConnectionManager &form = keep(f.open(std::nullopt, false));
        form.selectService(UsageConnectionService::bandwagon);
        edit(form, [](auto &draft) { draft.resourceID = "1111"; });
        const Uuid first = form.trafficConfiguration({}).id;
        form.selectService(UsageConnectionService::iproyal);
        edit(form, [](auto &draft) { draft.resourceID = "2222"; });
        const Uuid second = form.trafficConfiguration({}).id;
        // Going back must bring 1111 again and not the 2222 typed for the other service, which
        // shows that each new service keeps a parked draft of its own.
        form.selectService(UsageConnectionService::bandwagon);
        std::optional<Uuid> third;
        if (!form.confirmingDiscard() && form.draft().resourceID == "1111")
            try {
                // The attempt may throw when the draft was not restored. The empty optional then
                // differs from the first id, so the check fails and the run goes on.
                third = form.trafficConfiguration({}).id;
            } catch (const std::exception &) {
            }
        record(!form.confirmingDiscard() && form.draft().resourceID == "1111" && third == first && first != second,
               "parked new services preserve fields and have separate persistent connection identities");

        UsageConnectionManager &codex = keep(f.open("ai.codex"));
        edit(codex, [](auto &draft) { draft.name = "Unsaved Codex"; });
        codex.select("ai.claude");
        codex.select("ai.codex");
        // The name was typed before two switches and no save, so finding it again without a
        // discard question means the draft was kept with its connection.
        record(!codex.confirmingDiscard() && codex.draft().name == "Unsaved Codex",
               "switching existing connections preserves independent unsaved edits");

        // The list is applied whole, so the new category is added to the defaults and not sent
        // alone. The API and subscription scenarios put their cards into it.
        auto categories = UsageCardCategory::defaults();
        categories.push_back({"fixture-paid", "Paid tools"});
        record(f.cards->applyCategories(categories), "a shared custom category can be saved");
    }

    void apiKeys(Fixture &f)
    {
        UsageConnectionManager &form = keep(f.open(std::nullopt));
        form.selectService(UsageConnectionService::deepseek);
        edit(form, [](auto &draft) {
            draft.name = "API fixture";
            draft.appearance.categoryID = "fixture-paid";
            draft.appearance.icon = UsageCardIcon::brand(UsageBrandIcon::deepseek);
            draft.secret = kFirstKey;
        });
        form.save();
        record(waitUntilIdle(form), "API validation and save finish");
        // A save that left no source is the service's own invalid answer, as the later partial save treats it.
        if (f.api->sources().empty())
            throw ZazovoruVoda::APIBalanceFailure::invalidResponse();
        // A copy, not a reference: the renaming and pausing below change the model's list, and the
        // checks need the id and credential as they were after the first save.
        const APIBalanceConfiguration source = f.api->sources().front();
        const std::string key = UsagePresentationSourceID::api(source.id());
        // One call and one stored key, together with a balance already present, show that the
        // reading made to verify the key was also published and not fetched a second time.
        record(!form.error() && f.api->sources().size() == 1 && f.balanceClient.calls == 1 &&
                   f.balanceKeys.current.size() == 1 && source.credentialID &&
                   f.api->state(source.id()).snapshot.has_value(),
               "a new API connection publishes its verified balance and one opaque credential");
        const UsageCardAppearance card = f.cards->appearance(key);
        record(card.displayName == "API fixture" && card.categoryID == "fixture-paid" &&
                   card.icon == UsageCardIcon::brand(UsageBrandIcon::deepseek) && form.selectedSourceID() == key &&
                   form.draft().secret.empty() && !form.hasUnsavedChanges(),
               "saving retains the chosen category and brand and clears the secret draft");
        // Fresh models over the same folders know only what reached the disk. The second balance
        // model uses the same fake client and key store and is stopped as soon as it has been
        // compared.
        UsagePresentationModel reloadedCards(f.appearanceDirectory());
        APIBalanceModel::Environment environment;
        environment.client = &f.balanceClient;
        environment.credentials = &f.balanceKeys;
        APIBalanceModel reloaded(f.apiDirectory(), std::move(environment));
        record(reloadedCards.appearance(key) == card && reloaded.sources() == f.api->sources(),
               "connection identity, category and brand survive reload");
        reloaded.stop();
        // Both documents are joined so that one search covers them. A missing file throws, so it
        // cannot pass as a file without the key.
        const std::string documents = readText(f.apiDirectory() / "api-balances.json") +
                                      readText(f.appearanceDirectory() / "display-preferences.json");
        record(documents.find(kFirstKey) == std::string::npos,
               "neither display settings nor service metadata contain the plaintext key");

        edit(form, [](auto &draft) { draft.name = "Renamed API fixture"; });
        form.save();
        record(waitUntilIdle(form), "metadata-only API edit finishes");
        // The counter still stands at 1 from the first save: a new name alone must neither ask the
        // service again nor store another key.
        record(!form.error() && f.api->sources().size() == 1 && f.api->sources().front().id() == source.id() &&
                   f.api->sources().front().credentialID == source.credentialID && f.balanceClient.calls == 1 &&
                   f.balanceKeys.current.size() == 1 && f.cards->appearance(key).displayName == "Renamed API fixture",
               "renaming keeps the same connection and credential without another request");

        const auto kept = f.api->state(source.id()).snapshot;
        // The pause goes through the model, not through the editor, whose draft was loaded while
        // the source was enabled. The next save must follow the source's present state.
        record(f.api->setEnabled(false, source.id()), "API source pauses with its editor still open");
        edit(form, [](auto &draft) { draft.secret = kReplacementKey; });
        form.save();
        const bool refused = waitUntilIdle(form);
        record(refused && form.error() == UsageConnectionManager::kPausedMessage && f.balanceClient.calls == 1 &&
                   f.api->state(source.id()).snapshot == kept,
               "a previously opened API editor cannot validate a new key while the source is paused");
        // Clearing the refused key leaves an edit of name and icon only, which a paused source
        // accepts. Left in place, the key would have the save refused again.
        edit(form, [](auto &draft) {
            draft.secret.clear();
            draft.name = "Paused API";
            draft.appearance.icon = UsageCardIcon::symbol("network");
        });
        form.save();
        const bool saved = waitUntilIdle(form);
        record(saved && !form.error() && !f.api->sources().empty() && !f.api->sources().front().enabled &&
                   f.api->sources().front().credentialID == source.credentialID &&
                   f.api->state(source.id()).snapshot == kept && f.cards->appearance(key).displayName == "Paused API",
               "a paused API source accepts display edits and keeps its last balance and credential");

        // A new connection, not the paused one: only the unknown category can refuse it, and at once.
        UsageConnectionManager &rejection = keep(f.open(std::nullopt, false));
        rejection.selectService(UsageConnectionService::deepseek);
        edit(rejection, [](auto &draft) {
            draft.secret = kSecondKey;
            draft.appearance.categoryID = "deleted-category";
        });
        // Nothing is waited for: the editor must already be idle with an error when the call
        // returns, and the counter at 1 shows that the key was not sent.
        rejection.save();
        record(!rejection.busy() && rejection.error() && f.balanceClient.calls == 1 && f.api->sources().size() == 1,
               "an invalid category is rejected before service validation");
    }

    // ----- the traffic source and its order -----

    /// An editor whose order reads go into the workbench's own mailbox folder, the one the browser connector serves,
    /// in place of the fixture's hand-answered browser.
    std::unique_ptr<UsageConnectionManager> openOnMailbox(Fixture &f, std::string sourceID)
    {
        // The run owns the bridge because the editor keeps only a bare pointer to it. A second
        // call would replace the bridge under the first editor, so it is called once per run.
        m_mailboxBridge =
            std::make_unique<ProviderUsageBrowserBridge>(f.folder / "Darireri/Workbench/ProviderUsage/BrowserBridge");
        UsageConnectionModels models = f.models();
        models.browser = m_mailboxBridge.get();
        auto manager = std::make_unique<UsageConnectionManager>(models, std::move(sourceID));
        manager->prepare();
        return manager;
    }

    void traffic(Fixture &f)
    {
        const std::string key = UsagePresentationSourceID::service(f.traffic.id);
        UsageConnectionManager &form = keep(openOnMailbox(f, key));
        // Each value a draft assignment of its own, as a person types them one after the other.
        edit(form, [](auto &draft) { draft.name = "Renamed traffic fixture"; });
        edit(form, [](auto &draft) { draft.minimumHours = "2"; });
        edit(form, [](auto &draft) { draft.maximumHours = "12"; });
        edit(form, [](auto &draft) { draft.appearance.icon = UsageCardIcon::symbol("network"); });
        form.save();
        record(waitUntilIdle(form), "existing traffic settings save finishes");
        const auto &sources = f.provider->sources();
        // The draft takes hours and the source stores seconds: 2 x 3600 = 7200 and 12 x 3600 =
        // 43200. The order number must be untouched, and no traffic query may have been made.
        record(!form.error() && sources.size() == 1 && sources.front().id == f.traffic.id &&
                   sources.front().resourceID == f.traffic.resourceID &&
                   sources.front().refreshPolicy.minimumInterval == 7200 &&
                   sources.front().refreshPolicy.maximumInterval == 43200 && f.trafficClient.calls == 0,
               "editing traffic name and frequency retains its order and performs no credential query");

        // The mailbox as the browser connector sees it: a fresh heartbeat, as a running connector leaves one.
        const ProviderUsageBrowserMailbox mailbox(m_mailboxBridge->directory());
        mailbox.writeHeartbeat(Date::now());
        form.readOrder();
        // About a second for the request to arrive; once it is there the remaining looks follow at once.
        for (int poll = 0; poll < 100; ++poll)
            if (mailbox.pendingRequests(Date::now()).empty())
                CheckWait::settle(std::chrono::milliseconds(10));
        // Exactly one request must be waiting. None would mean that the read did not start, and
        // two that it was sent twice.
        record(mailbox.pendingRequests(Date::now()).size() == 1,
               "the enabled editor issues one order request to its isolated browser mailbox");
        // No answer comes: the source is paused while the read still waits for one.
        record(f.provider->setEnabled(false, f.traffic.id), "traffic source pauses during order validation");
        const bool cancelled = waitUntilIdle(form);
        // The pause alone must end the read: the editor falls idle with an error, the request is
        // gone from the mailbox and the source has no reading.
        record(cancelled && form.error() && mailbox.pendingRequests(Date::now()).empty() &&
                   !f.provider->state(f.traffic.id).snapshot,
               "pausing during browser validation cancels the request and rejects its observation");
        // With the source paused the refusal must come inside the call, so the editor is looked at
        // without waiting and the mailbox must still be empty.
        form.readOrder();
        record(!form.busy() && form.error() == UsageConnectionManager::kPausedMessage &&
                   mailbox.pendingRequests(Date::now()).empty(),
               "the old editor cannot start another Chrome read while IPRoyal is paused");

        // The same editor, opened before the pause: its earlier draft must not turn the source back on.
        edit(form, [](auto &draft) { draft.name = "Paused traffic"; });
        edit(form, [](auto &draft) { draft.appearance.icon = UsageCardIcon::symbol("globe"); });
        form.save();
        const bool saved = waitUntilIdle(form);
        record(saved && !form.error() && !f.provider->sources().empty() && !f.provider->sources().front().enabled &&
                   f.cards->appearance(key).displayName == "Paused traffic",
               "saving appearance from an earlier traffic draft preserves the current pause");
        // The save before this one changed only the name and icon and was accepted while paused. A
        // new order number would need a check with the service, so it must be refused and the
        // stored number stay 1001.
        edit(form, [](auto &draft) { draft.resourceID = "9999"; });
        form.save();
        const bool refused = waitUntilIdle(form);
        record(refused && form.error() == UsageConnectionManager::kPausedMessage &&
                   f.provider->sources().front().resourceID == f.traffic.resourceID,
               "a paused order cannot be replaced through a different connection window");
    }

    // ----- local subscriptions -----

    /// The card the local Codex subscription carries through these scenarios, compared as a whole.
    static UsageCardAppearance subscriptionAppearance()
    {
        UsageCardAppearance appearance;
        appearance.displayName = "My subscription";
        appearance.icon = UsageCardIcon::brand(UsageBrandIcon::chatgpt);
        appearance.visible = true;
        appearance.categoryID = "fixture-paid";
        return appearance;
    }

    /// Returns the editor the display-failure scenarios continue with: opened on the connection as these scenarios
    /// leave it.
    UsageConnectionManager &subscriptions(Fixture &f)
    {
        const UsageCardAppearance cardA = subscriptionAppearance();
        record(f.cards->setAppearance(cardA, "ai.codex"), "existing subscription display is prepared");

        UsageConnectionManager &form = keep(f.open(std::nullopt, false));
        form.selectService(UsageConnectionService::codex);
        // Both values differ from what is stored, the card's name and the plan pro, so an
        // overwrite of either would show in the next check.
        edit(form, [](auto &draft) {
            draft.name = "Must not overwrite";
            draft.declaredPlan = AIAccountPlan::plus;
        });
        form.save();
        record(form.error() && !form.busy() && form.newSubscriptionServiceID() == "ai.codex" &&
                   f.cards->appearance("ai.codex") == cardA &&
                   f.ai->sources().configuration(AIProvider::codex).declaredPlan == AIAccountPlan::pro,
               "adding a built-in subscription cannot overwrite its existing display or plan");
        form.connectSubscription(true, form.connectionAction());
        // Connecting must not enable the source as a side effect. The empty request list shows
        // that the call stopped before it reached the connector.
        record(!form.busy() && form.error() == UsageConnectionManager::kPausedMessage &&
                   !f.ai->sources().configuration(AIProvider::codex).enabled && f.subscriptions.requests.empty(),
               "adding the same local subscription cannot implicitly turn a paused source back on");

        UsageConnectionManager &paused = keep(f.open("ai.codex"));
        edit(paused, [](auto &draft) { draft.name = "Paused Codex"; });
        paused.save();
        const bool renamed = waitUntilIdle(paused);
        record(renamed && !paused.error() && !f.ai->sources().configuration(AIProvider::codex).enabled &&
                   f.cards->appearance("ai.codex").displayName == "Paused Codex",
               "a paused subscription can save its name without enabling a read");
        // Undoes the rename made by the paused editor, because the check after connecting compares
        // the whole card with this one.
        f.cards->setAppearance(cardA, "ai.codex");

        record(f.ai->connections().setSourceEnabled(AIProvider::codex, true),
               "explicitly enabling the source unlocks the connection action");
        // The answer has to be set before the connection is started, since the fake replies with
        // it.
        f.subscriptions.answer = AISubscriptionConnectionResult::ready("Codex 订阅额度已连接。");
        form.connectSubscription(true, form.connectionAction());
        // Looked at before any waiting: the work must have begun in this one call, and the form
        // must already point at the existing source.
        record(form.busy() && form.selectedSourceID() == "ai.codex",
               "one click connects the unique local source directly from the new form");
        record(waitUntilIdle(form), "local connection resolves without a second sync action");
        // The stored card and plan stay as they were, while the form still holds the name and plan
        // typed earlier. Connecting is not a save.
        record(f.cards->appearance("ai.codex") == cardA &&
                   f.ai->sources().configuration(AIProvider::codex).declaredPlan == AIAccountPlan::pro &&
                   form.draft().name == "Must not overwrite" && form.draft().declaredPlan == AIAccountPlan::plus,
               "connecting preserves saved card metadata and keeps explicit appearance edits as a draft");

        // A plan chosen while the form showed Claude belongs to Claude: switching to Codex must not carry it over.
        UsageConnectionManager &displayEditor = keep(f.open("ai.codex"));
        UsageConnectionManager &switching = keep(f.open(std::nullopt, false));
        switching.selectService(UsageConnectionService::claude);
        edit(switching, [](auto &draft) { draft.declaredPlan = AIAccountPlan::plus; });
        switching.selectService(UsageConnectionService::codex);
        // The hook comes after the service switch and before the connection, the moment at which a
        // wrongly carried plan would do its harm.
        if (m_options.beforeSwitchedConnection)
            m_options.beforeSwitchedConnection(switching);
        switching.connectSubscription(true, switching.connectionAction());
        record(waitUntilIdle(switching), "switching subscription service resolves its connection");
        // Plus was chosen under Claude and Codex has pro stored, so finding pro in both the draft
        // and the source rules out a plan that was carried over or cleared.
        record(switching.draft().declaredPlan == AIAccountPlan::pro &&
                   f.ai->sources().configuration(AIProvider::codex).declaredPlan == AIAccountPlan::pro,
               "a different service's optional plan cannot clear the existing subscription plan");
        return displayEditor;
    }

    // ----- display storage that fails, a partial save, a damaged display document -----

    void displayFailures(Fixture &f, UsageConnectionManager &plan)
    {
        const auto display = f.appearanceDirectory() / "display-preferences.json";
        const UsageCardAppearance cardA = f.cards->appearance("ai.codex");
        // A plan and a name: the name is what the save writes into the card, so a card left changed by the failed
        // save shows.
        edit(plan, [](auto &draft) {
            draft.declaredPlan = AIAccountPlan::plus;
            draft.name = "Unsaved name";
        });
        // Kept so that the document can be put back byte for byte once the failure has been
        // played.
        const std::string bytes = readText(display);
        // A folder where the display document goes makes its atomic replacement fail.
        std::filesystem::remove(display);
        std::filesystem::create_directory(display);
        plan.save();
        record(waitUntilIdle(plan), "subscription save with display-storage failure finishes");
        // The save touches two stores, the plan and the card. When the card cannot be written, the
        // plan must return to pro, the card must stay as it was, and the typed values must remain
        // for another try.
        record(plan.error() && f.ai->sources().configuration(AIProvider::codex).declaredPlan == AIAccountPlan::pro &&
                   f.cards->appearance("ai.codex") == cardA && plan.hasUnsavedChanges(),
               "display-storage failure restores the previous plan and preserves the edit draft");
        std::filesystem::remove_all(display);
        writeFile(display, bytes);

        Fixture &partial = makeFixture(m_fixtures, m_root / "partial", false, m_options);
        const auto partialDisplay = partial.appearanceDirectory() / "display-preferences.json";
        // The folder takes the document's place only after the display model has loaded, so
        // loading succeeds and the later write fails. The last scenario does the reverse and
        // damages the document before loading.
        std::filesystem::create_directories(partialDisplay);
        UsageConnectionManager &retry = keep(partial.open(std::nullopt));
        retry.selectService(UsageConnectionService::deepseek);
        edit(retry, [](auto &draft) {
            draft.name = "Retry fixture";
            draft.secret = "owl-fig-moss-ab";
            draft.appearance.icon = UsageCardIcon::brand(UsageBrandIcon::deepseek);
        });
        retry.save();
        record(waitUntilIdle(retry), "partial API save finishes");
        if (partial.api->sources().empty())
            throw ZazovoruVoda::APIBalanceFailure::invalidResponse();
        const std::string apiKey = UsagePresentationSourceID::api(partial.api->sources()[0].id());
        // The key was verified and stored before the display write failed, so the connection stays
        // and the editor moves on to it. The cleared secret means that the retry has no key to
        // send.
        record(retry.error() && partial.api->sources().size() == 1 && retry.selectedSourceID() == apiKey &&
                   retry.draft().secret.empty(),
               "a verified connection is retained when only its display settings fail");
        std::filesystem::remove_all(partialDisplay);
        // This second save runs against a document that can be written again. Since the editor now
        // points at the stored source, only the display part is left to do.
        retry.save();
        record(waitUntilIdle(retry), "partial-save retry finishes");
        // The same id, one call and one key after two saves show that the retry completed the
        // first connection and did not make another.
        record(!retry.error() && partial.api->sources().size() == 1 &&
                   UsagePresentationSourceID::api(partial.api->sources()[0].id()) == apiKey &&
                   partial.balanceClient.calls == 1 && partial.balanceKeys.current.size() == 1 &&
                   partial.cards->appearance(apiKey).icon == UsageCardIcon::brand(UsageBrandIcon::deepseek),
               "retry repairs display metadata without another connection, key or validation request");

        Fixture &guarded = makeFixture(m_fixtures, m_root / "protected", true, m_options);
        const auto guardedDisplay = guarded.appearanceDirectory() / "display-preferences.json";
        UsageConnectionManager &blocked = keep(guarded.open(std::nullopt));
        blocked.selectService(UsageConnectionService::deepseek);
        edit(blocked, [](auto &draft) { draft.secret = "elk-in-drowsy-pines"; });
        // No wait: the refusal is synchronous, so a save that started any work would still be busy here.
        blocked.save();
        std::error_code missing;
        // The file test comes first, because reading a missing file would throw and end the run
        // where a failed check is wanted. The error code keeps the test itself from throwing.
        const bool untouched = std::filesystem::is_regular_file(guardedDisplay, missing) &&
                               readText(guardedDisplay) == "invalid display fixture";
        // The damaged text must still be there unchanged, and no call, source or key may exist:
        // the refusal has to come before the first side effect.
        record(blocked.error() && !blocked.busy() && guarded.cards->storageError() &&
                   guarded.balanceClient.calls == 0 && guarded.api->sources().empty() &&
                   guarded.balanceKeys.current.empty() && untouched,
               "known corrupt display storage blocks connection writes before contacting a service");
    }

    CheckCounts &m_counts;
    // Held by reference, so the options must outlive the run. The temporary that run() passes
    // lives until its whole statement is done.
    const UsageConnectionManagerChecks::Options &m_options;
    // Only a path at first; the folder appears when the first stack writes its files.
    std::filesystem::path m_root;
    /// The traffic editor's mailbox; it goes after the editors and the fixtures.
    std::unique_ptr<ProviderUsageBrowserBridge> m_mailboxBridge;
    std::int64_t m_checks = 0;
    std::int64_t m_failures = 0;
    std::vector<std::unique_ptr<Fixture>> m_fixtures;
    // Declared after the stacks and so destroyed before them, which keeps the editors' pointers
    // valid even if the explicit clearing is not reached.
    std::vector<std::unique_ptr<UsageConnectionManager>> m_managers;
};

} // namespace

// Runs with default options, so no hook is set and the program's arguments are not used.
void UsageConnectionManagerChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith({});
}

CheckCounts UsageConnectionManagerChecks::runWith(const Options &options)
{
    CheckCounts counts;
    // The temporary finishes its teardown and is destroyed within this statement, before the
    // counts are returned.
    Run(counts, options).run();
    return counts;
}

} // namespace QuorvelDarireri
