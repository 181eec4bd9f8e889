/*
 * Drives a recording launcher controller against a fake hot-key service and files in a temporary
 * folder, and checks what commits, setters, backup restores and finished application scans leave
 * behind. The usual path is to build a CommitFixture, whose constructor has already registered the
 * starting keys and emptied the call lists, then prepare a refusal, act, and compare file,
 * configuration and registrations. Refusals come from registry.refused, which maps a combination
 * to the status it is answered with, while beforeRegister changes the conditions in the middle of
 * a call. User-visible sentences are compared literally, so a changed wording in the controller
 * has to be changed here as well.
 */
#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerCommitsTestCases {

namespace {

// W and L appear nowhere in the starting configuration, so a test can ask for these combinations
// without colliding with a key the fixture already holds.
const BindingHotKey kControlOptionW = commitFixtureCombination("W", true, true);
// Read from the settings' defaults because the starting configuration leaves both of these keys
// untouched; they are live as soon as a CommitFixture exists.
const BindingHotKey kOptionD = DarireriSettings::defaultDarireriHotKey;
const BindingHotKey kOptionF = DarireriSettings::defaultWorkbenchHotKey;
const BindingHotKey kControlOptionL = commitFixtureCombination("L", true, true);

} // namespace

// ----- failed commits -----------------------------------------------------------------------------------------

struct FailedCommitCase
{
    // Also becomes the last part of the generated test's name, so two rows must still differ after
    // punctuation and spaces have been turned into underscores.
    const char *name;
    /// Prepares the fixture (refusals, quitting) and answers the copy to commit.
    std::function<DarireriConfiguration(CommitFixture &)> prepare;
    // Compared with lastSaveError in full, unless errorIsPrefix is set.
    std::string expectedError;
    /// The error is only the start of the message (the rest comes from the system).
    bool errorIsPrefix = false;
    // False for a refusal that is recorded in lastSaveError without being shown; the test then
    // demands that no toast appeared at all.
    bool toastShown = true;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a row would be shown as raw bytes, since the struct holds a std::function and has no stream
// operator.
void PrintTo(const FailedCommitCase &row, std::ostream *out)
{
    *out << row.name;
}

class FailedCommit : public testing::TestWithParam<FailedCommitCase>
{
};

// Each row is one reason for a commit to fail, and the expected outcome is the same for all: false
// is returned, nothing is announced, and file, configuration in force and registrations equal
// their earlier state. Only the message and whether it is shown differ from row to row.
TEST_P(FailedCommit, LeavesFileConfigurationAndRegistrationsAsTheyWere)
{
    const FailedCommitCase &row = GetParam();
    CommitFixture fixture;
    // Has to run before the snapshots below: a row may itself replace the file by a folder or put
    // the controller into quitting, and that prepared state is the one the commit must leave
    // alone.
    const DarireriConfiguration copy = row.prepare(fixture);
    const std::string bytesBefore = fixture.fileBytes();
    const DarireriConfiguration configurationBefore = fixture.controller->configuration();
    const auto registrationsBefore = fixture.registrations();

    EXPECT_FALSE(fixture.controller->commitConfiguration(copy, false));

    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.controller->configuration(), configurationBefore);
    // Compares the launcher key, the binding map and the combinations live at the service
    // together, so a key that the controller forgot but the service still holds would show up
    // here.
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
    EXPECT_EQ(fixture.changedNotifications, 0);
    // An ASSERT, not an EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(fixture.controller->state().lastSaveError());
    // rfind with position 0 matches at the start of the string only, which makes it a starts-with
    // test.
    if (row.errorIsPrefix)
        EXPECT_EQ(fixture.controller->state().lastSaveError()->rfind(row.expectedError, 0), 0u)
            << *fixture.controller->state().lastSaveError();
    else
        EXPECT_EQ(*fixture.controller->state().lastSaveError(), row.expectedError);
    if (row.toastShown) {
        ASSERT_EQ(fixture.controller->toasts.size(), 1u);
        // The toast and the stored error must be the same sentence, including any part that came
        // from the system.
        EXPECT_EQ(fixture.controller->toasts.back().message, *fixture.controller->state().lastSaveError());
        EXPECT_TRUE(fixture.controller->toasts.back().lasting);
    } else {
        EXPECT_TRUE(fixture.controller->toasts.empty());
    }
}

