/*
 * Exercises the commit actions when something refuses: the file system on saving, or the hot-key
 * service on registering. A table of operations is shared by the first two tests, each run on a
 * fresh fixture, and afterwards the configuration, the file, the registrations and the
 * announcements must stand as before. The remaining tests take the parts separately: applying and
 * restoring hot keys, a commit made while another is being announced, and the end of an
 * application scan whose save fails.
 */
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"

#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace LauncherCommitActionsTestCases {

namespace {

// The combinations differ from one another, so a request found in the registry's calls can be
// traced to one operation.
const BindingHotKey kControlOptionL = commitFixtureCombination("L", true, true);
const BindingHotKey kControlOptionV = commitFixtureCombination("V", true, true);
const BindingHotKey kControlOptionW = commitFixtureCombination("W", true, true);
// Only the fixed opening of the message. The reason after it comes from the file system, so the
// tests compare this as a prefix.
const std::string kSaveFailed = "保存失败，修改仍保留在当前编辑中。";

/// Puts a folder where the configuration file is: every save the store tries is refused by the file system.
void refuseSaves(CommitFixture &fixture)
{
    // The file has to go first, since a folder cannot be created at a path that a file occupies.
    // From then on the fixture's fileBytes() answers "<folder>".
    std::filesystem::remove(fixture.controller->store().url());
    std::filesystem::create_directory(fixture.controller->store().url());
}

/// One operation of the commit actions that ends in a commit; answers whether it went through.
struct CommittingOperation
{
    // Also the key by which the second test looks an operation up, so the names must stay unique
    // and match that test's rows exactly.
    const char *name;
    std::function<bool(CommitFixture &, LauncherCommitActions &)> run;
    /// The combination the operation asks the hot-key service for, when it asks for one.
    std::optional<BindingHotKey> asks;
};

// Copies the combinations defined above. Globals in one file are initialised in order, so those
// constants have to stay above this table.
const CommittingOperation kCommittingOperations[] = {
    {"commit of a copy given up",
     [](CommitFixture &fixture, LauncherCommitActions &actions) {
         // Works on a copy, so the configuration in force is unchanged until the commit accepts
         // the new one.
         DarireriConfiguration copy = fixture.controller->configuration();
         copy.bindings.erase("Q");
         return actions.commitConfiguration(std::move(copy), false);
     },
     std::nullopt},
    {"key's own hot key",
     [](CommitFixture &, LauncherCommitActions &actions) {
         return actions.setIndependentShortcut(kControlOptionQ, "Q");
     },
     kControlOptionQ},
    {"custom launcher hot key",
     [](CommitFixture &, LauncherCommitActions &actions) { return actions.setDarireriHotKey(kControlOptionL); },
     kControlOptionL},
    {"workbench hot key",
     [](CommitFixture &, LauncherCommitActions &actions) { return actions.setWorkbenchHotKey(kControlOptionW); },
     kControlOptionW},
    {"application-view hot key",
     [](CommitFixture &, LauncherCommitActions &actions) { return actions.setApplicationViewHotKey(kControlOptionV); },
     kControlOptionV},
    {"direct-launch prefix (Ctrl Alt Q for the key without its own)",
     [](CommitFixture &, LauncherCommitActions &actions) {
         // The prefix applies to the binding Q, which has no combination of its own, so the
         // service is asked for the same combination as in the row for the key's own hot key.
         return actions.setDirectLaunchPrefix(KeyShortcutPrefix{true, true, false, false});
     },
     kControlOptionQ},
    {"settings",
     [](CommitFixture &, LauncherCommitActions &actions) {
         return actions.updateSettings(
             [](DarireriSettings &settings) { settings.appSort = AppSortMode::nameDescending; });
     },
     std::nullopt},
    // The display mode answers nothing: it went through when the content was built again.
    {"display mode",
     [](CommitFixture &fixture, LauncherCommitActions &actions) {
         const int rebuildsBefore = fixture.controller->rebuilds;
         actions.setDisplayMode(DisplayMode::list);
         return fixture.controller->rebuilds > rebuildsBefore;
     },
     std::nullopt},
};

} // namespace

