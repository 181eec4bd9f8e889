/*
 * Checks how the launcher controller saves, drafts, removes and restores key bindings, and how it
 * answers clicks and hovers on key tiles. The tests drive the controller of a CommitFixture, then
 * compare its configuration, the stored file, the live hot keys and the recorded toasts and editor
 * calls. Outside edit mode a save or removal is committed at once; after beginBindingEdit the same
 * calls change a draft with an undo history, which finishBindingEdit commits and cancelBindingEdit
 * drops. The fixture starts with A (Alpha), Q and S (example.com) bound, and with hot keys of
 * their own on A and S. Table-driven tests build a new fixture per row, so rows can't affect one
 * another.
 */
#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerEditModeTestCases {

namespace {

// Keeps the order in which the toasts were raised, so comparing the result with a literal list
// also fails on an extra, missing or reordered toast.
std::vector<std::string> toastMessages(const RecordingDarireriController &controller)
{
    std::vector<std::string> messages;
    for (const auto &toast : controller.toasts)
        messages.push_back(toast.message);
    return messages;
}

} // namespace

// ----- saving a binding from the form -------------------------------------------------------------------------

TEST(DarireriControllerEditMode, SavedBindingTakesTheChosenKeyAndFreesTheKeysItMovesFrom)
{
    const KeyBinding alpha = commitFixtureApplication("Alpha");
    const KeyBinding beta = commitFixtureApplication("Beta");
    const struct
    {
        // Streamed into the failure messages, since the line number of an assertion in the loop is
        // the same for all rows.
        const char *name;
        // The key the form was opened on. When it differs from destination the binding is moved,
        // so source ends up unbound.
        std::string source;
        std::string destination;
        // Further keys to free in the same save. It may contain destination, and that key must
        // still end up bound: with {"Q", "A"} and destination Q, only A is freed, which leaves {Q,
        // S}.
        std::vector<std::string> movingFrom;
        KeyBinding binding;
        // The whole set of bound keys after the save, starting from {A, Q, S}. Moving from A and Q
        // to W frees two keys and binds one, which gives {S, W}.
        std::set<std::string> expectedBoundKeys;
    } cases[] = {
        {"same key replaces the binding", "Q", "Q", {}, beta, {"A", "Q", "S"}},
        {"another key moves it off the source", "Q", "W", {}, beta, {"A", "S", "W"}},
        {"one key the application moves from", "W", "W", {"A"}, alpha, {"Q", "S", "W"}},
        {"several keys the application moves from", "W", "W", {"A", "Q"}, alpha, {"S", "W"}},
        {"a moving key equal to the chosen key stays bound", "Q", "Q", {"Q", "A"}, alpha, {"Q", "S"}},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        EXPECT_TRUE(fixture.controller->saveBinding(row.binding, row.source, row.destination, row.movingFrom))
            << row.name;
        // Collected into a set so that the comparison covers keys that should have gone as well as
        // the one that was added.
        std::set<std::string> bound;
        for (const auto &[key, binding] : fixture.controller->configuration().bindings)
            bound.insert(key);
        EXPECT_EQ(bound, row.expectedBoundKeys) << row.name;
        // The set above shows only that the key is bound; this shows that it holds the new
        // binding. at() throws on an unbound key instead of adding an empty entry.
        EXPECT_EQ(fixture.controller->configuration().bindings.at(row.destination), row.binding) << row.name;
        // Decoding the file and comparing it with memory shows that the save reached the disk and
        // that the two agree.
        EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), fixture.controller->configuration()) << row.name;
        EXPECT_EQ(toastMessages(*fixture.controller), std::vector<std::string>{"绑定已保存"}) << row.name;
        // Closing the editor and giving back the focus are recorded as one entry, and it has to be
        // the last thing the save asks of the editor.
        EXPECT_EQ(fixture.editing->calls.back(), "closeEditor|refocus") << row.name;
    }
}

// A hot key belongs to the key it was set on and does not travel with the binding: S moves to W
// here, yet W gets no hot key from it.
TEST(DarireriControllerEditMode, FreedKeysLoseTheirOwnHotKeys)
{
    CommitFixture fixture;
    // "A" and "S" both lose their bindings to the move; their own shortcuts go with them.
    EXPECT_TRUE(fixture.controller->saveBinding(commitFixtureApplication("Alpha"), "S", "W", {"A"}));
    // The configuration and the registry are checked apart, because a combination could be gone
    // from one and still be active in the other.
    EXPECT_TRUE(fixture.controller->configuration().bindingHotKeys.empty());
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionS));
}