// The -9878 in the expected sentences is kTaken, the status that the rows put into
// registry.refused. A refused combination in another row's fixture has no effect here, as each row
// gets its own CommitFixture.
INSTANTIATE_TEST_SUITE_P(
    DarireriControllerCommits, FailedCommit,
    testing::Values(FailedCommitCase{"quitting",
                                     [](CommitFixture &fixture) {
                                         fixture.quit();
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         copy.bindings.erase("Q");
                                         return copy;
                                     },
                                     "正在准备退出，请稍后再修改设置。", false, false},
                    FailedCommitCase{"validation",
                                     [](CommitFixture &fixture) {
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         // 0.2 is 20%, below the lower limit of 50% named in the
                                         // message. The new key for Q is valid and free; it must
                                         // nevertheless not be found among the registrations
                                         // afterwards.
                                         copy.settings.glassOpacity = 0.2;
                                         copy.bindingHotKeys["Q"] = kControlOptionQ;
                                         return copy;
                                     },
                                     "界面不透明度须在 50% 到 90% 之间。"},
                    FailedCommitCase{"binding hot key held by another application",
                                     [](CommitFixture &fixture) {
                                         fixture.registry.refused[kControlOptionQ] = kTaken;
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         copy.bindingHotKeys["Q"] = kControlOptionQ;
                                         // Removing S gives the failed commit something to undo
                                         // besides the refused key: the wanted map no longer holds
                                         // the combination of S, yet it has to be registered once
                                         // the commit has failed.
                                         copy.bindings.erase("S");
                                         return copy;
                                     },
                                     "快捷键已被占用或不可用（-9878）。原设置已保留。"},
                    FailedCommitCase{"launcher hot key held by another application",
                                     [](CommitFixture &fixture) {
                                         fixture.registry.refused[kControlOptionL] = kTaken;
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         copy.settings.darireriHotKey = kControlOptionL;
                                         // This combination is free, so it can be granted before
                                         // or after the launcher key is refused. Either way it
                                         // must not stay live, which shows that launcher and
                                         // binding keys succeed or fail together.
                                         copy.bindingHotKeys["Q"] = kControlOptionQ;
                                         return copy;
                                     },
                                     "快捷键已被占用或不可用（-9878）。原设置已保留。"},
                    FailedCommitCase{"workbench hot key held by another application",
                                     [](CommitFixture &fixture) {
                                         fixture.registry.refused[kControlOptionW] = kTaken;
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         // The workbench key is registered with the binding keys,
                                         // under the name __workbench, but its refusal must give
                                         // the same message as that of an ordinary key.
                                         copy.settings.workbenchHotKey = kControlOptionW;
                                         return copy;
                                     },
                                     "快捷键已被占用或不可用（-9878）。原设置已保留。"},
                    FailedCommitCase{"configuration file replaced by a folder",
                                     [](CommitFixture &fixture) {
                                         // The file has to go first because a directory cannot be
                                         // created under a name that is taken. In this state
                                         // fileBytes() answers its marker, so the comparison
                                         // before and after also proves that the folder is still
                                         // standing.
                                         std::filesystem::remove(fixture.controller->store().url());
                                         std::filesystem::create_directory(fixture.controller->store().url());
                                         DarireriConfiguration copy = fixture.controller->configuration();
                                         // Makes the commit change the hot keys too, so that the
                                         // failing save has a registration to take back.
                                         copy.bindingHotKeys["Q"] = kControlOptionQ;
                                         return copy;
                                     },
                                     "保存失败，修改仍保留在当前编辑中。", true}),
    [](const testing::TestParamInfo<FailedCommitCase> &info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in these names. "launcher
        // hot key held by another application" becomes
        // "launcher_hot_key_held_by_another_application". The cast is needed because std::isalnum
        // is undefined for negative char values.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(DarireriControllerCommits, SaveBelowARegularFilePutsTheNewHotKeysBackAndWritesNothing)
{
    // A folder apart from the fixture's own, declared first so that it outlives the controller
    // whose data path points into it.
    ZazovoruVodaTests::TemporaryFolder outside;
    outside.write("blocker", "a regular file");
    // The data folder would have to lie below a regular file, which no file system call can
    // create. The last argument is false because the constructor's own save would go to the same
    // impossible path; the starting configuration is therefore in force without ever having been
    // written.
    CommitFixture fixture(CommitFixture::startingConfiguration(), outside / "blocker/data", false);
    const auto registrationsBefore = fixture.registrations();
    DarireriConfiguration copy = fixture.controller->configuration();
    copy.settings.darireriHotKey = kControlOptionL;
    copy.bindingHotKeys["Q"] = kControlOptionQ;

    EXPECT_FALSE(fixture.controller->commitConfiguration(copy, false));

    // The new combinations were live for a moment and are released again.
    EXPECT_NE(std::find(fixture.registry.registerCalls.begin(), fixture.registry.registerCalls.end(), kControlOptionL),
              fixture.registry.registerCalls.end());
    // Hot keys are changed before the file is written, so a failed save has to roll them back: L
    // is released, Alt D is taken again, and Q loses its new combination.
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
    EXPECT_FALSE(std::filesystem::exists(outside / "blocker/data"));
    ASSERT_TRUE(fixture.controller->state().lastSaveError());
    EXPECT_EQ(fixture.controller->state().lastSaveError()->rfind("保存失败，修改仍保留在当前编辑中。", 0), 0u);
    // Longer than the fixed sentence, so a reason must follow it. The reason's wording depends on
    // the system and is left unchecked.
    EXPECT_GT(fixture.controller->state().lastSaveError()->size(),
              std::string("保存失败，修改仍保留在当前编辑中。").size());
}

// Covers a failed rollback. The commit releases the old keys, is refused the new launcher key and
// then asks for the old ones again, but by then A is no longer to be had. The remaining keys must
// come back all the same, and the lost one must be named.
TEST(DarireriControllerCommits, OldKeysThatCannotBeTakenBackAreListedAndTheRestStaysLive)
{
    CommitFixture fixture;
    // While the new launcher key is refused, another application takes the old key of A.
    fixture.hookedRegistry->beforeRegister = [&fixture](const BindingHotKey &combination) {
        // The hook runs before the fake looks at its refusals. Asking for L thus makes A
        // unavailable from that moment on, while the starting registration of A in the constructor
        // had still succeeded.
        if (combination == kControlOptionL)
            fixture.registry.refused[kControlOptionA] = kTaken;
    };
    fixture.registry.refused[kControlOptionL] = kTaken;
    DarireriConfiguration copy = fixture.controller->configuration();
    copy.settings.darireriHotKey = kControlOptionL;

    EXPECT_FALSE(fixture.controller->commitConfiguration(copy, false));

    const std::string lost = "以下原快捷键暂时无法恢复：A 键（-9878）。其他可用快捷键已恢复，请重新设置。";
    // When something was lost the message says that the configuration is unchanged, in place of
    // the usual sentence that the old settings were kept, and the list of lost keys is appended to
    // it. The list alone is kept as the lasting problem.
    EXPECT_EQ(fixture.controller->state().lastSaveError(), "快捷键已被占用或不可用（-9878）。配置未改变。" + lost);
    EXPECT_EQ(fixture.controller->state().bindingHotKeyProblem(), lost);
    // The launcher key itself came back, so its separate problem field stays empty.
    EXPECT_FALSE(fixture.controller->state().hotKeyProblem());
    EXPECT_EQ(fixture.controller->services().hotKey->shortcut(), kOptionD);
    // A is missing here although the configuration in force still lists it: configuration and
    // registrations may differ after a failed rollback, and bindingHotKeyProblem is what tells the
    // user so.
    const DarireriController::HotKeyMap expected{{"S", kControlOptionS}, {"__workbench", kOptionF}};
    EXPECT_EQ(fixture.controller->services().bindingHotKeys->shortcuts(), expected);
    EXPECT_EQ(fixture.registry.liveCombinations(), (std::set{kOptionD, kControlOptionS, kOptionF}));
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
}

// The counterpart of the test above: here the launcher's old key is the one that is lost, and the
// problem goes to hotKeyProblem while the binding keys return in full.
TEST(DarireriControllerCommits, LauncherKeyThatCannotBeTakenBackBecomesTheHotKeyProblem)
{
    CommitFixture fixture;
    fixture.hookedRegistry->beforeRegister = [&fixture](const BindingHotKey &combination) {
        // A status other than kTaken tells the two failures apart. The first sentence must report
        // -9878 for the new key, the second -9868 for the old one.
        if (combination == kControlOptionL)
            fixture.registry.refused[kOptionD] = HotKeyStatus::eventInternalErr;
    };
    fixture.registry.refused[kControlOptionL] = kTaken;
    DarireriConfiguration copy = fixture.controller->configuration();
    copy.settings.darireriHotKey = kControlOptionL;

    EXPECT_FALSE(fixture.controller->commitConfiguration(copy, false));

    const std::string lost = "原呼出快捷键暂时无法恢复（-9868），可在工作台的设置中重新设置。";
    EXPECT_EQ(fixture.controller->state().lastSaveError(), "快捷键已被占用或不可用（-9878）。配置未改变。" + lost);
    EXPECT_EQ(fixture.controller->state().hotKeyProblem(), lost);
    // No launcher key is in force now, neither the refused nor the former one.
    EXPECT_FALSE(fixture.controller->services().hotKey->shortcut());
    EXPECT_EQ(fixture.controller->services().bindingHotKeys->shortcuts(),
              LauncherCommitActions::hotKeyMap(CommitFixture::startingConfiguration()));
}

// ----- successful commits -------------------------------------------------------------------------------------

TEST(DarireriControllerCommits, UnchangedConfigurationIsSavedAndAnnouncedWithoutRegistering)
{
    CommitFixture fixture;
    // Planted to show that a commit which leaves the hot keys alone also leaves an older problem
    // report standing.
    fixture.controller->state().setBindingHotKeyProblem("earlier problem");
    // With the file gone, the bytes decoded below can only come from this commit. An unchanged
    // configuration must still be written.
    std::filesystem::remove(fixture.controller->store().url());

    EXPECT_TRUE(fixture.controller->commitConfiguration(fixture.controller->configuration(), false));

    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), CommitFixture::startingConfiguration());
    EXPECT_EQ(fixture.changedNotifications, 1);
    // The constructor emptied both lists, so they hold this commit's calls alone. Any entry would
    // mean that keys were released and taken again for nothing, with the chance of losing them in
    // between.
    EXPECT_TRUE(fixture.registry.registerCalls.empty());
    EXPECT_TRUE(fixture.registry.unregisterCalls.empty());
    EXPECT_EQ(fixture.controller->state().bindingHotKeyProblem(), "earlier problem");
    EXPECT_FALSE(fixture.controller->state().lastSaveError());
    EXPECT_TRUE(fixture.controller->toasts.empty());
}

