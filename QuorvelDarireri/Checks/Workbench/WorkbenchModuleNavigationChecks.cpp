/*
 * Builds a workbench model over fakes and a temporary folder, with no window, and checks how
 * primary navigation resets a module to its root page, what it preserves, and when it refuses to
 * leave. `runWith` makes the folder, lets the caller seed it, builds the fixture, runs the script
 * and takes everything down; a setup that fails is recorded as one failed check in place of the
 * script. The script is one sequence over shared models, so a step that blocks navigation has to
 * lift the block again before the next. The `afterStep` hook lets a caller step in just before a
 * result is judged.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModuleNavigationChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FixtureHomeTrash.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningScanModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <QLabel>
#include <QUuid>
#include <memory>
#include <string>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using Step = WorkbenchModuleNavigationChecks::Step;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::WorkbenchMiniCardID;
using ZazovoruVoda::WorkbenchRoute;

/// Everything the suite builds, in the order it is built; the teardown takes it down in its own order.
struct ModuleNavigationFixture
{
    std::filesystem::path folder;
    std::unique_ptr<DarireriController> launcher;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> reminderNotifications;
    // The module gets a plain pointer to this member, as the device module does to the next one,
    // so the fixture must stay where it is while the modules live.
    FakeAIQuotaNotifications aiNotifications;
    FakeDeviceNotifications deviceNotifications = FakeDeviceNotifications::refusing();
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> weather;
    // Owned here and only lent to the cleaning module as a raw pointer, like the two executors
    // below.
    std::unique_ptr<ZazovoruVoda::FreedesktopTrashFileOperator> mover;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> cleaningWork;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> cleaningProjections;
    InMemoryVaultClipboardBackend::State vaultClipboard;
    QuietUsageSources usageSources;
    WorkbenchModules modules;
    std::shared_ptr<DarireriWorkbenchOwner> owner;
    std::unique_ptr<WorkbenchAppModel> model;
};

// May throw partway; what has been built by then stays in the fixture for the teardown.
void moduleNavigationBuild(ModuleNavigationFixture &fixture)
{
    // 2. The launcher over the fixture's "Darireri"; the models make the folders they need.
    fixture.launcher = NativeCheckDrivers::makeFixtureController(fixture.folder / "Darireri");
    DarireriController &launcher = *fixture.launcher;
    launcher.state().beginScan();

    // 3. The calendar over fakes that answer "not determined", refuse every request and write nothing.
    fixture.calendarSystem = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        ZazovoruVoda::CalendarAccess::notDetermined, "Isolated fixture", "Isolated fixture");
    fixture.reminderNotifications = std::make_shared<ZazovoruVoda::FakeReminderNotifications>();
    auto calendar = std::make_shared<CalendarModel>(fixture.folder / "Calendar", fixture.calendarSystem,
                                                    fixture.reminderNotifications);
    fixture.modules.calendar = std::make_shared<CalendarModule>(calendar);

    // 4. The AI usage model reading nothing by itself, its quota notifications counted and never asking the
    // desktop: the production service could ask for permission.
    fixture.aiNotifications.permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    fixture.aiNotifications.answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    AIUsageModule::Platform aiPlatform;
    aiPlatform.notifications = &fixture.aiNotifications;
    aiPlatform.automaticStart = false;
    fixture.modules.ai = std::make_shared<AIUsageModule>(fixture.folder / "AI", std::move(aiPlatform));

    // 5. The cleaning with the fixture folder as its home and the production mover on the home's own Trash; the
    // script never starts a scan or a move.
    fixture.mover = std::make_unique<ZazovoruVoda::FreedesktopTrashFileOperator>(fixtureHomeTrash(fixture.folder));
    fixture.cleaningWork = ModelWork::newExecutor();
    fixture.cleaningProjections = ModelWork::newExecutor();
    SpaceCleaningServices cleaning;
    // These three are raw pointers into the fixture, so its members have to outlast the cleaning
    // module.
    cleaning.mover = fixture.mover.get();
    cleaning.workExecutor = fixture.cleaningWork.get();
    cleaning.projectionExecutor = fixture.cleaningProjections.get();
    cleaning.environment = ZazovoruVoda::SpaceCleaningEnvironment{};
    // Both readings are empty, so the applications and tools running on this machine have no
    // influence on the checks.
    cleaning.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    cleaning.toolActivity = [] { return SpaceCleaningToolReading{}; };
    fixture.modules.cleaning =
        std::make_shared<SpaceCleaningModule>(fixture.folder / "Cleaning", fixture.folder, std::move(cleaning));

    // The other modules the workbench model holds: the device (never sampling), the context (weather from a
    // fixture source), the service usage and balances (services off), the private space (locked).
    DeviceStatusModule::Platform device;
    device.notifications = &fixture.deviceNotifications;
    fixture.modules.device = std::make_shared<DeviceStatusModule>(fixture.folder / "Device", device);
    fixture.weather =
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current);
    fixture.modules.context = std::make_shared<WorkbenchContextModule>(
        std::make_shared<WorkbenchContextModel>(fixture.folder / "Context", fixture.weather));
    fixture.usageSources.mount(fixture.folder, fixture.modules);
    fixture.modules.usagePresentation = std::make_shared<ProviderUsagePresentationModule>();
    VaultModel::Environment vault;
    vault.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(fixture.vaultClipboard));
    fixture.modules.vault = std::make_shared<VaultModule>(fixture.folder / "Vault", nullptr,
                                                          vaultEnvironmentOnThisMachine(std::move(vault)));

    // 6. The workbench model over the launcher, services off, no window.
    fixture.owner = std::make_shared<DarireriWorkbenchOwner>(launcher);
    WorkbenchAppModelEnvironment environment;
    // The home and the configuration both lie inside the fixture folder, so the model is not
    // pointed at the user's own.
    environment.homeDirectory = fixture.folder;
    environment.configHome = fixture.folder / "config";
    // Built last, since the registrations are made from the modules and these have to be filled in
    // by then. The model holds the owner as a raw pointer.
    fixture.model = std::make_unique<WorkbenchAppModel>(
        fixture.owner.get(), workbenchRegistrations(fixture.modules, &launcher), false, std::move(environment));
}

// Also receives a fixture whose build stopped halfway, so the parts it calls into are tested for
// null first; resetting an empty pointer does nothing.
void moduleNavigationTearDown(ModuleNavigationFixture &fixture)
{
    if (fixture.model) {
        // Presentations are invalidated while the model they belong to still exists, ahead of its
        // shutdown.
        fixture.model->modals().invalidateAll();
        fixture.model->shutdown();
    }
    // The model goes before the owner because it was given only a raw pointer to it.
    fixture.model.reset();
    fixture.owner.reset();
    // The calendar and the device are shut down explicitly while the modules still hold them,
    // after the workbench model that used them is gone.
    if (fixture.modules.calendar)
        fixture.modules.calendar->model().shutdown();
    if (fixture.modules.device)
        fixture.modules.device->shutdown();
    // The modules end before the workers and the mover they use.
    fixture.modules = WorkbenchModules{};
    fixture.usageSources.reset();
    fixture.cleaningWork.reset();
    fixture.cleaningProjections.reset();
    fixture.mover.reset();
    if (fixture.launcher)
        NativeCheckDrivers::tearDown(*fixture.launcher);
    fixture.launcher.reset();
    // With an error code the removal does not throw, and a folder that cannot be deleted changes
    // no count. It comes after the launcher's end, because the launcher works inside this folder.
    std::error_code ignored;
    std::filesystem::remove_all(fixture.folder, ignored);
}

/// What checks 15 to 18 call the AI usage page they left: the destination's case name, the provider qualified by
/// module and type.
QString moduleNavigationDestinationText(const AIUsageDestination &destination)
{
    switch (destination.kind) {
    case AIUsageDestination::Kind::provider:
        // The std::string copy gives fromUtf8 null-terminated text and lives until the whole
        // expression has been evaluated.
        return QStringLiteral("provider(ZazovoruVoda.AIProvider.") +
               QString::fromUtf8(std::string(ZazovoruVoda::rawValue(destination.provider)).c_str()) +
               QStringLiteral(")");
    case AIUsageDestination::Kind::overview:
        return QStringLiteral("overview");
    case AIUsageDestination::Kind::sources:
        return QStringLiteral("sources");
    case AIUsageDestination::Kind::history:
        return QStringLiteral("history");
    case AIUsageDestination::Kind::prices:
        return QStringLiteral("prices");
    }
    // A kind that no case names gives an empty text. For a named one such as sources, the check
    // reads "usage root entry clears sources and service details".
    return {};
}

/// The script of the suite, in order, over a built fixture.
void moduleNavigationScript(ModuleNavigationFixture &fixture, const WorkbenchModuleNavigationChecks::Options &options,
                            CheckCounts &counts)
{
    // The models are dereferenced without tests from here on, so the script may run only after a
    // build that finished.
    WorkbenchAppModel &model = *fixture.model;
    const WorkbenchModules &modules = fixture.modules;
    SpaceCleaningModel &cleaning = modules.cleaning->model();
    CalendarModel &calendar = modules.calendar->model();
    WorkbenchContextModel &context = modules.context->model();
    AIUsageModel &ai = modules.ai->model();
    VaultModel &vault = modules.vault->model();
    ProviderUsagePresentation &usage = modules.usagePresentation->presentation();
    // Runs between an action and its check. In the steps where navigation should be refused it
    // runs after the draft or dialog is set up and before leaving is tried, so a caller can
    // disturb exactly what is about to be judged.
    const auto after = [&](Step step) {
        if (options.afterStep)
            options.afterStep(step, model, modules);
    };

    // 1.
    model.openDeviceDetail(DeviceCardID::processes, false);
    model.selectPrimaryRoute(WorkbenchRoute::cleaning);
    // `r` is reused through the whole script for the answer of the latest selectPrimaryRoute()
    // that is judged: true when the selection was carried out, false when it was refused.
    bool r = model.selectPrimaryRoute(WorkbenchRoute::device);
    after(Step::deviceReturn);
    counts.record(r && !model.deviceDetail(),
                  QStringLiteral("device → processes → cleaning → device returns to the device overview"));
    // 2.
    model.openDestination(*WorkbenchMiniCardID::cpu.destination());
    after(Step::miniCPU);
    counts.record(model.route() == WorkbenchRoute::device && model.deviceDetail() == DeviceCardID::cpu &&
                      model.readingReturnTitle() == QStringLiteral("返回设备状态"),
                  QStringLiteral("the Mini CPU card opens CPU usage detail with Device as its parent"));
    // 3.
    model.openDestination(*WorkbenchMiniCardID::capacity.destination());
    counts.record(model.route() == WorkbenchRoute::device && !model.deviceDetail(),
                  QStringLiteral("the combined Mini capacity card opens the Device overview"));
    // 4.
    model.openDeviceDetail(DeviceCardID::thermal, true);
    counts.record(model.route() == WorkbenchRoute::device && model.deviceDetail() == DeviceCardID::thermal &&
                      model.readingReturnTitle() == QStringLiteral("返回设备状态"),
                  QStringLiteral("Mini hardware deep links retain their detail and logical parent"));
    // 5.
    r = model.selectPrimaryRoute(WorkbenchRoute::device);
    counts.record(r && !model.deviceDetail(),
                  QStringLiteral("selecting the current device module also closes its detail"));

    // 6 and 7. Results with a detail open, a search and a tab; the detail's item need not exist.
    cleaning.testing().setScreen(CleaningScreen::results);
    cleaning.testing().setDetailID(ZazovoruVoda::Uuid::random());
    cleaning.results().setSearchText("fixture");
    cleaning.results().selectTab(CleaningResultTab::reviewable);
    // Set a second time so that a detail is open when navigation starts, whatever the search and
    // the tab change did to the first one.
    cleaning.testing().setDetailID(ZazovoruVoda::Uuid::random());
    model.navigate(WorkbenchRoute::cleaning);
    model.selectPrimaryRoute(WorkbenchRoute::network);
    r = model.selectPrimaryRoute(WorkbenchRoute::cleaning);
    after(Step::cleaningReturn);
    counts.record(r && cleaning.screen() == CleaningScreen::start && !cleaning.results().detailID(),
                  QStringLiteral("cleaning results return to the cleaning start page through primary navigation"));
    // The same return is judged twice: the check above covers what must be reset, this one what
    // must be kept.
    counts.record(cleaning.results().searchText() == "fixture" &&
                      cleaning.results().resultTab() == CleaningResultTab::reviewable,
                  QStringLiteral("returning to the cleaning root preserves its search and result filter"));
    // 8.
    cleaning.testing().setScreen(CleaningScreen::history);
    r = model.selectPrimaryRoute(WorkbenchRoute::cleaning);
    counts.record(r && cleaning.screen() == CleaningScreen::start,
                  QStringLiteral("selecting cleaning again leaves its history page"));

    // 9 and 10.
    calendar.openSources(true);
    calendar.setShowReminderList(true);
    calendar.setSearch("preserve");
    // Read from the model instead of being fixed, so the comparison holds on whatever day the
    // checks run.
    const ZazovoruVoda::Date rememberedDay = calendar.selectedDay();
    model.navigate(WorkbenchRoute::calendar);
    model.selectPrimaryRoute(WorkbenchRoute::network);
    r = model.selectPrimaryRoute(WorkbenchRoute::calendar);
    after(Step::calendarReturn);
    counts.record(r && !calendar.showSources() && !calendar.showReminderList() && !calendar.sourcesReturnToPrivacy(),
                  QStringLiteral("calendar entry closes sources and reminder-list subpages"));
    counts.record(calendar.selectedDay() == rememberedDay && calendar.search() == "preserve",
                  QStringLiteral("calendar root entry preserves the chosen date and search"));

    // 11 to 14: the Mini header's date and weather.
    model.openFromTopEntry(WorkbenchMiniHeaderDestination::home);
    after(Step::miniDate);
    counts.record(model.route() == WorkbenchRoute::overview && !context.showWeather() && !context.showClock(),
                  QStringLiteral("the Mini date opens Home without presenting settings"));
    // Opens a subpage first, so that the weather entry has something to close on its way to the
    // calendar root.
    calendar.setShowSources(true);
    model.openFromTopEntry(WorkbenchMiniHeaderDestination::calendarCitySettings);
    counts.record(model.route() == WorkbenchRoute::calendar && !calendar.showSources() && context.showWeather(),
                  QStringLiteral("the Mini weather opens the calendar root and requests the city picker"));
    // The city picker from the check before is still open. The request for Home must change
    // neither the route nor the picker.
    model.openFromTopEntry(WorkbenchMiniHeaderDestination::home);
    counts.record(model.route() == WorkbenchRoute::calendar && context.showWeather(),
                  QStringLiteral("another Mini action preserves a city picker that is already open"));
    // Needed for the rest of the script as well: the check above shows that an open picker holds
    // the workbench on its page.
    context.dismissDialogs();
    counts.record(model.route() == WorkbenchRoute::calendar && !context.showWeather(),
                  QStringLiteral("closing city settings leaves the workbench on the calendar"));

    // 15 to 18: every page of AI usage, with a service and a balance chosen on the usage page.
    for (const AIUsageDestination &destination :
         {AIUsageDestination::providerPage(AIProvider::codex), AIUsageDestination::sources(),
          AIUsageDestination::history(), AIUsageDestination::prices()}) {
        // Each of the four passes enters AI usage again, because the pass before it ended with a
        // selection of its own. The overview is not in the list, since it is the page the others
        // are expected to return to.
        model.navigate(WorkbenchRoute::ai);
        ai.navigation().navigate(destination);
        // Random identities are enough: the check asks only whether a selection is left, not
        // whether its source or API exists.
        usage.setSelectedSourceID(ZazovoruVoda::Uuid::random());
        usage.setSelectedAPIID(ZazovoruVoda::Uuid::random());
        model.selectPrimaryRoute(WorkbenchRoute::network);
        r = model.selectPrimaryRoute(WorkbenchRoute::ai);
        after(Step::aiReturn);
        counts.record(r && ai.navigation().destination() == AIUsageDestination::overview() &&
                          !usage.selectedSourceID() && !usage.selectedAPIID(),
                      QStringLiteral("usage root entry clears ") + moduleNavigationDestinationText(destination) +
                          QStringLiteral(" and service details"));
    }

    // 19.
    model.navigate(WorkbenchRoute::settings);
    model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::privacy);
    // Asks for the protection page as if from settings, while nothing in the script unlocks the
    // private space. Both the page and its origin must be gone after entry.
    vault.protectionModel().openProtectionSettings(true);
    r = model.selectPrimaryRoute(WorkbenchRoute::vault);
    after(Step::vaultEntry);
    counts.record(r && !vault.sessionModel().isUnlocked() && !vault.protectionModel().showingProtection() &&
                      !vault.protectionModel().protectionFromSettings(),
                  QStringLiteral("private-space entry while locked never shows protection details"));
    // 20.
    model.navigate(WorkbenchRoute::settings);
    model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::darireri);
    // Tab and section are both moved off the values the check expects, so a reset that forgets one
    // of them is noticed: section 2 has to become 0 along with the tab.
    model.setDarireriSection(2);
    r = model.selectPrimaryRoute(WorkbenchRoute::settings);
    counts.record(r && model.settingsTab() == ZazovoruVoda::WorkbenchSettingsTab::general &&
                      model.darireriSection() == 0,
                  QStringLiteral("settings button consistently opens general settings"));

    // 21. A dialog of the page shown; its content is never shown, since no window exists.
    model.navigate(WorkbenchRoute::device);
    model.setDeviceDetail(DeviceCardID::processes);
    // Kept apart from the presentation, which is moved into the coordinator; this copy is what
    // dismisses the dialog after the check.
    const QUuid dialog = QUuid::createUuid();
    {
        WorkbenchModalCoordinator::Presentation presentation;
        presentation.id = dialog;
        presentation.width = 400;
        presentation.content = new QLabel(QStringLiteral("Fixture"));
        // A dismissal request does nothing here and the dialog reports itself as still presented,
        // so the script itself ends it by identity further down.
        presentation.requestDismiss = [] {};
        presentation.invalidate = [] {};
        presentation.isStillPresented = [] { return true; };
        model.modals().present(std::move(presentation));
    }
    after(Step::dialogBlock);
    {
        // Check 5 showed that reselecting the device closes its detail, so the processes detail
        // still being open proves that the reset did not take place. Once one part fails, the
        // later selection is not tried.
        bool blocked =
            !model.selectPrimaryRoute(WorkbenchRoute::device) && model.deviceDetail() == DeviceCardID::processes;
        blocked = blocked && !model.selectPrimaryRoute(WorkbenchRoute::cleaning);
        blocked = blocked && model.route() == WorkbenchRoute::device;
        counts.record(blocked,
                      QStringLiteral("an active dialog blocks both current-module reset and cross-module navigation"));
    }
    // Without this the dialog would go on refusing the navigation of the checks below.
    model.modals().dismiss(dialog);

    // 22. Unsaved prices.
    model.navigate(WorkbenchRoute::ai);
    ai.navigation().navigate(AIUsageDestination::prices());
    {
        // Starts from the current draft and changes a single field, so the edited input is the
        // only difference that can count as unsaved.
        ZazovoruVoda::AIPriceEditingDraft draft = ai.prices().priceDraft();
        draft.input = "12345";
        ai.prices().editPrice(draft);
    }
    after(Step::priceDraft);
    r = model.selectPrimaryRoute(WorkbenchRoute::network);
    // A refusal alone is not enough: the route, the edited price and a message for the user all
    // have to be there.
    counts.record(!r && model.route() == WorkbenchRoute::ai && ai.prices().hasUnsavedPriceChanges() && model.message(),
                  QStringLiteral("unsaved inline prices cannot be hidden by primary navigation"));
    // Cleared so that the message check 23 looks for must come from its own refusal and cannot be
    // left over from this one.
    model.setMessage(std::nullopt);
    // Gives up the edited price; while it is unsaved, the selection of cleaning that follows would
    // be refused too.
    ai.prices().confirmPriceDiscard();

    // 23. An unapplied scan scope.
    model.selectPrimaryRoute(WorkbenchRoute::cleaning);
    cleaning.scan().openScopeEditor(true);
    after(Step::scopeDraft);
    r = model.selectPrimaryRoute(WorkbenchRoute::network);
    counts.record(!r && model.route() == WorkbenchRoute::cleaning && cleaning.screen() == CleaningScreen::scope &&
                      model.message(),
                  QStringLiteral("an unapplied scan-scope draft remains visible and protected"));
    model.setMessage(std::nullopt);
    // Drops the scope draft for the same reason, so that the remaining checks meet only the block
    // they set up themselves.
    cleaning.scan().cancelScopeEditor();

    // 24. A new reminder whose dialog is not mounted: no window exists.
    model.navigate(WorkbenchRoute::calendar);
    calendar.beginNewEntry(std::nullopt);
    after(Step::reminderEditor);
    r = model.selectPrimaryRoute(WorkbenchRoute::device);
    // Reads the editor from the calendar model, since the refusal must rest on the model's state
    // and not on a mounted dialog. Unlike checks 22 and 23, this one and the next two do not ask
    // for a message.
    counts.record(!r && model.route() == WorkbenchRoute::calendar && calendar.editor().has_value(),
                  QStringLiteral("a new reminder editor blocks navigation before its modal is mounted"));
    calendar.dismissEditor();

    // 25. The usage configuration flow before its dialog is mounted.
    model.navigate(WorkbenchRoute::ai);
    // Only the flag is set, which stands for the moment between asking for the flow and its dialog
    // appearing.
    usage.setShowingConfiguration(true);
    after(Step::usageConfiguration);
    r = model.selectPrimaryRoute(WorkbenchRoute::network);
    counts.record(!r && model.route() == WorkbenchRoute::ai,
                  QStringLiteral("usage configuration blocks navigation before its modal is mounted"));
    usage.setShowingConfiguration(false);

    // 26.
    model.navigate(WorkbenchRoute::vault);
    // Sets the sheet directly on the session model, with the private space still locked; the check
    // then wants the sheet kept as well as the route.
    vault.sessionModel().setSheet(VaultSheet::setup);
    after(Step::vaultSheet);
    r = model.selectPrimaryRoute(WorkbenchRoute::device);
    counts.record(!r && model.route() == WorkbenchRoute::vault && vault.sessionModel().sheet().has_value(),
                  QStringLiteral("private-space editors are not dismissed by primary navigation"));
    vault.sessionModel().setSheet(std::nullopt);

    // 27.
    model.selectPrimaryRoute(WorkbenchRoute::overview);
    // Judged once, at the very end, after the device page has been opened several times, so a
    // window or sampling started along the way and still active shows up here.
    counts.record(!model.windowVisible() && !modules.device->model().isSampling(),
                  QStringLiteral("navigation checks never open a window or start device sampling"));
}

} // namespace

void WorkbenchModuleNavigationChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith(Options{});
}

CheckCounts WorkbenchModuleNavigationChecks::runWith(const Options &options)
{
    CheckCounts counts;
    ModuleNavigationFixture fixture;
    const std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    // A fresh identifier for each run keeps runs that overlap out of each other's folders, which
    // matters because the teardown deletes the whole folder.
    fixture.folder =
        temporary / ("quorvel-module-navigation-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    std::error_code error;
    std::filesystem::create_directories(fixture.folder, error);
    // Nothing has been built yet, so this way out needs no teardown, unlike the one after a failed
    // build.
    if (error) {
        counts.record(false,
                      QStringLiteral("module navigation fixture setup: ") + QString::fromStdString(error.message()));
        return counts;
    }
    // Covers the caller's seed and the build. Either may throw with the folder already made, and
    // the build with some members filled, so the handler runs the teardown before it returns the
    // failed check.
    try {
        // Runs on the still empty folder before any model exists, so files placed there are in
        // position when the models are built.
        if (options.seed)
            options.seed(fixture.folder);
        moduleNavigationBuild(fixture);
    } catch (const std::exception &failure) {
        counts.record(false, QStringLiteral("module navigation fixture setup: ") + QString::fromUtf8(failure.what()));
        moduleNavigationTearDown(fixture);
        return counts;
    }
    moduleNavigationScript(fixture, options, counts);
    moduleNavigationTearDown(fixture);
    return counts;
}

} // namespace QuorvelDarireri