// Saving an application that neither the scan nor the configuration knows also records it in
// addedApplications. That list starts empty, so the expected counts are totals.
TEST(DarireriControllerEditMode, UnknownApplicationJoinsTheAddedApplicationsOnce)
{
    const struct
    {
        const char *name;
        KeyBinding binding;
        // When true, the target is put among the scanned applications before the save, so there is
        // no need to record it as added.
        bool scanned;
        std::size_t expectedAdded;
    } cases[] = {
        {"application found by no scan", commitFixtureApplication("Gamma"), false, 1},
        {"application the scan knows", commitFixtureApplication("Gamma"), true, 0},
        {"not an application", commitFixtureWebsite("gamma.example"), false, 0},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        if (row.scanned) {
            // The list is copied, extended and set as a whole, which keeps the applications the
            // fixture already had.
            std::vector<LaunchTarget> scanned = fixture.controller->state().applications();
            scanned.push_back(row.binding.target);
            fixture.controller->state().testing().setApplications(std::move(scanned));
        }
        EXPECT_TRUE(fixture.controller->saveBinding(row.binding, "W", "W", {})) << row.name;
        EXPECT_EQ(fixture.controller->configuration().addedApplications.size(), row.expectedAdded) << row.name;
        // Saving it on a second key adds nothing more.
        EXPECT_TRUE(fixture.controller->saveBinding(row.binding, "E", "E", {})) << row.name;
        EXPECT_EQ(fixture.controller->configuration().addedApplications.size(), row.expectedAdded) << row.name;
    }
}

// A refusal has to be complete: the bindings, the configuration, the undo history and the open
// editor all stay as they were, and the caller learns of it from the false result.
TEST(DarireriControllerEditMode, RefusedSaveChangesNothingAndAnswersFalse)
{
    const struct
    {
        // The row named "the commit fails" is also picked out by this text further down, so the
        // two strings have to be changed together.
        const char *name;
        std::function<void(CommitFixture &)> prepare;
        std::string destination;
    } cases[] = {
        {"quitting", [](CommitFixture &fixture) { fixture.quit(); }, "W"},
        {"not a launcher key", [](CommitFixture &) {}, "__workbench"},
        {"the commit fails",
         [](CommitFixture &fixture) {
             // A directory in place of the file makes the write fail without relying on file
             // permissions. The file has to go first, because create_directory can't replace it.
             std::filesystem::remove(fixture.controller->store().url());
             std::filesystem::create_directory(fixture.controller->store().url());
         },
         "W"},
    };
    for (const auto &row : cases) {
        // Three rows in two modes make six combinations. One of them, the failing commit in edit
        // mode, is skipped below, which leaves five that must be refused.
        for (const bool editing : {false, true}) {
            CommitFixture fixture;
            // Edit mode begins before prepare runs, so that the refusal meets a draft that is
            // already open.
            if (editing)
                fixture.controller->beginBindingEdit();
            row.prepare(fixture);
            // Outside edit mode this gives the committed bindings, in edit mode those of the
            // draft, so one comparison serves both. The snapshot is taken after prepare, so that
            // only effects of the save can show up as differences.
            const auto bindingsBefore = fixture.controller->editingBindings();
            const auto historyBefore =
                fixture.controller->state().draft() ? fixture.controller->state().draft()->history.size() : 0;
            const DarireriConfiguration configurationBefore = fixture.controller->configuration();
            // Drops what beginning the edit or preparing the row may have recorded, so that an
            // empty list at the end speaks for the save alone.
            fixture.editing->calls.clear();

            const bool saved =
                fixture.controller->saveBinding(commitFixtureApplication("Gamma"), "W", row.destination, {});

            // In edit mode the draft takes the binding before anything is saved, so only the refusals that come
            // first apply there.
            const bool refusedHere = !editing || std::string(row.name) != "the commit fails";
            if (!refusedHere)
                continue;
            EXPECT_FALSE(saved) << row.name << (editing ? " (editing)" : "");
            EXPECT_EQ(fixture.controller->editingBindings(), bindingsBefore) << row.name;
            EXPECT_EQ(fixture.controller->configuration(), configurationBefore) << row.name;
            if (fixture.controller->state().draft()) {
                EXPECT_EQ(fixture.controller->state().draft()->history.size(), historyBefore) << row.name;
            }
            // No call at all means that the form is not told to close, so what the user entered is
            // not thrown away by a refused save.
            EXPECT_TRUE(fixture.editing->calls.empty()) << row.name;
        }
    }
}