// With true as the second argument the binding keys count as registered anew although nothing
// changed, so their old problem is settled. The launcher problem survives because this commit does
// not bring a new launcher key, and the storage problem goes because the save succeeded.
TEST(DarireriControllerCommits, ForcedRegistrationClearsTheBindingProblemButKeepsTheLauncherProblem)
{
    CommitFixture fixture;
    fixture.controller->state().setBindingHotKeyProblem("earlier problem");
    fixture.controller->state().setHotKeyProblem("launcher problem");
    fixture.controller->state().setStorageProblem("unreadable");

    EXPECT_TRUE(fixture.controller->commitConfiguration(fixture.controller->configuration(), true));

    EXPECT_FALSE(fixture.controller->state().bindingHotKeyProblem());
    EXPECT_EQ(fixture.controller->state().hotKeyProblem(), "launcher problem");
    EXPECT_FALSE(fixture.controller->state().storageProblem());
    EXPECT_EQ(fixture.controller->services().hotKey->shortcut(), kOptionD);
}

TEST(DarireriControllerCommits, RemovedBindingTakesItsOwnHotKeyAlongEvenWhenTheCallerLeftIt)
{
    CommitFixture fixture;
    DarireriConfiguration copy = fixture.controller->configuration();
    copy.bindings.erase("A");
    // Guards the premise: the copy still carries the combination of A without a binding for it. If
    // it did not, the test would pass without proving that the commit drops such leftovers.
    ASSERT_TRUE(copy.bindingHotKeys.contains("A"));

    EXPECT_TRUE(fixture.controller->commitConfiguration(copy, false));

    EXPECT_FALSE(fixture.controller->configuration().bindingHotKeys.contains("A"));
    // The leftover must vanish from all four places: the configuration in force, the file, the
    // controller's map and the service.
    EXPECT_FALSE(ConfigurationStore::decode(fixture.fileBytes()).bindingHotKeys.contains("A"));
    EXPECT_FALSE(fixture.controller->services().bindingHotKeys->shortcuts().contains("A"));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
}

