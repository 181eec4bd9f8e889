/*
 * Exercises the settings model against a launcher controller built by the commit fixture, which
 * has a configuration file on disk and a hot-key registry that can be told to refuse. A test
 * usually acts through the model, then compares the controller's configuration, the decoded file
 * and the model's own published copy. The model refreshes that copy itself after its own
 * operations, whereas a commit made directly on the controller reaches it through a queued reload
 * that needs the event loop. Failures share one parameterised test, whose rows supply the
 * preparation, the action and the expected message.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModelFixture.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace WorkbenchDarireriSettingsModelTestCases {

namespace {

// Name and location are set independently, so two targets can share an identity and still differ
// in name. For example ("Writer", "writer") and ("Writer Pro", "writer") both lie at
// /opt/applications/writer.desktop.
LaunchTarget scannedApplication(const std::string &name, const std::string &file)
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = name;
    target.location = "/opt/applications/" + file + ".desktop";
    return target;
}

// Keeps the order of the targets, so comparing the result also checks sorting and duplicates.
std::vector<std::string> names(const std::vector<LaunchTarget> &targets)
{
    std::vector<std::string> result;
    for (const auto &target : targets)
        result.push_back(target.name);
    return result;
}

// Mail is in none of the scans these tests inject, and the tests save it on M, which the starting
// configuration leaves unbound.
const KeyBinding kMail = commitFixtureApplication("Mail");

} // namespace

// ----- the published copy and the application list ------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModel, ListsScannedAndAddedApplicationsOncePerIdentityInNaturalNameOrder)
{
    DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    // Same identity as the scanned "Writer": the added record wins, whatever its name.
    LaunchTarget addedWriter = scannedApplication("Writer Pro", "writer");
    // The configuration has to be complete here, because the fixture takes it at construction.
    configuration.addedApplications = {addedWriter, scannedApplication("delta", "delta")};
    SettingsModelFixture fixture(configuration);
    // The scan result is put straight into the controller's state, so no folder is searched. The
    // model does not show it until the reload below.
    fixture.controller->state().testing().setApplications(
        {scannedApplication("Zeta", "zeta"), scannedApplication("app 10", "app10"), scannedApplication("App 9", "app9"),
         scannedApplication("Writer", "writer"), scannedApplication("Beta", "beta")});

    fixture.model->reload();

    const std::vector<LaunchTarget> &listed = fixture.model->applications();
    // Five scanned and two added targets make seven, and the shared writer identity leaves six.
    // Case is ignored and digit runs compare as numbers, so "App 9" precedes "app 10". A plain
    // byte comparison would put "app 10" and "delta" after "Zeta".
    EXPECT_EQ(names(listed), (std::vector<std::string>{"App 9", "app 10", "Beta", "delta", "Writer Pro", "Zeta"}))
        << testing::PrintToString(names(listed));
    // The whole added record must be in the list, not just its name on the scanned target.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), addedWriter), 1);
    // Merging the scan into the list must not write the scanned applications into the
    // configuration.
    EXPECT_EQ(fixture.model->configuration(), configuration);
}

// Views may rely on a signal per assignment, so the setters must not skip equal values.
TEST(WorkbenchDarireriSettingsModel, EveryAssignmentIsPublishedEvenWhenTheValueIsUnchanged)
{
    SettingsModelFixture fixture;
    // The spies are attached after construction, so signals sent while the model was being set up
    // are not counted.
    SettingsModelSpies spies(*fixture.model);

    fixture.model->setError(std::nullopt);
    fixture.model->setError(std::nullopt);
    fixture.model->setStatus(std::string("x"));
    fixture.model->reload();
    fixture.model->requestEditorClose();

    // Two assignments of the same empty error give two signals. The reload and the close request
    // that follow must add none, or the count would be higher.
    EXPECT_EQ(spies.error.count(), 2);
    EXPECT_EQ(spies.status.count(), 1);
    EXPECT_EQ(spies.configuration.count(), 1);
    EXPECT_EQ(spies.applications.count(), 1);
    // The close request is a number that goes up, so a repeated request still differs from the one
    // before.
    EXPECT_EQ(fixture.model->editorCloseRequest(), 1);
}

TEST(WorkbenchDarireriSettingsModel, ReloadsAfterAnotherCommitOnceThatCommitHasReturned)
{
    SettingsModelFixture fixture;
    // A single spy is used instead of the set of spies because the test has to wait on this
    // signal.
    QSignalSpy reloaded(fixture.model.get(), &WorkbenchDarireriSettingsModel::configurationChanged);

    ASSERT_TRUE(fixture.controller->setWorkbenchHotKey(kControlOptionQ));

    // Inside the commit's notification the model only schedules the reload.
    EXPECT_EQ(reloaded.count(), 0);
    // The starting hot key differs from this one, so the check can tell the old copy from the
    // refreshed one.
    EXPECT_NE(fixture.model->configuration().settings.workbenchHotKey, kControlOptionQ);
    // Waiting runs the event loop, which delivers the queued reload. It returns as soon as the
    // signal arrives and fails after five seconds. The zero count above matters, since a signal
    // sent earlier would not end the wait.
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_EQ(fixture.model->configuration().settings.workbenchHotKey, kControlOptionQ);
}

TEST(WorkbenchDarireriSettingsModel, AGoneModelIgnoresTheNotificationsOfLaterCommits)
{
    SettingsModelFixture fixture;
    // No event loop runs between this commit and the reset, so its reload is still pending when
    // the model is destroyed.
    ASSERT_TRUE(fixture.controller->setWorkbenchHotKey(kControlOptionQ));
    fixture.model.reset();
    // The queued reload of the commit above, and the notification of this one, find no model.
    ASSERT_TRUE(fixture.controller->setWorkbenchHotKey(std::nullopt));
    // Gives a reload that is still queued its chance to run. Touching the destroyed model would
    // crash here or in the commit above, so reaching the end is the result being tested.
    QCoreApplication::processEvents();
    SUCCEED();
}

// ----- settings and the direct-launch prefix ------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModel, AppliedSettingsAreCommittedRebuiltAndReloaded)
{
    SettingsModelFixture fixture;
    // An error left from before shows that a successful operation clears it.
    fixture.model->setError(std::string("earlier"));
    // Rebuilds are compared as a difference, so any made while the fixture was set up do not
    // matter.
    const int rebuildsBefore = fixture.controller->rebuilds;

    EXPECT_TRUE(fixture.model->applySettings([](DarireriSettings &settings) { settings.hideUnboundKeys = true; }));

    EXPECT_TRUE(fixture.controller->configuration().settings.hideUnboundKeys);
    EXPECT_TRUE(ConfigurationStore::decode(fixture.fileBytes()).settings.hideUnboundKeys);
    // No events were processed since the call, so the model must have refreshed its copy before
    // returning. It cannot depend on the queued reload that serves commits made elsewhere.
    EXPECT_TRUE(fixture.model->configuration().settings.hideUnboundKeys);
    EXPECT_EQ(fixture.controller->rebuilds, rebuildsBefore + 1);
    EXPECT_FALSE(fixture.model->error());
    // Unlike a saved binding, saved settings are not announced with a status text.
    EXPECT_FALSE(fixture.model->status());
}

// Four modifiers give sixteen combinations. Leaving out shift alone makes fifteen, with the empty
// string at index 0 standing for no prefix. The position counts as much as the content, because
// selectPrefix takes the index.
TEST(WorkbenchDarireriSettingsModel, OffersFifteenPrefixesInThePagesOrderWithoutShiftAlone)
{
    // control, option, shift, command as letters.
    const std::vector<std::string> expected{"",   "c",  "o",  "m",   "co",  "cm",  "om",  "com",
                                            "cs", "os", "sm", "cos", "csm", "osm", "cosm"};
    std::vector<std::string> offered;
    for (const auto &choice : WorkbenchDarireriSettingsModel::prefixChoices()) {
        std::string letters;
        if (choice) {
            // Letters are appended in this fixed order, so the four flags together read "cosm" and
            // the expected strings have to be spelled the same way.
            letters += choice->control ? "c" : "";
            letters += choice->option ? "o" : "";
            letters += choice->shift ? "s" : "";
            letters += choice->command ? "m" : "";
        }
        offered.push_back(letters);
    }
    EXPECT_EQ(offered, expected);
}

TEST(WorkbenchDarireriSettingsModel, SelectingEachPrefixStoresItAndShowsItsIndex)
{
    DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    // The starting configuration gives bindings hot keys of their own, such as control-option on
    // A, which a prefix could also produce. Clearing them leaves the loop with the prefixes alone.
    configuration.bindingHotKeys.clear();
    SettingsModelFixture fixture(configuration);

    // Counting down makes the last step a change from a stored prefix to none, so clearing is
    // tested on a value that is really there.
    for (int index = 14; index >= 0; --index) {
        fixture.model->selectPrefix(index);
        EXPECT_FALSE(fixture.model->error()) << index << ": " << fixture.model->error().value_or("");
        EXPECT_EQ(fixture.model->selectedPrefixIndex(), index);
        // Index 0 must leave the optional empty in the file, and the other fourteen must fill it.
        EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()).settings.directLaunchPrefix.has_value(), index != 0);
    }
}

TEST(WorkbenchDarireriSettingsModel, APrefixOutsideTheChoicesIsIgnoredAndShiftAloneShowsNone)
{
    SettingsModelFixture fixture;
    DarireriConfiguration shiftOnly = fixture.controller->configuration();
    // Shift alone can be held in a configuration although the choices do not offer it. It is
    // therefore set on the controller directly, not through selectPrefix.
    KeyShortcutPrefix shiftAlone;
    shiftAlone.shift = true;
    shiftOnly.settings.directLaunchPrefix = shiftAlone;
    fixture.controller->setConfiguration(shiftOnly);
    fixture.model->reload();
    // A stored prefix that matches no choice falls back to index 0, the entry for none.
    EXPECT_EQ(fixture.model->selectedPrefixIndex(), 0);

    // Attached after the reload above, whose own signals would otherwise spoil the zero count.
    SettingsModelSpies spies(*fixture.model);
    const std::string bytesBefore = fixture.fileBytes();
    // Valid indexes run from 0 to 14, so -1 and 15 are the nearest values outside. Such an index
    // is dropped without even an error being published.
    for (const int index : {-1, 15, 1000}) {
        fixture.model->selectPrefix(index);
        EXPECT_EQ(spies.total(), 0) << index;
        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << index;
    }
}

// ----- failures: the controller's own message, else the operation's sentence ----------------------------------

struct FailureCase
{
    // Also the source of the generated test name, so names must stay distinct after other
    // characters have become underscores. "a b" and "a-b" would collide.
    const char *name;
    /// Makes the controller refuse; with `refusesSilently` it leaves no message.
    std::function<void(SettingsModelFixture &)> prepare;
    // Performs the operation through the model and, where that returns a bool, checks that it is
    // false.
    std::function<void(SettingsModelFixture &)> act;
    // The complete error text, or just its beginning when errorIsPrefix is set.
    std::string expectedError;
    /// The controller's message goes on with a reason from the system.
    bool errorIsPrefix = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FailureCase &row, std::ostream *out)
{
    *out << row.name;
}

// Holds no state of its own. The test body builds a new fixture for each row, so a replaced file
// or a refusing controller does not reach the next one.
class SettingsModelFailure : public testing::TestWithParam<FailureCase>
{
};

// Prepares, takes snapshots, acts and compares. A refused operation may change the error text and
// nothing else: configuration, file, registrations, status and removal record must all be as they
// were.
TEST_P(SettingsModelFailure, ShowsTheMessageKeepsTheConfigurationAndReloads)
{
    const FailureCase &row = GetParam();
    SettingsModelFixture fixture;
    // A backup exists, so that a restore has something to fail on only where a row makes it.
    ASSERT_TRUE(
        fixture.controller->updateSettings([](DarireriSettings &settings) { settings.hideUnboundKeys = true; }));
    // Runs the reload queued by the commit above, so that it cannot fall into the part being
    // measured.
    QCoreApplication::processEvents();
    // The undo rows need a record, since an undo without one reports nothing at all. It is set
    // before the preparation so that a row can put its own record in its place.
    fixture.controller->state().setLastRemoved(
        DarireriController::RemovedBinding{"W", commitFixtureWebsite("w.example"), {}});
    row.prepare(fixture);
    fixture.model->setStatus(std::string("earlier status"));
    // The snapshots come after the preparation, because some rows alter the disk or the controller
    // there. Those alterations belong to the starting state, not to the effect of the action.
    const DarireriConfiguration configurationBefore = fixture.controller->configuration();
    const std::string bytesBefore = fixture.fileBytes();
    const auto registrationsBefore = fixture.registrations();

    row.act(fixture);

    ASSERT_TRUE(fixture.model->error()) << row.name;
    // Searching backwards from position 0 can match just at the start, so the result is 0 for a
    // prefix and npos otherwise.
    if (row.errorIsPrefix)
        EXPECT_EQ(fixture.model->error()->rfind(row.expectedError, 0), 0u) << *fixture.model->error();
    else
        EXPECT_EQ(*fixture.model->error(), row.expectedError);
    EXPECT_EQ(fixture.model->status(), "earlier status");
    EXPECT_EQ(fixture.controller->configuration(), configurationBefore);
    // The model's copy must still agree with the controller, and so must not show the rejected
    // value.
    EXPECT_EQ(fixture.model->configuration(), configurationBefore);
    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    // Hot keys registered on the way to a refusal must have been released again, and those given
    // up must be back.
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
    // The removal record survives every failure, so the undo can be tried again.
    EXPECT_TRUE(fixture.controller->state().lastRemoved());
}

// With no message from the controller, the model has to fall back on its own sentence for the
// operation.
const auto silently = [](SettingsModelFixture &fixture) { fixture.controller->refusesSilently = true; };
// A folder at the file's path makes the save fail for any user. Removing write permission would
// not stop a test run as root.
const auto configurationFileReplacedByAFolder = [](SettingsModelFixture &fixture) {
    std::filesystem::remove(fixture.controller->store().url());
    std::filesystem::create_directory(fixture.controller->store().url());
};
const auto applySettings = [](SettingsModelFixture &fixture) {
    EXPECT_FALSE(fixture.model->applySettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; }));
};
// Index 4 is control with option in the list of choices, which is why refusing kControlOptionQ in
// the registry makes this selection fail.
const auto selectPrefix = [](SettingsModelFixture &fixture) { fixture.model->selectPrefix(4); };
// The final false withholds permission to move an application that is already bound to another
// key.
const auto saveMail = [](SettingsModelFixture &fixture) {
    EXPECT_FALSE(fixture.model->saveBinding(kMail, "M", false));
};
// An empty binding asks for the key's binding to be removed.
const auto removeA = [](SettingsModelFixture &fixture) {
    EXPECT_FALSE(fixture.model->saveBinding(std::nullopt, "A", false));
};
const auto undo = [](SettingsModelFixture &fixture) { fixture.model->undoLastRemoval(); };
const auto restore = [](SettingsModelFixture &fixture) { fixture.model->restoreLastValidConfiguration(); };

// Rows that share an expected sentence show where it comes from. The silent undo and the undo onto
// a bound key both end in the model's fallback, whereas the unwritable-file rows show the
// controller's text with the system's reason after it.
INSTANTIATE_TEST_SUITE_P(
    WorkbenchDarireriSettingsModel, SettingsModelFailure,
    testing::Values(
        FailureCase{"settings without message", silently, applySettings, "设置未能保存，原值已保留。"},
        FailureCase{"settings turning the actions panel off during a launcher draft",
                    [](SettingsModelFixture &fixture) {
                        // An unfinished draft in the launcher blocks turning the actions panel
                        // off, and in a later row it blocks saving a binding.
                        fixture.controller->state().setDraft(
                            BindingEditor(fixture.controller->configuration().bindings));
                    },
                    [](SettingsModelFixture &fixture) {
                        EXPECT_FALSE(fixture.model->applySettings(
                            [](DarireriSettings &settings) { settings.actionsEnabled = false; }));
                    },
                    "请先完成或取消绑定编辑，再关闭动作面板。"},
        FailureCase{"settings switching both panels off", [](SettingsModelFixture &) {},
                    [](SettingsModelFixture &fixture) {
                        // Both switches go off in one edit, so the check has to look at the
                        // resulting settings and not at each change by itself.
                        EXPECT_FALSE(fixture.model->applySettings([](DarireriSettings &settings) {
                            settings.actionsEnabled = false;
                            settings.applicationsEnabled = false;
                        }));
                    },
                    "请至少保留动作面板或应用面板中的一个。"},
        FailureCase{"settings with the file unwritable", configurationFileReplacedByAFolder, applySettings,
                    "保存失败，修改仍保留在当前编辑中。", true},
        FailureCase{"prefix without message", silently, selectPrefix, "快捷键发生冲突，原设置已保留。"},
        FailureCase{"prefix held by another application",
                    [](SettingsModelFixture &fixture) { fixture.registry.refused[kControlOptionQ] = kTaken; },
                    selectPrefix, "快捷键已被占用或不可用（-9878）。原设置已保留。"},
        FailureCase{"binding without message", silently, saveMail, "绑定未能保存，当前草稿已保留。"},
        FailureCase{"binding with the file unwritable", configurationFileReplacedByAFolder, saveMail,
                    "保存失败，修改仍保留在当前编辑中。", true},
        FailureCase{"removal with the file unwritable", configurationFileReplacedByAFolder, removeA,
                    "保存失败，修改仍保留在当前编辑中。", true},
        FailureCase{"binding while quitting", [](SettingsModelFixture &fixture) { fixture.quit(); }, saveMail,
                    "正在准备退出，请稍后再修改设置。"},
        FailureCase{"binding during a launcher draft",
                    [](SettingsModelFixture &fixture) {
                        fixture.controller->state().setDraft(
                            BindingEditor(fixture.controller->configuration().bindings));
                    },
                    saveMail, "请先完成或取消启动器中的绑定编辑。"},
        FailureCase{
            "binding on a key outside the keyboard", [](SettingsModelFixture &) {},
            [](SettingsModelFixture &fixture) { EXPECT_FALSE(fixture.model->saveBinding(kMail, "F13", false)); },
            "不支持这个键位。"},
        FailureCase{"binding with a long alias", [](SettingsModelFixture &) {},
                    [](SettingsModelFixture &fixture) {
                        // 65 characters is one more than the 64 that the message allows.
                        EXPECT_FALSE(fixture.model->saveBinding(commitFixtureApplication("Mail", std::string(65, 'x')),
                                                                "M", false));
                    },
                    "显示名称最多 64 个字符。"},
        FailureCase{"application bound to another key", [](SettingsModelFixture &) {},
                    [](SettingsModelFixture &fixture) {
                        // Alpha is bound to A in the starting configuration. The same call with
                        // true as the last argument succeeds in the moving test below.
                        EXPECT_FALSE(fixture.model->saveBinding(commitFixtureApplication("Alpha"), "W", false));
                    },
                    "这个应用已绑定在 A，需要确认移动。"},
        FailureCase{"undo without message", silently, undo, "未能撤销移除，原绑定已保留。"},
        FailureCase{"undo onto a key bound meanwhile",
                    [](SettingsModelFixture &fixture) {
                        // A refusal of an earlier operation must not be taken for this one's.
                        fixture.controller->state().setLastSaveError("an earlier refusal");
                        // A is already bound in the starting configuration, so Mail cannot be put
                        // back there. The row expects the same fallback as the silent undo, which
                        // proves that the stale message was not shown.
                        fixture.controller->state().setLastRemoved(DarireriController::RemovedBinding{"A", kMail, {}});
                    },
                    undo, "未能撤销移除，原绑定已保留。"},
        FailureCase{"undo with the file unwritable", configurationFileReplacedByAFolder, undo,
                    "保存失败，修改仍保留在当前编辑中。", true},
        FailureCase{"restore while quitting", [](SettingsModelFixture &fixture) { fixture.quit(); }, restore,
                    "恢复失败，当前配置已保留。"},
        FailureCase{
            "restore without a backup",
            [](SettingsModelFixture &fixture) { std::filesystem::remove(fixture.controller->store().backupURL()); },
            restore, "恢复失败：", true}),
    [](const testing::TestParamInfo<FailureCase> &info) {
        // GoogleTest accepts just letters, digits and underscores here, so "undo without message"
        // becomes "undo_without_message".
        std::string name = info.param.name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ----- bindings -----------------------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModel, SavingABindingCommitsItAndSaysSo)
{
    SettingsModelFixture fixture;
    fixture.model->setError(std::string("earlier"));
    const int rebuildsBefore = fixture.controller->rebuilds;

    EXPECT_TRUE(fixture.model->saveBinding(commitFixtureWebsite("mail.example"), "M", false));

    // Decoding the file shows that the binding reached the disk, not just the controller's memory.
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()).bindings.at("M"), commitFixtureWebsite("mail.example"));
    EXPECT_EQ(fixture.model->configuration().bindings.at("M"), commitFixtureWebsite("mail.example"));
    EXPECT_EQ(fixture.model->status(), "已保存 M 的绑定");
    EXPECT_FALSE(fixture.model->error());
    EXPECT_EQ(fixture.controller->rebuilds, rebuildsBefore + 1);
    // A web address is not an application: the list stays as it was.
    EXPECT_TRUE(fixture.controller->configuration().addedApplications.empty());
}

TEST(WorkbenchDarireriSettingsModel, MovingAnApplicationWithPermissionFreesItsOldKeyAndItsOwnHotKey)
{
    SettingsModelFixture fixture;

    // The final true allows the move that is refused without it in the failure rows.
    EXPECT_TRUE(fixture.model->saveBinding(commitFixtureApplication("Alpha"), "W", true));

    // An application keeps one key, so binding it to W must empty A. The hot key belonging to A
    // goes too, from the file and from the running service, or it would stay registered for a key
    // with no binding.
    const DarireriConfiguration stored = ConfigurationStore::decode(fixture.fileBytes());
    EXPECT_FALSE(stored.bindings.contains("A"));
    EXPECT_FALSE(stored.bindingHotKeys.contains("A"));
    EXPECT_EQ(stored.bindings.at("W"), commitFixtureApplication("Alpha"));
    EXPECT_FALSE(fixture.controller->services().bindingHotKeys->shortcuts().contains("A"));
    EXPECT_EQ(fixture.model->status(), "已保存 W 的绑定");
    // A move is not a removal, so it must not offer an undo.
    EXPECT_FALSE(fixture.controller->state().lastRemoved());
}

TEST(WorkbenchDarireriSettingsModel, AnApplicationOutsideTheScanJoinsTheAddedApplicationsOnce)
{
    SettingsModelFixture fixture;
    const LaunchTarget scanned = scannedApplication("Atlas", "atlas");
    // Atlas alone counts as scanned, so saving it adds nothing while saving Mail adds a record.
    fixture.controller->state().testing().setApplications({scanned});

    ASSERT_TRUE(fixture.model->saveBinding(kMail, "M", false));
    ASSERT_TRUE(fixture.model->saveBinding(KeyBinding(scanned, ""), "N", false));
    // The same target with another alias. The added list compares targets and not bindings, so
    // this save must not add a second Mail.
    ASSERT_TRUE(fixture.model->saveBinding(KeyBinding(kMail.target, "邮件"), "M", false));

    EXPECT_EQ(fixture.controller->configuration().addedApplications, std::vector<LaunchTarget>{kMail.target});
    // The list shows the target's own name, not the alias given to its binding.
    EXPECT_EQ(names(fixture.model->applications()), (std::vector<std::string>{"Atlas", "Mail"}));
}

TEST(WorkbenchDarireriSettingsModel, ARemovalIsUndoneExactlyWithItsOwnHotKey)
{
    // The full configuration and the registrations are kept, so the undo can be checked for an
    // exact return and not just for the key's presence.
    SettingsModelFixture fixture;
    const auto registrationsBefore = fixture.registrations();
    const DarireriConfiguration configurationBefore = fixture.controller->configuration();

    ASSERT_TRUE(fixture.model->saveBinding(std::nullopt, "A", false));

    EXPECT_EQ(fixture.model->status(), "已移除 A 的绑定");
    EXPECT_FALSE(fixture.controller->configuration().bindings.contains("A"));
    EXPECT_FALSE(fixture.controller->configuration().bindingHotKeys.contains("A"));
    // The combination must be given back to the system as well as leave the configuration.
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
    ASSERT_TRUE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->state().lastRemoved()->key, "A");
    EXPECT_EQ(fixture.controller->state().lastRemoved()->binding, commitFixtureApplication("Alpha"));
    // The record has to carry the hot key, because the configuration no longer holds it. An undo
    // would otherwise bring back the binding without its shortcut.
    EXPECT_EQ(fixture.controller->state().lastRemoved()->hotKey, kControlOptionA);

    fixture.model->undoLastRemoval();

    EXPECT_EQ(fixture.model->status(), "已撤销移除");
    EXPECT_FALSE(fixture.model->error());
    // The undo uses up its record, so a second one finds nothing to bring back.
    EXPECT_FALSE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->configuration(), configurationBefore);
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), configurationBefore);
    EXPECT_EQ(fixture.model->configuration(), configurationBefore);
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
}

TEST(WorkbenchDarireriSettingsModel, RemovingAnUnboundKeyChangesNothingAndKeepsTheEarlierRecord)
{
    SettingsModelFixture fixture;
    // Leaves a record for S, which the removal of an unbound key below must not overwrite.
    ASSERT_TRUE(fixture.model->saveBinding(std::nullopt, "S", false));
    fixture.model->setStatus(std::nullopt);
    fixture.model->setError(std::string("earlier"));
    const std::string bytesBefore = fixture.fileBytes();
    const int notificationsBefore = fixture.changedNotifications;

    // Nothing is bound to M, yet the call reports success. It clears the old error but commits
    // nothing, sends no notification and claims no removal in the status.
    EXPECT_TRUE(fixture.model->saveBinding(std::nullopt, "M", false));

    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.changedNotifications, notificationsBefore);
    EXPECT_FALSE(fixture.model->status());
    EXPECT_FALSE(fixture.model->error());
    ASSERT_TRUE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->state().lastRemoved()->key, "S");

    // The earlier removal is still the one the toast's undo brings back.
    fixture.model->undoLastRemoval();
    EXPECT_EQ(fixture.controller->configuration().bindings.at("S"), commitFixtureWebsite("example.com"));
    EXPECT_EQ(fixture.controller->configuration().bindingHotKeys.at("S"), kControlOptionS);
}

TEST(WorkbenchDarireriSettingsModel, UndoWithoutARecordSaysNothing)
{
    SettingsModelFixture fixture;
    SettingsModelSpies spies(*fixture.model);

    // With no removal recorded the call returns without a signal, so a stray undo does not show up
    // as a failure.
    fixture.model->undoLastRemoval();

    EXPECT_EQ(spies.total(), 0);
    EXPECT_FALSE(fixture.model->status());
}

TEST(WorkbenchDarireriSettingsModel, RestoringPutsTheBackupInForceAndSaysSo)
{
    SettingsModelFixture fixture;
    const DarireriConfiguration original = fixture.controller->configuration();
    // This commit leaves the previous configuration behind as the backup, so restoring must drop M
    // again and give back the one read above.
    ASSERT_TRUE(fixture.model->saveBinding(kMail, "M", false));
    fixture.model->setError(std::string("earlier"));

    fixture.model->restoreLastValidConfiguration();

    EXPECT_EQ(fixture.model->status(), "已恢复上一次有效配置");
    EXPECT_FALSE(fixture.model->error());
    EXPECT_EQ(fixture.controller->configuration(), original);
    EXPECT_EQ(fixture.model->configuration(), original);
}

// ----- a released controller -----------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModel, AReleasedControllerMakesEveryOperationSilent)
{
    SettingsModelFixture fixture;
    const DarireriConfiguration configurationBefore = fixture.model->configuration();
    // The model outlives the controller here, so each operation has to check that the controller
    // still exists.
    fixture.controller.reset();
    SettingsModelSpies spies(*fixture.model);
    // Counts the callbacks of the refresh, the rescan and the shortcut loading. They must run even
    // when there is nothing to do, because a caller may be waiting for them to end a busy state.
    int completions = 0;

    fixture.model->reload();
    EXPECT_FALSE(fixture.model->applySettings([](DarireriSettings &settings) { settings.hideUnboundKeys = true; }));
    fixture.model->selectPrefix(2);
    EXPECT_FALSE(fixture.model->saveBinding(kMail, "M", false));
    EXPECT_FALSE(fixture.model->saveBinding(std::nullopt, "A", false));
    fixture.model->undoLastRemoval();
    fixture.model->restoreLastValidConfiguration();
    fixture.model->refreshApplications(true, {}, [&completions] { ++completions; });
    fixture.model->rescanApplications({}, [&completions] { ++completions; });
    fixture.model->loadShortcuts([&completions](std::vector<LaunchTarget> shortcuts) {
        EXPECT_TRUE(shortcuts.empty());
        ++completions;
    });
    // Unlike the loading calls, a choice is not reported when none was made, so this callback must
    // stay unused.
    fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) { ADD_FAILURE() << "no dialog, no choice"; });
    fixture.model->addScanDirectories();
    fixture.model->removeScanDirectory("/srv/applications");
    // Lets completions that were queued rather than called directly arrive before they are
    // counted.
    QCoreApplication::processEvents();

    EXPECT_EQ(spies.total(), 0);
    EXPECT_TRUE(fixture.chooser->requests.empty());
    EXPECT_EQ(completions, 3);
    // The last published copy stays readable after the controller has gone.
    EXPECT_EQ(fixture.model->configuration(), configurationBefore);
}

} // namespace WorkbenchDarireriSettingsModelTestCases