TEST(LauncherCommitActions, EveryCommitTheStoreRefusesKeepsTheConfigurationInForceAndSaysWhy)
{
    for (const CommittingOperation &operation : kCommittingOperations) {
        CommitFixture fixture;
        refuseSaves(fixture);
        // Taken before the operation, to show below that a refused save brings back exactly these
        // registrations.
        const auto registrationsBefore = fixture.registrations();

        EXPECT_FALSE(operation.run(fixture, fixture.controller->commitActions())) << operation.name;

        EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration()) << operation.name;
        EXPECT_EQ(fixture.fileBytes(), "<folder>") << operation.name;
        // A new combination was live for the moment of the save and is released again, the old ones taken back.
        if (operation.asks) {
            // Finding the request proves that the operation got as far as the hot-key service.
            // Otherwise an early refusal would pass the checks on unchanged state without testing
            // the way back.
            EXPECT_NE(std::find(fixture.registry.registerCalls.begin(), fixture.registry.registerCalls.end(),
                                *operation.asks),
                      fixture.registry.registerCalls.end())
                << operation.name;
        }
        EXPECT_EQ(fixture.registrations(), registrationsBefore) << operation.name;
        // Listeners must not hear of a change that did not come into force.
        EXPECT_EQ(fixture.changedNotifications, 0) << operation.name;
        const std::optional<std::string> &error = fixture.controller->state().lastSaveError();
        // Stops here when there is no error, because the checks below dereference it.
        ASSERT_TRUE(error) << operation.name;
        // The file system's own reason follows the sentence.
        EXPECT_EQ(error->rfind(kSaveFailed, 0), 0u) << operation.name << ": " << *error;
        EXPECT_GT(error->size(), kSaveFailed.size()) << operation.name;
        ASSERT_FALSE(fixture.controller->toasts.empty()) << operation.name;
        // The user sees the same text that the state keeps, and the message is a lasting one.
        EXPECT_EQ(fixture.controller->toasts.back().message, *error) << operation.name;
        EXPECT_TRUE(fixture.controller->toasts.back().lasting) << operation.name;
    }
}

TEST(LauncherCommitActions, HotKeyChangeHeldElsewhereReportsTheStatusAndKeepsTheOldRegistrations)
{
    // The launcher hot key comes twice with different statuses, which shows that the message
    // carries the service's own number and not a fixed one.
    const struct
    {
        const char *operation;
        std::int32_t status;
    } cases[] = {
        {"key's own hot key", kTaken},
        {"custom launcher hot key", kTaken},
        {"custom launcher hot key", HotKeyStatus::eventInternalErr},
        {"workbench hot key", kTaken},
        {"application-view hot key", kTaken},
        {"direct-launch prefix (Ctrl Alt Q for the key without its own)", kTaken},
    };
    for (const auto &row : cases) {
        // Compares through string_view because the names are char pointers, and == on those would
        // compare addresses.
        const auto operation =
            std::find_if(std::begin(kCommittingOperations), std::end(kCommittingOperations),
                         [&row](const auto &entry) { return std::string_view(entry.name) == row.operation; });
        ASSERT_NE(operation, std::end(kCommittingOperations)) << row.operation;
        // Operations that ask for no combination cannot be refused by the service, and the line
        // that sets the refusal dereferences this value.
        ASSERT_TRUE(operation->asks) << row.operation;
        CommitFixture fixture;
        // Only the new combination is refused. The old ones can be registered again, which the way
        // back depends on.
        fixture.registry.refused[*operation->asks] = row.status;
        const std::string bytesBefore = fixture.fileBytes();
        const auto registrationsBefore = fixture.registrations();

        EXPECT_FALSE(operation->run(fixture, fixture.controller->commitActions())) << row.operation;

        // The whole message is compared. It says that the earlier settings were kept, and the
        // checks after it verify just that.
        EXPECT_EQ(fixture.controller->state().lastSaveError(),
                  "快捷键已被占用或不可用（" + std::to_string(row.status) + "）。原设置已保留。")
            << row.operation;
        EXPECT_EQ(fixture.registrations(), registrationsBefore) << row.operation;
        EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration()) << row.operation;
        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.operation;
        // Every old key came back, so nothing is left to report as a standing problem.
        EXPECT_FALSE(fixture.controller->state().hotKeyProblem()) << row.operation;
        EXPECT_FALSE(fixture.controller->state().bindingHotKeyProblem()) << row.operation;
        EXPECT_EQ(fixture.changedNotifications, 0) << row.operation;
    }
}