// Success with a new launcher key does two things that the forced commit does not: the former key
// is released, and the launcher problem is cleared. Binding keys such as A must stay live through
// the change.
TEST(DarireriControllerCommits, NewLauncherKeyIsRegisteredAndClearsTheLauncherProblem)
{
    CommitFixture fixture;
    fixture.controller->state().setHotKeyProblem("launcher problem");
    DarireriConfiguration copy = fixture.controller->configuration();
    copy.settings.darireriHotKey = kControlOptionL;

    EXPECT_TRUE(fixture.controller->commitConfiguration(copy, false));

    EXPECT_EQ(fixture.controller->services().hotKey->shortcut(), kControlOptionL);
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kOptionD));
    EXPECT_TRUE(fixture.registry.liveCombinations().contains(kControlOptionA));
    EXPECT_FALSE(fixture.controller->state().hotKeyProblem());
}

TEST(DarireriControllerCommits, DisablingTheApplicationsPanelLeavesTheApplicationsView)
{
    CommitFixture fixture;
    // The view has to be open first; otherwise the check below would hold without the commit doing
    // anything.
    fixture.controller->state().setSearchView(true);
    EXPECT_TRUE(
        fixture.controller->updateSettings([](DarireriSettings &settings) { settings.applicationsEnabled = false; }));
    EXPECT_FALSE(fixture.controller->state().searchView());
}

// ----- hot-key map, key-by-key registration, failure list -----------------------------------------------------

TEST(DarireriControllerCommits, HotKeyMapCarriesTheSpecialKeysOnlyWhenTheyApply)
{
    DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    configuration.settings.applicationViewHotKey = kControlOptionW;
    configuration.settings.directLaunchPrefix = KeyShortcutPrefix{true, false, false, true};
    // The prefix holds control and command, so Q, which is bound but has no combination of its
    // own, gets both with its key code. A and S are bound as well, but their own combinations win
    // over the prefix.
    const BindingHotKey prefixQ{*KeyboardLayout::keyCode("Q"), true, false, false, true};

    DarireriController::HotKeyMap expected{{"A", kControlOptionA},
                                           {"S", kControlOptionS},
                                           {"Q", prefixQ},
                                           {"__applications", kControlOptionW},
                                           {"__workbench", kOptionF}};
    EXPECT_EQ(LauncherCommitActions::hotKeyMap(configuration), expected);

    // The application view's combination is still set at this point; switching the panel off is
    // enough to keep it out of the map. The workbench key, in contrast, drops out because it has
    // no combination any more.
    configuration.settings.applicationsEnabled = false;
    configuration.settings.workbenchHotKey.reset();
    expected.erase("__applications");
    expected.erase("__workbench");
    EXPECT_EQ(LauncherCommitActions::hotKeyMap(configuration), expected);
}

// Unlike a commit, this registration is not all or nothing: a refused key is reported with its
// status in the returned map, and the others stay in force. It works on the map it is given, which
// is why Z can be registered without being bound.
TEST(DarireriControllerCommits, KeyByKeyRegistrationKeepsEveryKeyTheSystemTakes)
{
    CommitFixture fixture;
    fixture.registry.refused[kControlOptionQ] = kTaken;
    fixture.registry.refused[kControlOptionW] = HotKeyStatus::eventHotKeyInvalidErr;
    // Alt F changes hands here. It was live under __workbench and is now wanted under
    // __applications, so the old registration must be released before the new one is asked for.
    const DarireriController::HotKeyMap wanted{{"A", kControlOptionA},
                                               {"Q", kControlOptionQ},
                                               {"Z", kControlOptionL},
                                               {"__workbench", kControlOptionW},
                                               {"__applications", kOptionF}};

    const auto failures = fixture.controller->commitActions().registerBindingHotKeysIndividually(wanted);

    EXPECT_EQ(failures, (std::map<std::string, std::int32_t>{{"Q", kTaken}, {"__workbench", -9879}}));
    const DarireriController::HotKeyMap live{
        {"A", kControlOptionA}, {"Z", kControlOptionL}, {"__applications", kOptionF}};
    EXPECT_EQ(fixture.controller->services().bindingHotKeys->shortcuts(), live);
    // S was registered before and is not wanted; A stayed registered throughout.
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionS));
    // Zero calls, since A already holds the wanted combination. Releasing and retaking it would
    // open a gap in which another application could grab it.
    EXPECT_EQ(std::count(fixture.registry.registerCalls.begin(), fixture.registry.registerCalls.end(), kControlOptionA),
              0);
    EXPECT_EQ(LauncherCommitActions::hotKeyFailureList(failures), "Q 键（-9878）、工作台（-9879）");
}