// In edit mode a save that frees several keys still counts as one step, so a single undo has to
// bring all of them back.
TEST(DarireriControllerEditMode, DraftSaveIsOneUndoStepAndTouchesNoFile)
{
    CommitFixture fixture;
    const std::string bytesBefore = fixture.fileBytes();
    fixture.controller->beginBindingEdit();
    // A copy taken before the save, to compare with the bindings after the undo.
    const auto original = fixture.controller->editingBindings();

    // Source S and the moving keys A and Q are all freed and W is bound, so {A, Q, S} becomes {W}
    // in one call.
    EXPECT_TRUE(fixture.controller->saveBinding(commitFixtureApplication("Alpha"), "S", "W", {"A", "Q"}));

    std::set<std::string> bound;
    for (const auto &[key, binding] : fixture.controller->editingBindings())
        bound.insert(key);
    EXPECT_EQ(bound, std::set<std::string>{"W"});
    // One entry for the whole call, not one for each of the four keys it touches.
    EXPECT_EQ(fixture.controller->state().draft()->history.size(), 1u);
    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
    EXPECT_TRUE(fixture.controller->configuration().addedApplications.empty());
    EXPECT_EQ(toastMessages(*fixture.controller), std::vector<std::string>{"已更新草稿 · 完成后保存"});

    fixture.controller->editModeActions().undoBindingEdit();
    EXPECT_EQ(fixture.controller->editingBindings(), original);
}

// ----- edit mode ----------------------------------------------------------------------------------------------

TEST(DarireriControllerEditMode, FinishCommitsEveryDraftChangeAtOnce)
{
    CommitFixture fixture;
    // Search view is switched on first so that the check after beginBindingEdit shows that
    // entering edit mode leaves it.
    fixture.controller->state().setSearchView(true);
    fixture.controller->beginBindingEdit();
    EXPECT_FALSE(fixture.controller->state().searchView());

    fixture.controller->removeBinding("A");
    // Z is unbound, so this swap amounts to moving the binding of S to Z.
    fixture.controller->swapDraftBindings("S", "Z");
    EXPECT_TRUE(fixture.controller->saveBinding(commitFixtureWebsite("b.example"), "B", "B", {}));
    // Three draft changes have been made by now, and listeners must not hear of them before they
    // are committed.
    EXPECT_EQ(fixture.changedNotifications, 0);
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());

    EXPECT_TRUE(fixture.controller->editModeActions().finishBindingEdit(true));

    EXPECT_FALSE(fixture.controller->state().draft());
    // One notification for the whole commit, however many changes the draft gathered.
    EXPECT_EQ(fixture.changedNotifications, 1);
    const DarireriConfiguration &saved = fixture.controller->configuration();
    std::set<std::string> bound;
    for (const auto &[key, binding] : saved.bindings)
        bound.insert(key);
    // Starting from {A, Q, S}, removing A leaves {Q, S}, the swap makes it {Q, Z} and the save
    // adds B.
    EXPECT_EQ(bound, (std::set<std::string>{"B", "Q", "Z"}));
    EXPECT_EQ(saved.bindings.at("Z"), commitFixtureWebsite("example.com"));
    // A and S lost their bindings and with them their own hot keys.
    EXPECT_TRUE(saved.bindingHotKeys.empty());
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), saved);
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionS));
    // These are the toasts of the three draft changes; the successful finish adds none of its own.
    EXPECT_EQ(toastMessages(*fixture.controller),
              (std::vector<std::string>{"已移除 · 完成后保存", "位置已交换 · 完成后保存", "已更新草稿 · 完成后保存"}));
}

