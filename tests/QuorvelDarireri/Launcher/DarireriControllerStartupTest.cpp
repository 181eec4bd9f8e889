/*
 * Starts a launcher controller against a fixture of fakes and checks what the start leaves behind:
 * configuration, notices, hot keys, windows, search entries and event filters. Most tests prepare
 * the fixture, make the controller from it, call applicationDidFinishLaunching() and then read the
 * controller and the fakes. Files, arguments, bundle flags and refused keys are put in place
 * before the controller is made. Table tests build a new fixture for each row, so that no row
 * inherits another's state. The Qt application, its event filters and its message handler are
 * shared by the whole process and have to be put back.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fixtures/FakeAppUpdates.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Platform/SearchableIndex.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerStartupTestCases {

namespace {

// Built through the configuration's own toJson, so it remains a valid document when fields are
// added. It sets no bindings, and the first test relies on that: a start that seeded keys over an
// existing file would show up as extra keys.
const std::string kValidDocument = [] {
    DarireriConfiguration configuration;
    configuration.settings.glassOpacity = 0.6;
    return configuration.toJson().dump();
}();

} // namespace

TEST(DarireriControllerStartup, ConfigurationFileCases)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> existingBytes;
        bool expectProblem;
        std::set<std::string> expectedKeys;
        double expectedOpacity;
    };
    const Case cases[] = {
        {"no file: the installed applications are bound and the document is written",
         std::nullopt,
         false,
         {"S", "F", "N"},
         DarireriConfiguration().settings.glassOpacity},
        {"damaged JSON: the problem is kept and the file left alone",
         std::string("{\"bindings\": [1,"),
         true,
         {},
         DarireriConfiguration().settings.glassOpacity},
        {"a document of another kind: the problem is kept and the file left alone",
         std::string("not a configuration"),
         true,
         {},
         DarireriConfiguration().settings.glassOpacity},
        {"a valid document is taken as it is", kValidDocument, false, {}, 0.6},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        // These three would be bound to S, F and N if the start took the file for absent. The
        // empty key sets expected in the other rows therefore show that nothing was seeded over a
        // damaged or valid document.
        fixture.installApplication("firefox");
        fixture.installApplication("org.gnome.Nautilus");
        fixture.installApplication("org.gnome.gnote", "more-applications");
        if (testCase.existingBytes)
            fixture.folder.write("data/configuration.json", *testCase.existingBytes);
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();

        EXPECT_EQ(controller->state().storageProblem().has_value(), testCase.expectProblem);
        if (controller->state().storageProblem()) {
            // rfind with position 0 can match only at the very start, so a result of 0 means that
            // the text begins with this sentence. Any detail that follows it is left open.
            EXPECT_EQ(controller->state().storageProblem()->rfind("配置读取失败，原文件已保留。", 0), 0u);
        }
        std::set<std::string> keys;
        for (const auto &[key, binding] : controller->configuration().bindings)
            keys.insert(key);
        EXPECT_EQ(keys, testCase.expectedKeys);
        EXPECT_EQ(controller->configuration().settings.glassOpacity, testCase.expectedOpacity);

        ASSERT_TRUE(std::filesystem::exists(fixture.configurationFile()));
        if (testCase.existingBytes) {
            // The bytes are compared raw, so writing even a valid document back in another layout
            // would fail here.
            EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.configurationFile()), *testCase.existingBytes);
        } else {
            // A second store reads the file afresh, which shows that the seeded configuration
            // reached the disk and isn't just held in the controller's memory.
            const auto stored = ConfigurationStore(fixture.configurationFile()).load();
            ASSERT_TRUE(stored);
            EXPECT_EQ(*stored, controller->configuration());
        }
    }
}

// The island and the desktop cards are made at start and draw from the palette before the panel was ever built:
// the saved look is in force once the configuration is read, whether the program was started by hand or by an
// update that finished (no switch) or failed.
TEST(DarireriControllerStartup, SavedLookIsInForceBeforeThePanelIsBuilt)
{
    struct Case
    {
        const char *name;
        DarireriAppearance saved;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"indigo tide, a plain start", DarireriAppearance::indigoTide, {"/usr/bin/quorvel"}},
        {"indigo tide, started by a finished update", DarireriAppearance::indigoTide, {"/usr/bin/quorvel"}},
        {"mist jade after a failed update", DarireriAppearance::mistJade, {"/usr/bin/quorvel", "--update-failed"}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The palette is read through static functions, so its look is not tied to one controller.
        // The guard is taken before anything in the row can change it.
        QuorvelDarireriTests::ScopedPalette palette;
        DarireriLaunchFixture fixture;
        fixture.arguments = testCase.arguments;
        DarireriConfiguration configuration;
        configuration.settings.workbenchAppearance = testCase.saved;
        configuration.settings.glassOpacity = 0.8;
        fixture.folder.write("data/configuration.json", configuration.toJson().dump());
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();

        EXPECT_EQ(Palette::appearance(), testCase.saved);
        // A look for which prefersLight has no answer counts as not light.
        EXPECT_EQ(Palette::light(), ZazovoruVoda::prefersLight(testCase.saved).value_or(false));
        EXPECT_DOUBLE_EQ(Palette::opacity(), 0.8);
        // The top-edge entry is made at every start.
        EXPECT_NE(controller->siblings().topEntry(), nullptr);
    }
}

namespace {

// Keeps the requests for the test to read and completes each one at once with std::nullopt, so a
// sender that waits for its completion gets it without an event loop having to run.
class RecordingNotificationCenter final : public UserNotificationCenter
{
public:
    std::vector<UserNotificationRequest> added;

    void add(const UserNotificationRequest &request, Completion completion) override
    {
        added.push_back(request);
        completion(std::nullopt);
    }
    void removeDelivered(const QStringList &) override {}
};

} // namespace

TEST(DarireriControllerStartup, DamagedSettingsAreToldOnceAndKeptAsTheyAre)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> bytes;
        bool told;
    };
    const Case cases[] = {
        {"no settings document", std::nullopt, false},
        {"readable settings", std::string(R"({"Quorvel.applicationIcon":"desk"})"), false},
        {"damaged JSON", std::string("{\"Quorvel.applicationIcon\": "), true},
        {"not an object", std::string("[1, 2]"), true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        RecordingNotificationCenter center;
        fixture.userNotifications = &center;
        // The file is written first and the defaults are then built from it, replacing those of
        // the fixture before the controller is made. A row without bytes keeps the fixture's own
        // defaults.
        if (testCase.bytes)
            fixture.defaults = UserDefaults(fixture.folder.write("user-defaults.json", *testCase.bytes));
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        // Whatever the start stores in memory meanwhile, the notice comes once.
        fixture.defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk"));
        fixture.defaults.setValue("QuorvelWorkbenchCloseNoticeShown", PropertyListValue::boolean(true));
        std::vector<UserNotificationRequest> told;
        // The start may post notifications of other kinds, so only requests with the identifier of
        // the damaged settings notice are counted.
        for (const UserNotificationRequest &request : center.added)
            if (request.identifier == DarireriController::damagedSettingsNotificationIdentifier)
                told.push_back(request);
        ASSERT_EQ(told.size(), testCase.told ? 1u : 0u);
        if (testCase.told) {
            EXPECT_TRUE(told.front().body.startsWith(
                QStringLiteral("设置文件“user-defaults.json”无法读取，原文件已保留；本次运行中更改的设置不会写入。")))
                << told.front().body.toStdString();
            // Two values were set after the start and before this read. Equal bytes show that such
            // changes stay in memory and are not written over a file that could not be read.
            EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.folder / "user-defaults.json"), *testCase.bytes);
            // Taking the notice uses it up. The start has already done so, and the values set
            // since then must not have raised it again.
            EXPECT_FALSE(fixture.defaults.takeLoadNotice()) << "told a second time";
        }
    }
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture, so the lines are collected
// in a variable outside the test, which clears it for each round.
QStringList g_startupWarnings;

// Other message types are dropped while this handler is installed, because it does not pass them
// on to the previous one.
void recordStartupWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_startupWarnings << message;
}

} // namespace

// A settings file whose values of another type are replaced (the file kept aside, or not) is written to stderr as
// each sentence comes, once, whether it came before the start was told or after.
TEST(DarireriControllerStartup, ReplacedSettingsAreWrittenToStderrEachSentenceOnce)
{
    for (const bool beforeTheStart : {true, false}) {
        SCOPED_TRACE(beforeTheStart ? "replaced before the start" : "replaced after it");
        DarireriLaunchFixture fixture;
        // Both stored values clash with what is set later: the icon is a number and becomes a
        // string, b is a string and becomes an integer. That makes two replacements in each round,
        // yet one sentence is expected.
        fixture.defaults =
            UserDefaults(fixture.folder.write("user-defaults.json", R"({"Quorvel.applicationIcon": 5, "b": "x"})"));
        g_startupWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordStartupWarning);
        // In this round the first replacement happens before a controller exists, so its sentence
        // has to wait for the start. In the other round the start finds nothing to tell, and the
        // sentence must come from the later change.
        if (beforeTheStart)
            fixture.defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk"));
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        fixture.defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk"));
        fixture.defaults.setValue("b", PropertyListValue::integer(1));
        // The previous handler goes back before the assertions, because a failing ASSERT_EQ
        // returns from the test and would leave the recorder installed for the tests that follow.
        qInstallMessageHandler(previous);
        QStringList told;
        for (const QString &line : g_startupWarnings)
            if (line.contains(QStringLiteral("设置文件中有类型不符的值")))
                told << line;
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told.front().startsWith(
            QStringLiteral("quorvel: 设置文件中有类型不符的值，已换成默认值；原文件已保留为“user-defaults.preserved-")))
            << told.front().toStdString();
    }
}

TEST(DarireriControllerStartup, FirstRunTakesTheFirstInstalledCounterpartWithAnEmptyAlias)
{
    DarireriLaunchFixture fixture;
    // firefox-esr and firefox are both installed and both could serve S. The test expects S to
    // hold the location returned here, so the second one must not replace it.
    const std::string esr = fixture.installApplication("firefox-esr");
    fixture.installApplication("firefox");
    const std::string builder = fixture.installApplication("org.gnome.Builder");
    // A later folder's entry of the same id is hidden by the earlier one.
    fixture.installApplication("org.gnome.Builder", "later");
    auto controller = fixture.make();
    // Called directly, without the rest of the start, so the result shows the seeding alone and no
    // file or hot key is involved in the comparison.
    const DarireriConfiguration seeded = controller->startupActions().makeInitialConfiguration();

    ASSERT_EQ(seeded.bindings.size(), 2u);
    EXPECT_EQ(seeded.bindings.at("S").target.location, esr);
    EXPECT_EQ(seeded.bindings.at("S").target.kind, TargetKind::app);
    EXPECT_EQ(seeded.bindings.at("S").alias, "");
    EXPECT_EQ(seeded.bindings.at("X").target.location, builder);
    // A default configuration that is given the seeded bindings must equal the seeded one as a
    // whole. This catches a first run that changes any setting besides the bindings.
    DarireriConfiguration expected;
    expected.bindings = seeded.bindings;
    EXPECT_EQ(seeded, expected);
    // The table has 14 entries, while the seeded configuration above has 2 bindings. An entry with
    // no installed counterpart gives no binding at all, not one with an empty target.
    EXPECT_EQ(LauncherStartupActions::firstRunBindings().size(), 14u);
}

TEST(DarireriControllerStartup, FailedIdentityMigrationShowsOnlyTheAlertAndQuits)
{
    DarireriLaunchFixture fixture;
    fixture.arguments = {"/usr/bin/quorvel"};
    auto environment = fixture.environment();
    // The migration step is replaced by one that throws, which brings about the failure without
    // any old data on disk.
    environment.migrate = [](const std::filesystem::path &) -> LegacyIdentityMigration::Outcome {
        throw LegacyIdentityMigration::Failure::changedSource();
    };
    DarireriController controller(environment, std::nullopt);
    std::vector<DarireriAlert> alerts;
    // The alert is answered in place, so the start does not wait for a dialog. The answer is the
    // first button, and the check on the buttons below shows that there is no other.
    controller.testing().setPresentStartupAlert([&alerts](const DarireriAlert &alert) {
        alerts.push_back(alert);
        return DarireriAlert::firstButton;
    });
    // The failure is known before the start is called: the exception from migrate must not leave
    // the constructor but be kept for the start to report.
    ASSERT_TRUE(controller.identityMigrationFailure());

    controller.startupActions().applicationDidFinishLaunching();

    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("旧版资料尚未迁移"));
    EXPECT_EQ(alerts[0].informativeText,
              QString::fromStdString(LegacyIdentityMigration::Failure::changedSource().message()) +
                  QStringLiteral("\n旧版资料保持原样，本次不会建立空白资料。"));
    EXPECT_EQ(alerts[0].buttons, QStringList{QStringLiteral("退出")});
    EXPECT_TRUE(alerts[0].critical);
    // The permit answered the termination at once: no workbench was asked, nothing was read or made.
    EXPECT_TRUE(controller.quitActions().isTerminated());
    EXPECT_EQ(fixture.exits, 1);
    EXPECT_EQ(fixture.workbenchFactoryCalls, 0);
    // This backs the alert's promise that no blank data is created. A fresh document written now
    // could be mistaken for migrated data on the next run, so the start has to stop before it
    // saves, registers hot keys or builds a view.
    EXPECT_FALSE(std::filesystem::exists(controller.store().url()));
    EXPECT_TRUE(fixture.hotKeys.registerCalls.empty());
    EXPECT_EQ(controller.menuActions().statusMenu(), nullptr);
    EXPECT_EQ(controller.views().panel, nullptr);
    // Once the termination has been answered, no permit may be left over for a later one.
    EXPECT_FALSE(controller.quitActions().confirmedTerminationPermit());
}

TEST(DarireriControllerStartup, HotKeyRegistrationProblems)
{
    const BindingHotKey launcher = DarireriSettings::defaultDarireriHotKey;
    // The three combinations below the launcher's share their modifiers and differ in the key code
    // alone, so refusing one of them must not affect another.
    const BindingHotKey keyA{0, true, true, false, false};
    const BindingHotKey keyB{11, true, true, false, false};
    const BindingHotKey workbench{13, true, true, false, false};
    struct Case
    {
        const char *name;
        std::vector<BindingHotKey> refused;
        std::optional<std::string> hotKeyProblem;
        std::optional<std::string> bindingProblem;
        // What the registry must still hold after the start, which is the row's full set of four
        // without the refused ones.
        std::set<BindingHotKey> live;
    };
    // The launcher's failure is reported through hotKeyProblem, while binding keys and the
    // workbench key share one sentence in bindingHotKeyProblem. In the last row A and the
    // workbench are refused, so both are named there with their status, hotKeyProblem stays empty,
    // and the launcher and B remain live.
    const Case cases[] = {
        {"everything free", {}, std::nullopt, std::nullopt, {launcher, keyA, keyB, workbench}},
        {"the launcher hot key is held elsewhere",
         {launcher},
         "快捷键注册失败（-9878）。可在工作台的设置中重新选择。",
         std::nullopt,
         {keyA, keyB, workbench}},
        {"a key and the workbench are held elsewhere: the others stay",
         {keyA, workbench},
         std::nullopt,
         "以下快捷键不可用：A 键（-9878）、工作台（-9878）。其他可用快捷键已保留，请在设置中重新选择。",
         {launcher, keyB}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        for (const BindingHotKey &combination : testCase.refused)
            fixture.hotKeys.refused[combination] = HotKeyStatus::eventHotKeyExistsErr;
        DarireriConfiguration configuration;
        configuration.settings.darireriHotKey = launcher;
        configuration.settings.workbenchHotKey = workbench;
        LaunchTarget website;
        website.kind = TargetKind::web;
        website.name = "Example";
        website.location = "https://example.com";
        configuration.bindings["A"] = KeyBinding(website, "");
        configuration.bindings["B"] = KeyBinding(website, "");
        configuration.bindingHotKeys["A"] = keyA;
        configuration.bindingHotKeys["B"] = keyB;
        // Saved through the store before the controller is made, so the start reads the hot keys
        // from the document and does not seed a first-run configuration.
        ConfigurationStore(fixture.configurationFile()).save(configuration);

        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        EXPECT_TRUE(controller->state().hotKeysStarted());
        EXPECT_EQ(controller->state().hotKeyProblem(), testCase.hotKeyProblem);
        EXPECT_EQ(controller->state().bindingHotKeyProblem(), testCase.bindingProblem);
        EXPECT_EQ(fixture.hotKeys.liveCombinations(), testCase.live);
        controller->quitActions().applicationWillTerminate();
        // Termination has to release whatever was registered, also when the start got only some of
        // its keys. A combination left in the registry would stay taken from the rest of the
        // desktop.
        EXPECT_TRUE(fixture.hotKeys.live.empty());
    }
}

TEST(DarireriControllerStartup, InterfaceReviewRegistersNoHotKeyAndIndexesNothing)
{
    DarireriLaunchFixture fixture;
    // This flag in the bundle's info turns the run into an interface review. Hot keys and the
    // search index are shared with the user's desktop, which is why such a run has to leave both
    // alone.
    fixture.bundle.info = Json::object({{"QuorvelUIReview", true}});
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    EXPECT_FALSE(controller->state().hotKeysStarted());
    EXPECT_TRUE(fixture.hotKeys.registerCalls.empty());
    EXPECT_TRUE(fixture.searchIndex.indexed.empty());
    // The workbench model exists even though nothing is shown.
    EXPECT_EQ(fixture.workbenchFactoryCalls, 1);
}

TEST(DarireriControllerStartup, StartupPresentationCases)
{
    struct Case
    {
        const char *argument;
        bool panelVisible;
        std::size_t workbenchShows;
    };
    // The background row still expects a panel and a workbench to exist, and merely neither to be
    // shown. The last row covers an argument that the program does not know: it is not an error
    // but leads to the workbench being shown once.
    const Case cases[] = {
        {"--background", false, 0}, {"--launcher", true, 0}, {"--material-preview", true, 0}, {"--whatever", false, 1}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.argument);
        DarireriLaunchFixture fixture;
        fixture.arguments = {"/usr/bin/quorvel", testCase.argument};
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        ASSERT_NE(fixture.workbench, nullptr);
        EXPECT_EQ(fixture.workbenchFactoryCalls, 1);
        ASSERT_TRUE(controller->views().panel);
        EXPECT_EQ(controller->views().panel->isVisible(), testCase.panelVisible);
        EXPECT_EQ(fixture.workbench->shows.size(), testCase.workbenchShows);
        controller->quitActions().applicationWillTerminate();
    }
}

TEST(DarireriControllerStartup, EnsureWorkbenchControllerReusesTheFirstAndRefusesWhileQuitting)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    int ownFactoryCalls = 0;
    // Counts its calls apart from the fixture's factory, so the test can tell which of the two
    // made the workbench.
    const WorkbenchFactory own = [&ownFactoryCalls](std::shared_ptr<WorkbenchLauncherOwner> owner) {
        ++ownFactoryCalls;
        return std::make_unique<FakeWorkbenchWindowController>(std::move(owner));
    };
    // The background presentation makes the workbench without showing it, and it must use the
    // factory passed here: own goes to 1 and the fixture's count stays at 0.
    controller->startupActions().applyStartupPresentation(QuorvelStartupPresentation::background, own);
    WorkbenchWindowControlling *first = controller->workbenchController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ownFactoryCalls, 1);
    EXPECT_EQ(fixture.workbenchFactoryCalls, 0);
    // A second request returns the same object even though a factory is at hand. The count of 1
    // afterwards shows that the factory was not run and its result thrown away.
    EXPECT_EQ(controller->ensureWorkbenchController(own), first);
    EXPECT_EQ(ownFactoryCalls, 1);

    // The cast holds because own made this object. While it is quitting the answer is null,
    // neither the existing window nor a new one, so callers have to check the result before they
    // use it.
    static_cast<FakeWorkbenchWindowController *>(first)->quitting = true;
    EXPECT_EQ(controller->ensureWorkbenchController(own), nullptr);
}

TEST(DarireriControllerStartup, SecondLaunchNotificationsShowThePanelOrTheWorkbench)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_NE(fixture.workbench, nullptr);
    // The fixture's default arguments leave the panel hidden after the start. This must hold here,
    // or the first notification would prove nothing.
    ASSERT_FALSE(controller->views().panel->isVisible());

    fixture.notifications.post(QStringLiteral("local.quorvel.darireri.show"));
    EXPECT_TRUE(controller->views().panel->isVisible());
    EXPECT_TRUE(fixture.workbench->shows.empty());

    fixture.notifications.post(QStringLiteral("local.quorvel.workbench.show"));
    ASSERT_EQ(fixture.workbench->shows.size(), 1u);
    // Both arguments are empty, because the notification asks for the workbench without naming a
    // route or a settings tab.
    EXPECT_EQ(fixture.workbench->shows[0], FakeWorkbenchWindowController::Show(std::nullopt, std::nullopt));
    // Opening the workbench puts the launcher away.
    EXPECT_FALSE(controller->views().panel->isVisible());

    // After termination the names are no longer observed.
    controller->quitActions().applicationWillTerminate();
    fixture.notifications.post(QStringLiteral("local.quorvel.workbench.show"));
    // The count stays at 1 instead of going to 2, so the post after termination reached no
    // observer.
    EXPECT_EQ(fixture.workbench->shows.size(), 1u);
}

TEST(DarireriControllerStartup, WithoutAWorkbenchShellTheWorkbenchShowsTheLauncherPanel)
{
    DarireriLaunchFixture fixture;
    // Leaves the fixture's fake window out, so the controller has to manage with what it provides
    // itself. A workbench controller must still exist, and a plain start, which would show the
    // workbench, shows the panel in its place.
    fixture.fakeWorkbench = false;
    fixture.arguments = {"/usr/bin/quorvel"};
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_TRUE(controller->workbenchController());
    EXPECT_TRUE(controller->views().panel->isVisible());
    // The panel is hidden first, so that its coming back can be put down to openWorkbench alone.
    controller->presentationActions().hide(false);
    controller->menuActions().openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri);
    EXPECT_TRUE(controller->views().panel->isVisible());
    // The requested route is kept although the panel is all that appears, so the request is not
    // lost for code that reads the route later.
    EXPECT_EQ(controller->workbenchController()->route(), WorkbenchRoute::settings);
}

TEST(DarireriControllerStartup, ScreenLockLocksThePrivateSpaceAndHidesThePanel)
{
    DarireriLaunchFixture fixture;
    fixture.arguments = {"/usr/bin/quorvel", "--launcher"};
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_TRUE(controller->views().panel->isVisible());
    // The lock must do two things at once: lock the vault through the workbench, with a single
    // call that carries this reason, and put away a panel that was open.
    fixture.sessionEvents.lock();
    ASSERT_NE(fixture.workbench, nullptr);
    EXPECT_EQ(fixture.workbench->vaultLocks, std::vector<QString>{QStringLiteral("系统受保护数据不可用")});
    EXPECT_FALSE(controller->views().panel->isVisible());
}

TEST(DarireriControllerStartup, SearchItemAndItsContinuation)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_EQ(fixture.searchIndex.indexed.size(), 1u);
    EXPECT_EQ(fixture.searchIndex.indexed[0].uniqueIdentifier, "local.quorvel.darireri.open-workbench");

    // The return value tells the caller whether the activity was handled. An identifier other than
    // the indexed one must give false and open no window.
    EXPECT_FALSE(controller->startupActions().continueSearchActivity("local.quorvel.darireri.other"));
    EXPECT_TRUE(fixture.workbench->shows.empty());
    EXPECT_TRUE(controller->startupActions().continueSearchActivity("local.quorvel.darireri.open-workbench"));
    EXPECT_EQ(fixture.workbench->shows.size(), 1u);
    // Reopening the program shows the workbench again, so the count goes from 1 to 2.
    EXPECT_TRUE(controller->startupActions().applicationShouldHandleReopen());
    EXPECT_EQ(fixture.workbench->shows.size(), 2u);
    // The launcher is also reached by its hot key with no window open, so closing the last window
    // must not end the program.
    EXPECT_FALSE(LauncherQuitActions::applicationShouldTerminateAfterLastWindowClosed());
}

namespace {

/// An installed program's index: it takes no entry of its own and removes the item a build tree left, from the
/// folder the catalog reads, as the real index does.
class InstalledProgramIndex final : public SearchableIndex
{
public:
    explicit InstalledProgramIndex(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    bool isIndexingAvailable() const override { return false; }
    void indexItem(const SearchableItem &) override {}
    void removeItem(const std::string &uniqueIdentifier) override
    {
        // A scan already under way may have read the folder with the item still in it.
        if (controller != nullptr)
            removedWhileScanning = controller->state().scanning();
        // The item's file is its identifier followed by .desktop. Removing a file that does not
        // exist only returns false, so a home without a stale item needs no special case.
        std::filesystem::remove(m_folder / (uniqueIdentifier + ".desktop"));
    }

    // Not owned, and null while the controller is being made, because the index has to be in the
    // environment before the controller can exist.
    const DarireriController *controller = nullptr;
    // Stays empty if removeItem was never called, which the test can tell apart from a removal
    // that came at the right time.
    std::optional<bool> removedWhileScanning;

private:
    std::filesystem::path m_folder;
};

} // namespace

TEST(DarireriControllerStartup, TheFirstScanAfterAnInstallNeverListsTheItemABuildTreeLeft)
{
    // A build tree was tried first and left its search item; the program was then installed into the same home,
    // whose menu entry names it too. The first scan must find only the installed entry, not two "Quorvel".
    DarireriLaunchFixture fixture;
    fixture.installApplication("quorvel");
    const std::string stale = fixture.installApplication("local.quorvel.darireri.open-workbench");
    // The index clears the very folder that holds the stale entry. It is declared ahead of the
    // controller and so outlives it, which the plain pointer in the environment needs.
    InstalledProgramIndex index(std::filesystem::path(stale).parent_path());
    auto environment = fixture.environment();
    environment.searchableIndex = &index;
    auto controller = std::make_unique<DarireriController>(environment, fixture.dataDirectory());
    // Set before the start is called, since the removal happens during the start and has to be
    // able to ask whether a scan is running.
    index.controller = controller.get();
    controller->startupActions().applicationDidFinishLaunching();
    EXPECT_EQ(index.removedWhileScanning, std::optional<bool>(false)) << "the item goes before the first scan starts";
    // The scan ends on a later turn of the event loop, so the loop is run until scanning() is
    // false, for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().scanning(); }, 10000));

    std::vector<std::string> names;
    for (const LaunchTarget &target : controller->state().applications())
        names.push_back(target.name);
    // The installed entry is the program's own: listed once, under the product's name.
    EXPECT_EQ(names, std::vector<std::string>{"Quorvel"});
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(DarireriControllerStartup, LauncherHotKeyTogglesThePanelUnlessAFormRecords)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    const BindingHotKey launcher = controller->configuration().settings.effectiveDarireriHotKey();
    // Checked first, so that a hot key which was never registered is not mistaken for a panel that
    // fails to toggle.
    ASSERT_TRUE(fixture.hotKeys.identifierOf(launcher));

    fixture.hotKeys.press(launcher);
    EXPECT_TRUE(controller->views().panel->isVisible());
    fixture.hotKeys.press(launcher);
    EXPECT_FALSE(controller->views().panel->isVisible());

    // While a form records, the press belongs to the form: it is noted there as the new
    // combination. The panel is hidden at this point, so a toggle that still ran would make it
    // visible.
    fixture.editing->recording = true;
    fixture.hotKeys.press(launcher);
    EXPECT_FALSE(controller->views().panel->isVisible());
    EXPECT_EQ(fixture.editing->recorded, std::vector<BindingHotKey>{launcher});
}

TEST(DarireriControllerStartup, EventMonitorSeesEachKeyPressOnceAndIsReplacedNotDoubled)
{
    DarireriLaunchFixture fixture;
    fixture.arguments = {"/usr/bin/quorvel", "--launcher"};
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    // The monitor is installed by this call whatever the start did before. If a second filter were
    // added beside an earlier one, the single key press below would be recorded twice.
    controller->startupActions().installLocalEventMonitor();
    std::vector<QObject *> seen;
    controller->testing().setLocalEventMonitorDidReceive([&seen](QObject *watched, QEvent *event) {
        if (event->type() == QEvent::KeyPress)
            seen.push_back(watched);
    });
    QWindow *window = controller->views().panel->windowHandle();
    ASSERT_NE(window, nullptr);
    // A click is a press and a release, and the recorder takes the press alone. Qt then delivers
    // the same press to a widget inside the window, so the expected list of exactly one entry, the
    // window, shows that this second delivery is not reported.
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(seen, std::vector<QObject *>{window});

    controller->startupActions().removeLocalEventMonitor();
    QTest::keyClick(window, Qt::Key_A);
    // Still 1 and not 2: one removal is enough, even after the monitor was installed again.
    EXPECT_EQ(seen.size(), 1u);
}

/// What a screen reader's bridge does with the keyboard while a client listens: every key event the window system
/// delivers is held back and handed on to the same receiver later, as an event of the program's own.
class HeldBackKeys final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events of the window system are spontaneous and the copy posted below is not, so the
        // copy passes through on its second visit. Without that condition each key would be caught
        // and posted again without end.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !event->spontaneous())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The original lives only as long as its delivery, so a new event has to be posted, and
        // the queue takes ownership of it. Native codes, text, repeat flag and count go along, so
        // that the receiver can treat it as the same key.
        QCoreApplication::postEvent(watched,
                                    new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                  key->isAutoRepeat(), key->count()));
        // Stops the original here. With false the receiver would get both the original and the
        // copy, and the key would count twice.
        return true;
    }
};

TEST(DarireriControllerStartup, PanelKeysCountOnceWhileAScreenReaderHoldsThemBack)
{
    // Qt asks the filter installed last first. A bridge installed before the controller therefore
    // stands behind the monitor, and one installed after it stands ahead.
    enum class Bridge { none, aheadOfTheMonitor, behindTheMonitor };
    struct Case
    {
        const char *name;
        Bridge bridge;
    };
    const Case cases[] = {
        {"no screen reader", Bridge::none},
        {"the bridge looks first", Bridge::aheadOfTheMonitor},
        {"the launcher looks first", Bridge::behindTheMonitor},
    };
    // Filled by the row without a bridge, which has to remain the first one: a row that ran before
    // it would be compared with an empty string and fail.
    QString reference;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Declared ahead of the fixture, so it outlives the controller. If an assertion leaves the
        // test early, the end of this object also ends its filtering.
        HeldBackKeys bridge;
        if (testCase.bridge == Bridge::behindTheMonitor)
            qApp->installEventFilter(&bridge);
        DarireriLaunchFixture fixture;
        fixture.arguments = {"/usr/bin/quorvel", "--launcher"};
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        controller->startupActions().installLocalEventMonitor();
        if (testCase.bridge == Bridge::aheadOfTheMonitor)
            qApp->installEventFilter(&bridge);
        int taken = 0;
        controller->testing().setLocalEventMonitorDidReceive([&taken](QObject *, QEvent *event) {
            if (event->type() == QEvent::KeyPress)
                ++taken;
        });
        DarireriPanel *panel = controller->views().panel;
        ASSERT_TRUE(panel->isVisible());
        QWindow *window = panel->windowHandle();
        ASSERT_NE(window, nullptr);
        // The keys go to a panel that has the keyboard and is built for good: the first scan, which the start
        // begins, rebuilds the panel when it ends (moving the focus off the control the arrows reached), and on a
        // busy machine it, and the window system's word of the activation, may come in while the keys are typed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().scanning(); }, 30000))
            << "the first scan never ended";
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the panel never took the keyboard";
        // A held-back key waits in the queue of posted events. Sending that queue here lets the
        // key take effect before the next one is typed, so focus and count can be read straight
        // after.
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(window, key);
            QCoreApplication::sendPostedEvents();
        };

        // Two steps over the tiles land where two steps land without a screen reader: none is lost or doubled.
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        // With the monitor in front it meets both the spontaneous press and the later copy, and
        // with the bridge in front it meets the copy. In either case two keys must give 2, not 4
        // or 0.
        EXPECT_EQ(taken, 2);
        QWidget *focus = panel->focusWidget();
        ASSERT_NE(focus, nullptr);
        // Each row builds its own panel, so the reached control is compared by its accessible name
        // and not by its pointer.
        const QString landed = focus->accessibleName();
        if (testCase.bridge == Bridge::none)
            reference = landed;
        EXPECT_EQ(landed, reference);
        // Two empty names would be equal as well, so the comparison counts only if the name holds
        // something.
        EXPECT_FALSE(landed.isEmpty());

        // Escape is the third key counted, and it must close the panel once the copy has been
        // delivered, also with a bridge in between.
        press(Qt::Key_Escape);
        EXPECT_EQ(taken, 3);
        EXPECT_FALSE(panel->isVisible());
        qApp->removeEventFilter(&bridge);
        controller->startupActions().removeLocalEventMonitor();
    }
}

TEST(DarireriControllerStartup, ClickedNotificationsAreRoutedToTheWorkbench)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_TRUE(controller->services().notificationRouter);
    // The router has to observe from the start until termination. The second check matters as much
    // as the first, since a click routed after termination would reach for a workbench that is
    // being taken down.
    EXPECT_TRUE(controller->services().notificationRouter->isObserving());
    controller->quitActions().applicationWillTerminate();
    EXPECT_FALSE(controller->services().notificationRouter->isObserving());
}

TEST(DarireriControllerStartup, AnotherApplicationBecomingActiveHidesAnUnfocusedPanel)
{
    struct Case
    {
        const char *name;
        // Runs after the panel has lost the focus and just before the activation is reported. Each
        // row can thus change one condition, while the empty functions leave the process id as the
        // only difference.
        std::function<void(DarireriController &, DarireriLaunchFixture &)> arrange;
        std::optional<std::int32_t> pid;
        bool expectHidden;
    };
    // The panel hides in the first and last rows, where a foreign process is named and nothing
    // holds the panel open. The rows between them repeat process 4242 with one extra condition, so
    // that condition alone must account for the panel staying. A report without a process, or with
    // the test's own, is not another application.
    const Case cases[] = {
        {"another application", [](DarireriController &, DarireriLaunchFixture &) {}, 4242, true},
        {"no application named", [](DarireriController &, DarireriLaunchFixture &) {}, std::nullopt, false},
        {"this process itself", [](DarireriController &, DarireriLaunchFixture &) {},
         std::int32_t(QCoreApplication::applicationPid()), false},
        {"a picker is up",
         [](DarireriController &controller, DarireriLaunchFixture &) { controller.state().setPickerActive(true); },
         4242, false},
        {"a launch is pending",
         [](DarireriController &controller, DarireriLaunchFixture &) {
             controller.state().testing().setLaunchPending(true);
         },
         4242, false},
        {"a context menu is open",
         [](DarireriController &, DarireriLaunchFixture &fixture) { fixture.editing->menuTracking = true; }, 4242,
         false},
        {"within the grace period after a launch",
         [](DarireriController &controller, DarireriLaunchFixture &) {
             // A minute ahead is far longer than the row takes, and the other row's second back is
             // already over, so neither result hangs on how fast the machine is.
             controller.testing().setFocusTransitionUntil(QDateTime::currentDateTime().addSecs(60));
         },
         4242, false},
        {"after the grace period",
         [](DarireriController &controller, DarireriLaunchFixture &) {
             controller.testing().setFocusTransitionUntil(QDateTime::currentDateTime().addSecs(-1));
         },
         4242, true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        fixture.arguments = {"/usr/bin/quorvel", "--launcher"};
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        ASSERT_TRUE(controller->views().panel->isVisible());
        // Another window of the desktop has the focus; the panel is no longer the key window.
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        // An active panel stays open for that reason alone, as the next test shows. Without this
        // check the rows that expect a visible panel could pass whatever their condition did.
        ASSERT_FALSE(controller->views().panel->isActiveWindow());
        testCase.arrange(*controller, fixture);

        fixture.windowActivation.simulateActivation(ActiveWindow{77, testCase.pid});
        EXPECT_EQ(controller->views().panel->isVisible(), !testCase.expectHidden);
    }
}

TEST(DarireriControllerStartup, TheFocusedPanelStaysWhenAnotherApplicationIsReported)
{
    DarireriLaunchFixture fixture;
    fixture.arguments = {"/usr/bin/quorvel", "--launcher"};
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    // The report below names a foreign process and nothing else holds the panel open, which is the
    // case that hides an unfocused panel in the test above. The focus is therefore what keeps this
    // one.
    QApplication::setActiveWindow(controller->views().panel);
    ASSERT_TRUE(controller->views().panel->isActiveWindow());
    fixture.windowActivation.simulateActivation(ActiveWindow{78, 4243});
    EXPECT_TRUE(controller->views().panel->isVisible());
}

TEST(DarireriControllerStartup, UpdatesAskForTheModeFirstOrStartTheirSchedule)
{
    struct Case
    {
        const char *name;
        bool modeChoiceNeeded;
        bool review;
        std::vector<std::string> expectedCalls;
        std::size_t expectedShows;
    };
    // A pending choice must check in the background first and then ask, without starting the
    // schedule, which comes only once a mode is chosen. The review row also has a choice pending,
    // so its empty list of calls is owed to the review flag and not to a mode chosen earlier.
    const Case cases[] = {
        {"the first choice is pending", true, false, {"backgroundCheck", "choosing"}, 1},
        {"a mode is chosen", false, false, {"startSchedule"}, 0},
        {"an interface review", true, true, {}, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        if (testCase.review)
            fixture.bundle.info = Json::object({{"QuorvelUIReview", true}});
        FakeAppUpdates *updates = nullptr;
        // The object belongs to whoever calls the factory, and the test keeps a plain pointer to
        // look at it. That pointer stays null if the factory is not called, and it is read only
        // while the controller is still alive.
        fixture.siblingFactories.updates = [&updates, &testCase] {
            auto made = std::make_unique<FakeAppUpdates>();
            made->modeChoiceNeeded = testCase.modeChoiceNeeded;
            updates = made.get();
            return made;
        };
        auto environment = fixture.environment();
        DarireriController controller(environment, fixture.dataDirectory());
        controller.startupActions().applicationDidFinishLaunching();
        ASSERT_NE(fixture.workbench, nullptr);
        EXPECT_EQ(fixture.workbench->shows.size(), testCase.expectedShows);
        if (testCase.expectedShows == 1) {
            // Asking for the mode opens the workbench straight at the general tab of the settings,
            // so a show without a route would fail here.
            EXPECT_EQ(fixture.workbench->shows[0],
                      FakeWorkbenchWindowController::Show(WorkbenchRoute::settings, WorkbenchSettingsTab::general));
        }
        if (testCase.expectedCalls.empty()) {
            // A review may do without an updates object or make one and leave it alone; both count
            // as doing nothing.
            EXPECT_TRUE(updates == nullptr || updates->calls.empty());
        } else {
            ASSERT_NE(updates, nullptr);
            EXPECT_EQ(updates->calls, testCase.expectedCalls);
        }
    }
}

} // namespace DarireriControllerStartupTestCases