TEST(DarireriControllerCommits, FailureListNamesTheSpecialKeysInKeyOrder)
{
    // No sorting is needed for the expected order: std::map compares bytes, and digits come before
    // capital letters, which come before the underscore. So 1 and M precede the special keys, and
    // __applications precedes __workbench.
    const struct
    {
        const char *name;
        std::map<std::string, std::int32_t> failures;
        std::string expected;
    } cases[] = {
        {"nothing failed", {}, ""},
        {"one launcher key", {{"A", -9878}}, "A 键（-9878）"},
        {"special keys after launcher keys",
         {{"__workbench", -9878}, {"__applications", -50}, {"1", -9879}, {"M", -9878}},
         "1 键（-9879）、M 键（-9878）、应用面板（-50）、工作台（-9878）"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(LauncherCommitActions::hotKeyFailureList(row.failures), row.expected) << row.name;
}

// ----- setters ------------------------------------------------------------------------------------------------

TEST(DarireriControllerCommits, LauncherHotKeyPresetsAndCustomCombinations)
{
    const BindingHotKey optionSpace{49, false, true, false, false};
    // Differs from the preset above by the command flag alone, which is enough to make it a custom
    // combination. The stored preset then stays as it was, ready for when the custom one is
    // removed.
    const BindingHotKey optionCommandSpace{49, false, true, false, true};
    const struct
    {
        const char *name;
        std::optional<BindingHotKey> shortcut;
        HotKeyChoice expectedPreset;
        std::optional<BindingHotKey> expectedCustom;
        BindingHotKey expectedRegistered;
    } cases[] = {
        {"a preset's combination selects the preset", optionSpace, HotKeyChoice::optionSpace, std::nullopt,
         optionSpace},
        {"any other combination is kept as custom", optionCommandSpace, HotKeyChoice::controlOptionSpace,
         optionCommandSpace, optionCommandSpace},
        {"none returns to the preset", std::nullopt, HotKeyChoice::controlOptionSpace, std::nullopt,
         bindingHotKey(HotKeyChoice::controlOptionSpace)},
    };
    for (const auto &row : cases) {
        // A fresh fixture for each row, so that each starts with Alt D in force and no row sees
        // the keys chosen by the one before.
        CommitFixture fixture;
        EXPECT_TRUE(fixture.controller->setDarireriHotKey(row.shortcut)) << row.name;
        const DarireriSettings &settings = fixture.controller->configuration().settings;
        EXPECT_EQ(settings.hotKey, row.expectedPreset) << row.name;
        EXPECT_EQ(settings.darireriHotKey, row.expectedCustom) << row.name;
        EXPECT_EQ(fixture.controller->services().hotKey->shortcut(), row.expectedRegistered) << row.name;
        EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()).settings, settings) << row.name;
    }
}

// The setters differ while quitting: those for the launcher and the workbench leave no trace but
// their return value, while the one for the application view also records the message. None of
// them shows a toast.
TEST(DarireriControllerCommits, HotKeySettersRefuseSilentlyWhileQuitting)
{
    CommitFixture fixture;
    fixture.quit();
    EXPECT_FALSE(fixture.controller->setDarireriHotKey(kControlOptionL));
    EXPECT_FALSE(fixture.controller->setWorkbenchHotKey(kControlOptionW));
    // Must stand between the calls, because the next setter fills lastSaveError.
    EXPECT_FALSE(fixture.controller->state().lastSaveError());
    EXPECT_FALSE(fixture.controller->setApplicationViewHotKey(kControlOptionW));
    EXPECT_EQ(fixture.controller->state().lastSaveError(), "正在准备退出，请稍后再修改设置。");
    EXPECT_TRUE(fixture.controller->toasts.empty());
}

TEST(DarireriControllerCommits, ApplicationViewAndWorkbenchHotKeysAreRegisteredUnderTheirSpecialKeys)
{
    CommitFixture fixture;
    // Empty because the starting configuration sets no combination for the application view.
    EXPECT_FALSE(fixture.controller->commitActions().applicationViewHotKeyText());
    EXPECT_TRUE(fixture.controller->setApplicationViewHotKey(kControlOptionW));
    EXPECT_EQ(fixture.controller->commitActions().applicationViewHotKeyText(), kControlOptionW.title());
    // An empty optional removes the key: it leaves the controller's map, and Alt F is released at
    // the service.
    EXPECT_TRUE(fixture.controller->setWorkbenchHotKey(std::nullopt));
    EXPECT_FALSE(fixture.controller->services().bindingHotKeys->shortcuts().contains("__workbench"));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kOptionF));
}