TEST(DarireriControllerEditMode, CancelLeavesFileAndHotKeysExactlyAsBefore)
{
    CommitFixture fixture;
    const std::string bytesBefore = fixture.fileBytes();
    // Taken before edit mode begins, so the comparison covers entering, changing and cancelling
    // together.
    const auto registrationsBefore = fixture.registrations();
    fixture.controller->beginBindingEdit();
    fixture.controller->removeBinding("A");
    fixture.controller->removeBinding("S");

    fixture.controller->editModeActions().cancelBindingEdit();

    EXPECT_FALSE(fixture.controller->state().draft());
    EXPECT_EQ(fixture.fileBytes(), bytesBefore);
    EXPECT_EQ(fixture.registrations(), registrationsBefore);
    EXPECT_EQ(fixture.controller->editingBindings(), CommitFixture::startingConfiguration().bindings);
    EXPECT_EQ(fixture.changedNotifications, 0);
    // Releasing the combinations and registering them again could end in the same state, but it
    // would leave calls here. Cancelling has to do without that, since another application could
    // take a combination in between.
    EXPECT_TRUE(fixture.registry.registerCalls.empty());
}

// When the commit fails, the user must be able to go on editing, so the draft is compared as a
// whole, undo history included.
TEST(DarireriControllerEditMode, FailedFinishKeepsTheDraftAndItsHistory)
{
    CommitFixture fixture;
    fixture.controller->beginBindingEdit();
    fixture.controller->removeBinding("Q");
    fixture.controller->swapDraftBindings("A", "W");
    // Copied by value; a reference would follow the draft and make the later comparison
    // meaningless.
    const BindingEditor draftBefore = *fixture.controller->state().draft();
    // The moved binding keeps no hot key, but the file cannot be written.
    std::filesystem::remove(fixture.controller->store().url());
    std::filesystem::create_directory(fixture.controller->store().url());

    EXPECT_FALSE(fixture.controller->editModeActions().finishBindingEdit(true));

    ASSERT_TRUE(fixture.controller->state().draft());
    EXPECT_EQ(*fixture.controller->state().draft(), draftBefore);
    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
    // The draft had moved the binding of A to W, which would cost A its hot key. As nothing was
    // committed, the old combination has to stay active.
    EXPECT_TRUE(fixture.registry.liveCombinations().contains(kControlOptionA));
    ASSERT_TRUE(fixture.controller->state().lastSaveError());
    // rfind with position 0 looks for the text at the very start only, so this is a prefix test
    // and whatever follows the sentence is left open.
    EXPECT_EQ(fixture.controller->state().lastSaveError()->rfind("保存失败，修改仍保留在当前编辑中。", 0), 0u);
}

// A combination that can't be registered stops the commit just as a failed write does, and the
// draft survives it.
TEST(DarireriControllerEditMode, HotKeyConflictOnFinishKeepsTheDraft)
{
    CommitFixture fixture;
    fixture.controller->setDirectLaunchPrefix(KeyShortcutPrefix{true, true, false, false});
    fixture.controller->beginBindingEdit();
    // Under the prefix Ctrl Alt, the new binding of W needs Ctrl Alt W, which another application holds.
    fixture.registry.refused[commitFixtureCombination("W", true, true)] = kTaken;
    // This succeeds although the combination is refused, because a draft change registers no hot
    // keys. The conflict comes to light only on finish.
    EXPECT_TRUE(fixture.controller->saveBinding(commitFixtureWebsite("w.example"), "W", "W", {}));

    EXPECT_FALSE(fixture.controller->editModeActions().finishBindingEdit(true));

    EXPECT_TRUE(fixture.controller->state().draft());
    EXPECT_FALSE(fixture.controller->configuration().bindings.contains("W"));
    EXPECT_EQ(fixture.controller->state().lastSaveError(), "快捷键已被占用或不可用（-9878）。原设置已保留。");
}