TEST(LauncherCommitActions, ApplyAnswersTheRefusalsStatusAndRestorePutsTheEarlierRegistrationsBack)
{
    const struct
    {
        const char *name;
        // The combination that the service will turn down, or none. The launcher field after it
        // may be empty as well, which asks for the launcher key to be taken away.
        std::optional<BindingHotKey> refused;
        std::optional<BindingHotKey> launcher;
        /// Added to the binding map in force.
        std::optional<std::pair<std::string, BindingHotKey>> extraBinding;
        // The launcher's status comes first, then that of the bindings, and 0 means success. A
        // refused launcher key gives {kTaken, 0}, a refused binding key {0, kTaken}.
        LauncherCommitActions::HotKeyStatuses expected;
    } cases[] = {
        {"everything free", std::nullopt, kControlOptionL, std::pair{std::string("Q"), kControlOptionQ}, {0, 0}},
        {"new launcher key held elsewhere", kControlOptionL, kControlOptionL, std::nullopt, {kTaken, 0}},
        {"new binding key held elsewhere",
         kControlOptionQ,
         DarireriSettings::defaultDarireriHotKey,
         std::pair{std::string("Q"), kControlOptionQ},
         {0, kTaken}},
        {"launcher key taken away", std::nullopt, std::nullopt, std::nullopt, {0, 0}},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        LauncherCommitActions &actions = fixture.controller->commitActions();
        if (row.refused)
            fixture.registry.refused[*row.refused] = kTaken;
        // The snapshot is also the input for restoreHotKeys, so it has to be taken before anything
        // is applied.
        const auto registrationsBefore = fixture.registrations();
        // Starts from the hot keys of the starting configuration, so a row's extra binding is an
        // addition to them and not a replacement.
        LauncherCommitActions::HotKeyMap bindings =
            LauncherCommitActions::hotKeyMap(CommitFixture::startingConfiguration());
        if (row.extraBinding)
            bindings.insert(*row.extraBinding);

        EXPECT_EQ(actions.applyHotKeys(row.launcher, bindings), row.expected) << row.name;

        // An empty text means that every earlier registration came back. This is asked after
        // refused rows too, since a refusal must not spoil the way back.
        EXPECT_EQ(actions.restoreHotKeys(registrationsBefore.launcher, registrationsBefore.bindings), "") << row.name;
        EXPECT_EQ(fixture.registrations(), registrationsBefore) << row.name;
        EXPECT_FALSE(fixture.controller->state().hotKeyProblem()) << row.name;
        EXPECT_FALSE(fixture.controller->state().bindingHotKeyProblem()) << row.name;
    }
}