// These refusals happen before any commit, so they are told by a toast alone. lastSaveError, the
// file and the registrations must not be touched. Each row breaks one condition and keeps the rest
// valid; in the first, Q is bound and its combination is free.
TEST(DarireriControllerCommits, OwnShortcutRefusalsLeaveTheLastSaveErrorAlone)
{
    const struct
    {
        const char *name;
        bool editing;
        std::string key;
        BindingHotKey shortcut;
        std::string toast;
    } cases[] = {
        {"binding edit mode", true, "Q", kControlOptionQ, "请先完成绑定编辑，再设置快捷键。"},
        {"unbound key", false, "W", kControlOptionW, "请先绑定这个按键。"},
        {"not a launcher key", false, "__workbench", kControlOptionW, "请先绑定这个按键。"},
        {"no Ctrl, Alt or Super", false, "Q", BindingHotKey{12, false, false, true, false},
         "快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。"},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        // Edit mode is entered before the toasts are cleared, so that the single toast counted
        // below is the refusal's own.
        if (row.editing)
            fixture.controller->beginBindingEdit();
        fixture.controller->state().setLastSaveError("earlier");
        fixture.controller->toasts.clear();
        const std::string bytesBefore = fixture.fileBytes();

        EXPECT_FALSE(fixture.controller->setIndependentShortcut(row.shortcut, row.key)) << row.name;

        EXPECT_EQ(fixture.controller->state().lastSaveError(), "earlier") << row.name;
        ASSERT_EQ(fixture.controller->toasts.size(), 1u) << row.name;
        EXPECT_EQ(fixture.controller->toasts.back().message, row.toast) << row.name;
        EXPECT_TRUE(fixture.controller->toasts.back().lasting) << row.name;
        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.name;
        EXPECT_TRUE(fixture.registry.registerCalls.empty()) << row.name;
    }
}

TEST(DarireriControllerCommits, OwnShortcutIsSetAndRemoved)
{
    CommitFixture fixture;
    // Both directions go through a commit: a combination is added to Q, then the one of A is
    // removed by an empty optional. That makes the two change notifications expected at the end.
    EXPECT_TRUE(fixture.controller->setIndependentShortcut(kControlOptionQ, "Q"));
    EXPECT_EQ(fixture.controller->configuration().bindingHotKeys.at("Q"), kControlOptionQ);
    EXPECT_TRUE(fixture.registry.liveCombinations().contains(kControlOptionQ));

    EXPECT_TRUE(fixture.controller->setIndependentShortcut(std::nullopt, "A"));
    EXPECT_FALSE(fixture.controller->configuration().bindingHotKeys.contains("A"));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
    EXPECT_EQ(fixture.changedNotifications, 2);
}

// In contrast to a refused combination for a single key, this refusal does become the last save
// error, besides being shown as a lasting toast.
TEST(DarireriControllerCommits, TurningTheActionsPanelOffIsRefusedWhileEditingBindings)
{
    CommitFixture fixture;
    fixture.controller->beginBindingEdit();
    fixture.controller->state().setSearchView(true);
    EXPECT_FALSE(
        fixture.controller->updateSettings([](DarireriSettings &settings) { settings.actionsEnabled = false; }));
    EXPECT_EQ(fixture.controller->state().lastSaveError(), "请先完成或取消绑定编辑，再关闭动作面板。");
    EXPECT_TRUE(fixture.controller->configuration().settings.actionsEnabled);
    // Stops the test here if there is no toast, as back() on an empty vector is undefined.
    ASSERT_FALSE(fixture.controller->toasts.empty());
    EXPECT_TRUE(fixture.controller->toasts.back().lasting);
}

// Having a prefix in the configuration is not enough for it to count as active. In the starting
// configuration Q is the one key that relies on it, since A and S have combinations of their own,
// so losing Q alone switches it off.
TEST(DarireriControllerCommits, DirectLaunchPrefixIsInForceOnlyWhileEveryKeyUsingItIsRegistered)
{
    CommitFixture fixture;
    const KeyShortcutPrefix prefix{true, false, false, true};
    EXPECT_FALSE(fixture.controller->commitActions().activeDirectLaunchPrefix());
    EXPECT_TRUE(fixture.controller->setDirectLaunchPrefix(prefix));
    EXPECT_EQ(fixture.controller->commitActions().activeDirectLaunchPrefix(), prefix);

    // Another application holds the prefix with Q: the commit that would need it again leaves Q unregistered.
    fixture.controller->services().bindingHotKeys->unregisterAll();
    fixture.registry.refused[*prefix.shortcut("Q")] = kTaken;
    fixture.controller->commitActions().registerBindingHotKeysIndividually(
        LauncherCommitActions::hotKeyMap(fixture.controller->configuration()));
    EXPECT_FALSE(fixture.controller->commitActions().activeDirectLaunchPrefix());
}

// ----- restoring the backup -----------------------------------------------------------------------------------

struct RestoreFixture : CommitFixture
{
    DarireriConfiguration backup;