// The history is capped at 100 steps, and the oldest is dropped when another one comes in.
TEST(DarireriControllerEditMode, UndoHistoryKeepsTheLastHundredSteps)
{
    CommitFixture fixture;
    fixture.controller->beginBindingEdit();
    const KeyBinding first = commitFixtureWebsite("step-1.example");
    // 101 saves are one more than the history holds. The dropped entry is the state before step 1,
    // in which W was unbound.
    for (int step = 1; step <= 101; ++step)
        EXPECT_TRUE(fixture.controller->saveBinding(commitFixtureWebsite("step-" + std::to_string(step) + ".example"),
                                                    "W", "W", {}));
    EXPECT_EQ(fixture.controller->state().draft()->history.size(), 100u);

    // The draft stands at step 101, so 100 undos lead back to the result of step 1.
    for (int step = 0; step < 100; ++step)
        fixture.controller->editModeActions().undoBindingEdit();
    EXPECT_TRUE(fixture.controller->state().draft()->history.empty());
    // The first step fell out of the history: undoing can only go back to its result.
    EXPECT_EQ(fixture.controller->editingBindings().at("W"), first);

    // Undo with an empty history changes nothing.
    fixture.controller->editModeActions().undoBindingEdit();
    EXPECT_EQ(fixture.controller->editingBindings().at("W"), first);
}

TEST(DarireriControllerEditMode, SwapsThatChangeNothingAddNoUndoStep)
{
    const struct
    {
        const char *name;
        std::string a;
        std::string b;
        // An undo step is expected only if the bindings differ after the swap; otherwise the user
        // would press undo and see no effect.
        std::size_t expectedHistory;
    } cases[] = {
        {"a tile onto itself", "A", "A", 0},
        {"two unbound keys", "W", "E", 0},
        {"two keys with equal bindings", "A", "Z", 0},
        {"not a launcher key", "A", "__workbench", 0},
        {"a bound key onto an unbound one", "A", "W", 1},
    };
    for (const auto &row : cases) {
        DarireriConfiguration configuration = CommitFixture::startingConfiguration();
        // Z gets the same binding as A, so swapping the two leaves the bindings as they were,
        // although the keys are different.
        configuration.bindings["Z"] = configuration.bindings.at("A");
        CommitFixture fixture(configuration);
        fixture.controller->beginBindingEdit();
        fixture.controller->swapDraftBindings(row.a, row.b);
        EXPECT_EQ(fixture.controller->state().draft()->history.size(), row.expectedHistory) << row.name;
        // The toast is the same whether or not anything moved, so it can't serve as a sign that a
        // step was added.
        EXPECT_EQ(toastMessages(*fixture.controller), std::vector<std::string>{"位置已交换 · 完成后保存"}) << row.name;
    }
}

TEST(DarireriControllerEditMode, EditModeNeedsTheActionsPanelAndEndsNothingWhileQuitting)
{
    DarireriConfiguration withoutActions = CommitFixture::startingConfiguration();
    // With the actions panel switched off, beginBindingEdit leaves the controller without a draft.
    withoutActions.settings.actionsEnabled = false;
    CommitFixture refused(withoutActions);
    refused.controller->beginBindingEdit();
    EXPECT_FALSE(refused.controller->state().draft());

    CommitFixture fixture;
    fixture.controller->beginBindingEdit();
    fixture.controller->removeBinding("A");
    // Quitting starts while a draft with one step is open. From here on undo, cancel and finish
    // are all ignored, so the draft and its single step remain.
    fixture.quit();
    fixture.controller->editModeActions().undoBindingEdit();
    fixture.controller->editModeActions().cancelBindingEdit();
    EXPECT_FALSE(fixture.controller->editModeActions().finishBindingEdit(true));
    ASSERT_TRUE(fixture.controller->state().draft());
    EXPECT_EQ(fixture.controller->state().draft()->history.size(), 1u);
}

// ----- removing and undoing -----------------------------------------------------------------------------------