TEST(LauncherCommitActions, CopyGivenUpIsPutInForceThroughTheLaunchersOwnCommit)
{
    const struct
    {
        const char *name;
        // Makes the launcher's own commit answer false, which the action must pass on as its
        // result with nothing written or announced.
        bool launcherRefuses;
        /// A second change the announcement of the first commits, as a settings page reacting to it may.
        bool nestedCommit;
        bool committed;
        int announcements;
    } cases[] = {
        {"plain", false, false, true, 1},
        {"nested commit while announcing", false, true, true, 2},
        {"launcher's commit refuses", true, false, false, 0},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        LauncherCommitActions &actions = fixture.controller->commitActions();
        fixture.controller->refusesSilently = row.launcherRefuses;
        DarireriConfiguration first = fixture.controller->configuration();
        first.bindings.erase("Q");
        // Built on the first change, so the nested commit also leaves out Q and differs from the
        // first only in the sort order.
        DarireriConfiguration second = first;
        second.settings.appSort = AppSortMode::nameDescending;
        bool nestedRan = false;
        if (row.nestedCommit)
            fixture.center.observe(QString::fromUtf8(DarireriController::configurationChangedNotification),
                                   &fixture.center, [&](const QVariantMap &) {
                                       // The flag is set before the nested commit runs. That
                                       // commit announces too and calls this observer again; the
                                       // second call finds true and returns, which gives two
                                       // announcements instead of endless ones.
                                       if (std::exchange(nestedRan, true))
                                           return;
                                       EXPECT_TRUE(actions.commitConfiguration(DarireriConfiguration(second), false))
                                           << row.name;
                                   });
        const std::string bytesBefore = fixture.fileBytes();

        EXPECT_EQ(actions.commitConfiguration(DarireriConfiguration(first), false), row.committed) << row.name;

        // With a nested commit the later configuration must win, although the outer commit returns
        // last. Were the outer one to store its copy again after announcing, the second change
        // would be lost.
        const DarireriConfiguration expected =
            !row.committed ? CommitFixture::startingConfiguration() : (row.nestedCommit ? second : first);
        EXPECT_EQ(fixture.controller->configuration(), expected) << row.name;
        // On success the file is decoded and compared as a configuration, so its formatting does
        // not matter. On refusal the bytes must be the same as before.
        if (row.committed)
            EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), expected) << row.name;
        else
            EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.name;
        EXPECT_EQ(fixture.changedNotifications, row.announcements) << row.name;
    }
}

TEST(LauncherCommitActions, ScanWhoseBookkeepingTheStoreRefusesStillListsItsApplicationsAndEnds)
{
    CommitFixture fixture;
    const DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    const LaunchTarget alpha = configuration.bindings.at("A").target;
    // Puts the state into scanning, so that the check for it being over has something to end.
    fixture.controller->state().beginScan();
    refuseSaves(fixture);
    // Attached before the scan is completed, because a spy records only signals sent after it was
    // made.
    QSignalSpy finished(fixture.controller.get(), &DarireriController::applicationScanFinished);

    // Brings one application with dates for its id. Taking those dates into the configuration
    // needs a save, and that save is refused.
    fixture.controller->commitActions().completeApplicationScan(
        {alpha}, {{alpha.id(), ApplicationMetadata{Date{900}, Date{60}, std::nullopt}}}, {});

    // The list of applications comes from the scan itself and does not depend on the save, so the
    // user still gets it.
    EXPECT_EQ(fixture.controller->state().applications(), std::vector<LaunchTarget>{alpha});
    EXPECT_FALSE(fixture.controller->state().scanning());
    // Exactly one signal despite the failed save, so whoever waits for the scan is released and is
    // not told twice.
    EXPECT_EQ(finished.count(), 1);
    // The dates stay out of the configuration in force until a save takes them, and the reason is kept.
    EXPECT_EQ(fixture.controller->configuration(), configuration);
    ASSERT_TRUE(fixture.controller->state().lastSaveError());
    EXPECT_EQ(fixture.controller->state().lastSaveError()->rfind(kSaveFailed, 0), 0u);
    EXPECT_EQ(fixture.changedNotifications, 0);
    // The failed save must not lead to another scan being started.
    EXPECT_TRUE(fixture.controller->scans.empty());
}

} // namespace LauncherCommitActionsTestCases