    RestoreFixture()
    {
        // The second save leaves the first document as the backup.
        backup = controller->configuration();
        DarireriConfiguration newer = backup;
        newer.bindings.erase("Q");
        newer.settings.darireriHotKey = kControlOptionL;
        // An EXPECT, since ASSERT cannot be used in a constructor. This commit counts as one
        // change notification, and the counter is not reset afterwards, so tests built on this
        // fixture start from 1.
        EXPECT_TRUE(controller->commitConfiguration(newer, false));
        registry.registerCalls.clear();
        controller->toasts.clear();
    }
};

TEST(DarireriControllerCommits, RestoreTakesTheBackupAndKeepsTheReplacedFile)
{
    RestoreFixture fixture;
    // An undo offer for a removed binding refers to the configuration being replaced, so a restore
    // has to drop it along with the old error.
    fixture.controller->state().setLastRemoved(
        DarireriController::RemovedBinding{"W", commitFixtureWebsite("w.example"), {}});
    fixture.controller->state().setLastSaveError("earlier");
    // Taken before the restore, to recognise the replaced document among the files preserved
    // afterwards.
    const std::string replaced = fixture.fileBytes();

    EXPECT_TRUE(fixture.controller->restoreBackup());

    EXPECT_EQ(fixture.controller->configuration(), fixture.backup);
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), fixture.backup);
    EXPECT_EQ(fixture.controller->services().hotKey->shortcut(), kOptionD);
    EXPECT_EQ(fixture.controller->services().bindingHotKeys->shortcuts(),
              LauncherCommitActions::hotKeyMap(fixture.backup));
    EXPECT_FALSE(fixture.controller->state().lastRemoved());
    EXPECT_FALSE(fixture.controller->state().lastSaveError());
    bool preservedFound = false;
    // The preserved file's full name is not known here, so the folder is searched by prefix and
    // the contents decide. Should several files match, the last one listed settles the result.
    for (const std::string &name : fixture.folder.entries("data"))
        if (name.rfind("configuration.preserved-", 0) == 0)
            preservedFound = ZazovoruVodaTests::TemporaryFolder::read(fixture.folder / "data" / name) == replaced;
    EXPECT_TRUE(preservedFound);
    ASSERT_EQ(fixture.controller->toasts.size(), 1u);
    EXPECT_EQ(fixture.controller->toasts.back().message, "配置已恢复，原配置文件已另存保留");
    EXPECT_FALSE(fixture.controller->toasts.back().lasting);
    // A restore is not a commit.
    EXPECT_EQ(fixture.changedNotifications, 1);
}

// The backup is read, its hot keys are registered, and only then does it take the file's place. If
// it changes in between, the registered keys belong to a document that no longer exists, so the
// restore must give up and put the current keys back.
TEST(DarireriControllerCommits, RestoreRefusesABackupReplacedWhileItsHotKeysWereRegistered)
{
    RestoreFixture fixture;
    const std::string bytesBefore = fixture.fileBytes();
    const DarireriConfiguration configurationBefore = fixture.controller->configuration();
    const auto registrationsBefore = fixture.registrations();
    // Still a valid configuration, differing by one binding, so the refusal can only come from the
    // change and not from a decoding error.
    DarireriConfiguration other = fixture.backup;
    other.bindings["W"] = commitFixtureWebsite("w.example");
    fixture.hookedRegistry->beforeRegister = [&](const BindingHotKey &combination) {
        // Alt D is the launcher key of the backup, while L is the one in force. The first request
        // for it therefore falls after the backup was read and before the restore is finished.
        if (combination == kOptionD)
            fixture.folder.write("data/configuration.json.previous", JsonDocument::encode(other.toJson()));
    };

    EXPECT_FALSE(fixture.controller->restoreBackup());

    EXPECT_EQ(fixture.controller->state().lastSaveError(),
              "恢复失败，当前配置已保留。备份在恢复过程中发生变化，请重新恢复。");
    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.controller->configuration(), configurationBefore);
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
    ASSERT_EQ(fixture.controller->toasts.size(), 1u);
    EXPECT_TRUE(fixture.controller->toasts.back().lasting);
}

TEST(DarireriControllerCommits, RestoreRefusals)
{
    const struct
    {
        const char *name;
        std::function<void(RestoreFixture &)> prepare;
        std::string expectedPrefix;
        /// The reason from the file system or the decoder follows the prefix.
        bool reasonFollows;
    } cases[] = {
        {"invalid backup",
         [](RestoreFixture &fixture) { fixture.folder.write("data/configuration.json.previous", "{broken"); },
         "恢复失败：", true},
        {"missing backup",
         [](RestoreFixture &fixture) { std::filesystem::remove(fixture.folder / "data/configuration.json.previous"); },
         "恢复失败：", true},
        {"backup's launcher key held elsewhere",
         [](RestoreFixture &fixture) { fixture.registry.refused[kOptionD] = kTaken; },
         "恢复配置中的快捷键被占用或不可用（-9878），当前配置已保留。", false},
    };
    for (const auto &row : cases) {
        // The constructor still registers Alt D and then gives it up for L, so a refusal that
        // prepare sets for Alt D is first met by the restore.
        RestoreFixture fixture;
        row.prepare(fixture);
        const std::string bytesBefore = fixture.fileBytes();
        const auto registrationsBefore = fixture.registrations();

        EXPECT_FALSE(fixture.controller->restoreBackup()) << row.name;

        ASSERT_TRUE(fixture.controller->state().lastSaveError()) << row.name;
        EXPECT_EQ(fixture.controller->state().lastSaveError()->rfind(row.expectedPrefix, 0), 0u)
            << row.name << ": " << *fixture.controller->state().lastSaveError();
        // With no reason to follow, the message must not be longer than the prefix. Together with
        // the check above this amounts to equality for the row with the held launcher key.
        EXPECT_EQ(fixture.controller->state().lastSaveError()->size() > row.expectedPrefix.size(), row.reasonFollows)
            << row.name;
        EXPECT_EQ(fixture.fileBytes(), bytesBefore) << row.name;
        EXPECT_EQ(fixture.registrations(), registrationsBefore) << row.name;
    }
}