TEST(DarireriControllerEditMode, CommittedRemovalCanBeUndoneWithItsLiveHotKey)
{
    CommitFixture fixture;
    fixture.controller->removeBinding("A");

    EXPECT_FALSE(fixture.controller->configuration().bindings.contains("A"));
    EXPECT_FALSE(fixture.registry.liveCombinations().contains(kControlOptionA));
    ASSERT_TRUE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->state().lastRemoved()->key, "A");
    EXPECT_EQ(fixture.controller->state().lastRemoved()->binding, commitFixtureApplication("Alpha"));
    EXPECT_EQ(fixture.controller->state().lastRemoved()->hotKey, kControlOptionA);
    ASSERT_EQ(fixture.controller->toasts.size(), 1u);
    EXPECT_EQ(fixture.controller->toasts.back().message, "已移除绑定");
    EXPECT_FALSE(fixture.controller->toasts.back().lasting);
    // Calling an empty std::function throws, so the test stops here if the toast offers no undo.
    ASSERT_TRUE(fixture.controller->toasts.back().undo);

    // "撤销" on the toast.
    fixture.controller->toasts.back().undo();

    EXPECT_EQ(fixture.controller->configuration(), CommitFixture::startingConfiguration());
    EXPECT_EQ(ConfigurationStore::decode(fixture.fileBytes()), CommitFixture::startingConfiguration());
    EXPECT_TRUE(fixture.registry.liveCombinations().contains(kControlOptionA));
    // A successful undo uses up the record, so the same removal can't be restored twice.
    EXPECT_FALSE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->toasts.back().message, "绑定已恢复");
}

// The key was bound again after the removal, and undoing must not replace that newer binding. The
// record is kept and the toast stays up with its undo action.
TEST(DarireriControllerEditMode, UndoRefusesToOverwriteANewerBinding)
{
    CommitFixture fixture;
    fixture.controller->removeBinding("Q");
    ASSERT_TRUE(fixture.controller->saveBinding(commitFixtureWebsite("new.example"), "Q", "Q", {}));

    EXPECT_FALSE(fixture.controller->undoRemoval());

    EXPECT_EQ(fixture.controller->configuration().bindings.at("Q"), commitFixtureWebsite("new.example"));
    EXPECT_TRUE(fixture.controller->state().lastRemoved());
    EXPECT_EQ(fixture.controller->toasts.back().message, "这个键位已有新绑定，未覆盖。");
    EXPECT_TRUE(fixture.controller->toasts.back().lasting);
    EXPECT_TRUE(fixture.controller->toasts.back().undo);
}

TEST(DarireriControllerEditMode, FailedUndoKeepsTheRecordAndOffersToTryAgain)
{
    CommitFixture fixture;
    fixture.controller->removeBinding("A");
    // Refused only after the removal, which released the combination; this plays another
    // application taking it in the meantime.
    fixture.registry.refused[kControlOptionA] = kTaken;

    EXPECT_FALSE(fixture.controller->undoRemoval());

    EXPECT_TRUE(fixture.controller->state().lastRemoved());
    // The binding is not restored without its hot key: the undo either brings back both or changes
    // nothing.
    EXPECT_FALSE(fixture.controller->configuration().bindings.contains("A"));
    EXPECT_EQ(fixture.controller->toasts.back().message, "快捷键已被占用或不可用（-9878）。原设置已保留。");
    EXPECT_TRUE(fixture.controller->toasts.back().lasting);
    ASSERT_TRUE(fixture.controller->toasts.back().undo);

    // The other application lets go; the same toast's "撤销" now works.
    fixture.registry.refused.clear();
    fixture.controller->toasts.back().undo();
    EXPECT_FALSE(fixture.controller->state().lastRemoved());
    EXPECT_TRUE(fixture.registry.liveCombinations().contains(kControlOptionA));
}

// Removals in edit mode go to the history of the draft. The lastRemoved slot keeps the removal
// committed earlier, here that of Q.
TEST(DarireriControllerEditMode, RemovalInEditModeLeavesTheUndoSlotAlone)
{
    CommitFixture fixture;
    fixture.controller->removeBinding("Q");
    const auto slot = fixture.controller->state().lastRemoved();
    ASSERT_TRUE(slot);
    fixture.controller->beginBindingEdit();
    // Clears what the committed removal of Q left behind, so that the counts below cover the two
    // removals in edit mode.
    fixture.controller->toasts.clear();
    fixture.editing->calls.clear();

    fixture.controller->removeBinding("A");
    fixture.controller->removeBinding("W"); // unbound: nothing at all

    EXPECT_EQ(fixture.controller->state().lastRemoved()->key, slot->key);
    EXPECT_EQ(fixture.controller->state().draft()->history.size(), 1u);
    EXPECT_TRUE(fixture.controller->configuration().bindings.contains("A"));
    EXPECT_EQ(toastMessages(*fixture.controller), std::vector<std::string>{"已移除 · 完成后保存"});
    EXPECT_EQ(fixture.editing->calls, std::vector<std::string>{"closeEditor|refocus"});
}

// A toast can stay on screen longer than the controller lives, so its action has to notice that
// the controller is gone instead of reaching into freed memory.
TEST(DarireriControllerEditMode, UndoActionOutlivingTheControllerDoesNothing)
{
    std::function<void()> undo;
    {
        CommitFixture fixture;
        fixture.controller->removeBinding("A");
        // Copied out of the toast, because the toast list is destroyed together with the fixture
        // at the end of this block.
        undo = fixture.controller->toasts.back().undo;
    }
    ASSERT_TRUE(undo);
    undo();
}

// ----- key tile hooks -----------------------------------------------------------------------------------------

TEST(DarireriControllerEditMode, TileClickLaunchesOrOpensTheRightCard)
{
    const struct
    {
        const char *name;
        bool editMode;
        std::string key;
        bool missing;
        // Empty when the click must not reach the editor at all, as is the case for a launch.
        std::string expectedCall;
        bool expectedLaunch;
    } cases[] = {
        {"bound key launches", false, "A", false, "", true},
        {"missing target opens its form", false, "A", true, "showBindingEditor|A", false},
        {"edit mode opens the form", true, "A", false, "showBindingEditor|A", false},
        {"unbound key opens the key card", false, "W", false, "showKeyCard|W", false},
        {"unbound key in edit mode opens the key card", true, "W", false, "showKeyCard|W", false},
    };
    for (const auto &row : cases) {
        CommitFixture fixture;
        if (row.editMode)
            fixture.controller->beginBindingEdit();
        // Qt allows widgets only once a QApplication exists, so the test program has to create one
        // before this runs.
        QWidget tile;
        fixture.controller->editModeActions().keyTileClicked(row.key, row.missing, &tile);
        EXPECT_EQ(fixture.controller->launches.size(), row.expectedLaunch ? 1u : 0u) << row.name;
        if (row.expectedLaunch) {
            EXPECT_EQ(fixture.controller->launches.front(), commitFixtureApplication("Alpha").target) << row.name;
        }
        EXPECT_EQ(fixture.editing->calls,
                  row.expectedCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.expectedCall})
            << row.name;
    }
}

TEST(DarireriControllerEditMode, HoverLineNamesTheKeyAndItsBinding)
{
    CommitFixture fixture;
    QLabel label;
    DarireriShortcutHint hint(std::nullopt, QStringLiteral("Alt D"), QRect(0, 0, 400, 28), nullptr);
    // A widget that was never shown counts as hidden, so without this the later isHidden check
    // would pass even if hovering did nothing.
    hint.show();
    fixture.controller->testing().setHoverLabel(&label);
    fixture.controller->testing().setShortcutHint(&hint);

    fixture.controller->editModeActions().keyTileHovered("Q", true);
    EXPECT_EQ(label.text(), QStringLiteral("键位 Q · 笔"));
    // The hint makes way for the hover line and comes back when the pointer leaves the tile.
    EXPECT_TRUE(hint.isHidden());
    fixture.controller->editModeActions().keyTileHovered("A", true);
    EXPECT_EQ(label.text(), QStringLiteral("键位 A · Alpha"));
    fixture.controller->editModeActions().keyTileHovered("W", true);
    EXPECT_EQ(label.text(), QStringLiteral("键位 W · 点击绑定"));
    fixture.controller->editModeActions().keyTileHovered("W", false);
    EXPECT_EQ(label.text(), QString());
    EXPECT_FALSE(hint.isHidden());

    fixture.controller->beginBindingEdit();
    fixture.controller->removeBinding("Q");
    // Q is still bound in the committed configuration, but the hover line follows the draft and so
    // offers to bind it.
    fixture.controller->editModeActions().keyTileHovered("Q", true);
    EXPECT_EQ(label.text(), QStringLiteral("键位 Q · 点击绑定"));
    fixture.controller->editModeActions().keyTileHovered("Q", false);
    // Leaving a tile in edit mode brings back the editing prompt; outside edit mode the line is
    // emptied instead.
    EXPECT_EQ(label.text(), QStringLiteral("点击修改 · 拖动交换位置"));
}

} // namespace DarireriControllerEditModeTestCases