// ----- a finished application scan ----------------------------------------------------------------------------

TEST(DarireriControllerCommits, FinishedScanKeepsTheLauncherDatesAndNamesKnownApplications)
{
    const auto &[knownIdentifier, knownName] = *ApplicationNames::knownNames().begin();
    DarireriConfiguration configuration = CommitFixture::startingConfiguration();
    // Q is not among the applications handed over below, so its new name can come only from the
    // table of known names. Its alias must survive the renaming.
    configuration.bindings["Q"].target.bundleIdentifier = knownIdentifier;
    const std::string alphaIdentity = configuration.bindings.at("A").target.id();
    // All three dates are set, so it shows which ones the merge keeps. From {100, 50, 200} and the
    // refreshed {900, 60, none} comes {100, 60, 200}: the first and third stay, the second is
    // replaced.
    configuration.applicationMetadata[alphaIdentity] = ApplicationMetadata{Date{100}, Date{50}, Date{200}};
    CommitFixture fixture(configuration);
    fixture.controller->state().beginScan();

    const std::map<std::string, ApplicationMetadata> refreshed{
        {alphaIdentity, ApplicationMetadata{Date{900}, Date{60}, std::nullopt}},
        {"app:/opt/applications/New.desktop", ApplicationMetadata{Date{900}, Date{70}, std::nullopt}},
    };
    fixture.controller->commitActions().completeApplicationScan({configuration.bindings.at("A").target}, refreshed, {});

    const DarireriConfiguration &saved = fixture.controller->configuration();
    EXPECT_EQ(saved.applicationMetadata.at(alphaIdentity), (ApplicationMetadata{Date{100}, Date{60}, Date{200}}));
    // An application without earlier metadata takes the refreshed entry whole, here with 900 as
    // its first date. rbegin() is that entry because its identity sorts after the one of Alpha.
    EXPECT_EQ(saved.applicationMetadata.at("app:/opt/applications/New.desktop"), refreshed.rbegin()->second);
    EXPECT_EQ(saved.bindings.at("Q").target.name, knownName);
    EXPECT_EQ(saved.bindings.at("Q").alias, "笔");
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), saved);
    EXPECT_FALSE(fixture.controller->state().scanning());
    EXPECT_EQ(fixture.controller->state().applications().size(), 1u);
    // The editor is told to reload its choices as the last of its calls, so that it offers the new
    // list of applications.
    EXPECT_EQ(fixture.editing->calls.back(), "reloadChoices");
    EXPECT_TRUE(fixture.controller->scans.empty());
}

// While a storage problem stands, the configuration in force may not be what the user's file
// holds, and saving scan results would overwrite that file. The new metadata is therefore kept out
// of both the file and the configuration.
TEST(DarireriControllerCommits, FinishedScanWritesNothingOverAnUnreadableConfiguration)
{
    CommitFixture fixture;
    fixture.controller->state().setStorageProblem("配置文件无法读取。");
    const std::string bytesBefore = fixture.fileBytes();
    fixture.controller->commitActions().completeApplicationScan(
        {}, {{"app:/opt/applications/New.desktop", ApplicationMetadata{Date{900}, std::nullopt, std::nullopt}}}, {});
    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
    EXPECT_EQ(fixture.changedNotifications, 0);
}

// The controller records scans here without running them, so the vector shows how many were
// started and with which force argument: {true} is one forced scan. An empty list of scanned
// folders must not count as a change.
TEST(DarireriControllerCommits, FinishedScanStartsTheNextScanWhenOneWasAskedForOrTheFoldersChanged)
{
    const struct
    {
        const char *name;
        bool scanAgain;
        std::vector<std::string> scannedDirectories;
        std::vector<bool> expectedScans;
    } cases[] = {
        {"nothing asked", false, {}, {}},
        {"asked meanwhile", true, {}, {true}},
        {"folders changed meanwhile", false, {"/opt/earlier"}, {true}},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        if (row.scanAgain)
            fixture.controller->state().requestAnotherScan();
        fixture.controller->commitActions().completeApplicationScan({}, {}, row.scannedDirectories);
        EXPECT_EQ(fixture.controller->scans, row.expectedScans) << row.name;
        // The request is used up by the scan it starts; if it stayed set, the end of that scan
        // would start yet another.
        EXPECT_FALSE(fixture.controller->state().scanAgain()) << row.name;
        EXPECT_EQ(fixture.changedNotifications, 0) << row.name;
    }
}

} // namespace DarireriControllerCommitsTestCases
