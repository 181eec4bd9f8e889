/*
 * Takes a folder that was really moved into a fixture Trash, runs
 * SpaceCleaningTransaction::restore on its record and compares the returned record with what lies
 * on disk. The record carries the proof and folder identities taken before the move, and restore
 * is judged against them. Four things are observed: the returned state and explanation, the tree,
 * the states handed to the persist closure, and the URLs given to the departure callback. A
 * successful run saves `restoring`, moves the item, saves `restored` and then reports the
 * departure. Faults are injected through SaveLog, the policy check or the fake system calls, and
 * have to be set up before restore is called.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "SpaceCleaningRestoreFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningRestoreTestCases {

using State = SpaceCleaningRecordState;

namespace {

// Stands for a user who does not cancel; the one cancelled case passes its own check instead.
const SpaceCleaningTransaction::CancellationCheck kNever = [] { return false; };
// An empty optional means no objection. A string is a refusal, and its text becomes the
// explanation of the returned record.
const SpaceCleaningTransaction::PolicyCheck kAllow = [](const SpaceCleaningCandidate &) {
    return std::optional<std::string>();
};

/// A scene with one trashed folder "cache" (two files) and an untouched sibling file beside its former place.
class RestoreTest : public ::testing::Test
{
protected:
    // The files must be written before trashedRecord, which takes identities and proof from the
    // folder in place and then renames it away. Each test of this fixture therefore starts with
    // "a/cache" free and the two files under "home/Trash/files/cache".
    RestoreTest()
    {
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}, {"a/sibling.txt", "keep"}});
        record = scene.trashedRecord(scene.root() / "a/cache");
    }

    // The persist closure and the departure lambda refer to the members of this fixture, so
    // `saves` and `departures` can be read after the call. A fault or an afterSave hook in `saves`
    // must be set before it.
    SpaceCleaningRecord restore(SpaceCleaningRestoreConflict conflict,
                                const SpaceCleaningTransaction::PolicyCheck &policy = kAllow,
                                const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls())
    {
        return SpaceCleaningTransaction::restore(
            record, conflict, kNever, policy, saves.persist(),
            [this](const SpaceCleaningURL &url) { departures.push_back(url); }, calls);
    }

    CleaningScene scene;
    SpaceCleaningRecord record;
    SaveLog saves;
    // Trash URLs reported as left behind, in order; empty means that no departure was reported.
    std::vector<SpaceCleaningURL> departures;
    // Paths are relative to the cleaned folder itself, so the same map fits the Trash, the former
    // place and a renamed place. The folder "sub" has no entry of its own because contents()
    // leaves directories out.
    const std::map<std::string, std::string> cacheFiles{{"one.bin", "first"}, {"sub/two.bin", "second"}};
};

TEST(SpaceCleaningRestoreNameTest, RestoreNames)
{
    struct Case
    {
        const char *name;
        const char *item;
        // Attempt number, counted from 1. Attempt 1 gives the plain suffix, and from 2 on the
        // number follows it after a blank, so "report.pdf" with 2 becomes "report（已恢复 2）.pdf".
        int n;
        const char *expected;
    };
    const Case cases[] = {
        {"first name keeps the extension last", "report.pdf", 1, "report（已恢复）.pdf"},
        {"second name numbered after a blank", "report.pdf", 2, "report（已恢复 2）.pdf"},
        {"last attempt", "report.pdf", 1000, "report（已恢复 1000）.pdf"},
        {"folder without extension", "Build", 1, "Build（已恢复）"},
        {"folder without extension, numbered", "Build", 2, "Build（已恢复 2）"},
        {"only the last extension moves", "logs.tar.gz", 1, "logs.tar（已恢复）.gz"},
        {"leading dot is not an extension", ".cache", 1, ".cache（已恢复）"},
        {"trailing dot is not an extension", "notes.", 3, "notes.（已恢复 3）"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SpaceCleaningTransaction::restoreName(row.item, row.n), row.expected) << row.name;
}

// With the original and all names for 1 to 1000 occupied, the search has to end in a failure
// instead of handing out a name in use.
TEST(SpaceCleaningRestoreNameTest, AllNamesTakenIsAFailureNotAnOverwrite)
{
    TemporaryFolder folder;
    folder.write("a.txt", "original");
    for (int n = 1; n <= 1000; ++n)
        folder.write(SpaceCleaningTransaction::restoreName("a.txt", n), "taken");
    EXPECT_EQ(failureOf([&] { SpaceCleaningTransaction::freeRestoreURL(fileURL(folder / "a.txt")); }),
              "无法找到空闲的恢复名称，未覆盖现有项目。");
    // One gap in the middle shows that the search tests each name in turn: 1 to 730 are taken, so
    // 731 is the answer.
    fs::remove(folder / SpaceCleaningTransaction::restoreName("a.txt", 731));
    EXPECT_EQ(SpaceCleaningTransaction::freeRestoreURL(fileURL(folder / "a.txt")),
              fileURL(folder / "a（已恢复 731）.txt"));
}

TEST_F(RestoreTest, RestoresOntoTheFreeFormerPlace)
{
    // The Trash place is kept apart here because the item is gone from it after the move, while
    // the result must still name it.
    const auto trashURL = *record.locationURL;
    const auto result = restore(SpaceCleaningRestoreConflict::skip);

    EXPECT_EQ(result.state, State::restored);
    EXPECT_EQ(result.explanation, "已恢复到原位置。请重新扫描后再处理此项目。");
    EXPECT_EQ(result.restoredURL, record.candidate.url);
    EXPECT_EQ(result.locationURL, trashURL) << "the Trash place stays recorded";
    EXPECT_EQ(contents(scene.root() / "a/cache"), cacheFiles);
    // symlink_status does not follow links, so even a dangling link left at the Trash name would
    // fail this check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(trashURL.path())));
    EXPECT_EQ(TemporaryFolder::read(scene.root() / "a/sibling.txt"), "keep");
    // Exactly two saves are expected: the intent before the move and the outcome after it. An
    // interrupted run would thus leave a `restoring` record that names its target.
    EXPECT_EQ(saves.states(), (std::vector<State>{State::restoring, State::restored}));
    EXPECT_EQ(saves.saved.front().restoredURL, record.candidate.url) << "the target is recorded before the move";
    EXPECT_EQ(departures, std::vector<SpaceCleaningURL>{trashURL});
}

// Each row builds its own scene, because a restore uses up the trashed item. From the fixture only
// cacheFiles is used.
TEST_F(RestoreTest, TakenFormerPlace)
{
    struct Case
    {
        const char *name;
        SpaceCleaningRestoreConflict conflict;
        // Names below "a" that are taken by plain files before the restore starts.
        std::vector<std::string> occupied;
        State state;
        std::string explanation;
        // The name expected below "a", or nullopt if the item has to stay in the Trash.
        std::optional<std::string> restoredAs;
    };
    const Case cases[] = {
        {"skip leaves the item in the Trash",
         SpaceCleaningRestoreConflict::skip,
         {"cache"},
         State::trashed,
         "原位置已有同名项目，已跳过；废纸篓中的项目仍可恢复。",
         std::nullopt},
        {"rename takes the first restore name",
         SpaceCleaningRestoreConflict::rename,
         {"cache"},
         State::restored,
         "已保留原有同名项目，并以新名称恢复。请重新扫描后再处理。",
         "cache（已恢复）"},
        {"rename skips a taken restore name",
         SpaceCleaningRestoreConflict::rename,
         {"cache", "cache（已恢复）"},
         State::restored,
         "已保留原有同名项目，并以新名称恢复。请重新扫描后再处理。",
         "cache（已恢复 2）"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        CleaningScene local;
        local.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}});
        const auto trashed = local.trashedRecord(local.root() / "a/cache");
        // The occupants come after the Trash move, since "a/cache" is still the folder to be
        // cleaned until then. Each one's content includes its name, so an overwritten or swapped
        // occupant would be noticed.
        for (const auto &name : row.occupied)
            local.write({{"a/" + name, "occupant " + name}});
        SaveLog log;
        const auto result = SpaceCleaningTransaction::restore(trashed, row.conflict, kNever, kAllow, log.persist());

        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.explanation, row.explanation);
        for (const auto &name : row.occupied)
            EXPECT_EQ(TemporaryFolder::read(local.root() / "a" / name), "occupant " + name) << "never overwritten";
        if (row.restoredAs) {
            EXPECT_EQ(result.restoredURL, fileURL(local.root() / "a" / *row.restoredAs));
            EXPECT_EQ(contents(local.root() / "a" / *row.restoredAs), cacheFiles);
            // An empty Trash shows that the item was moved and not copied.
            EXPECT_TRUE(local.folder().entries("home/Trash/files").empty());
        } else {
            EXPECT_FALSE(result.restoredURL.has_value());
            EXPECT_EQ(contents(trashed.locationURL->path()), cacheFiles);
            // Skipping is decided before any intent is recorded, so the only save is the `trashed`
            // record with its new explanation.
            EXPECT_EQ(log.states(), std::vector<State>{State::trashed});
        }
    }
}

// The proof in the record was taken while the file still held "first". After the edit to "edited"
// the Trash item no longer matches it, so it is left where it is and handed to the user for
// review.
TEST_F(RestoreTest, TrashItemChangedSinceTheCleanIsNotRestored)
{
    scene.folder().write(fs::path("home/Trash/files/cache/one.bin"), "edited");
    const auto result = restore(SpaceCleaningRestoreConflict::skip);

    EXPECT_EQ(result.state, State::needsReview);
    // Only the fixed beginning is compared; the text after the colon gives the particular cause.
    EXPECT_TRUE(result.explanation.starts_with("恢复中断，未覆盖或重复移动项目：")) << result.explanation;
    EXPECT_FALSE(fs::exists(scene.root() / "a/cache"));
    EXPECT_EQ(TemporaryFolder::read(scene.trash() / "cache/one.bin"), "edited");
    EXPECT_TRUE(departures.empty());
}

TEST_F(RestoreTest, PolicyRefusalOnlyExplains)
{
    // The first save is made to fail, to show that a refusal is returned with its own text even if
    // it cannot be recorded.
    saves.faultAt = 1;
    saves.fault = SaveLog::Fault::failBefore;
    const auto result = restore(SpaceCleaningRestoreConflict::skip, [](const SpaceCleaningCandidate &) {
        return std::optional<std::string>("项目正在废纸篓中运行，请先退出相关应用。");
    });
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_EQ(result.explanation, "项目正在废纸篓中运行，请先退出相关应用。") << "a failed save is ignored";
    // `attempts` also counts saves that threw, unlike `saved`. One attempt means that the refusal
    // was offered for saving and no intent followed it.
    EXPECT_EQ(saves.attempts, 1);
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

// A policy check that throws counts as a refusal, with the failure's message as explanation; not
// knowing whether the item is in use must not lead to a move.
TEST_F(RestoreTest, PolicyCheckThatCannotRunRefuses)
{
    const auto result =
        restore(SpaceCleaningRestoreConflict::skip, [](const SpaceCleaningCandidate &) -> std::optional<std::string> {
            throw SpaceCleaningFilesystem::Failure("无法读取正在运行的应用。");
        });
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_EQ(result.explanation, "无法读取正在运行的应用。");
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

// The policy is asked twice, before the intent and again after it, as the item may have come into
// use in between. Here call 1 returns nullopt and `restoring` is saved, then call 2 refuses,
// `trashed` is saved and the planned target is cleared.
TEST_F(RestoreTest, SecondPolicyRefusalAfterTheIntentKeepsTheItemInTheTrash)
{
    // Captured by reference, so the count holds even if the policy function is copied on its way
    // into restore.
    int calls = 0;
    const auto result = restore(SpaceCleaningRestoreConflict::skip, [&calls](const SpaceCleaningCandidate &) {
        return ++calls == 2 ? std::optional<std::string>("项目正在废纸篓中运行，请先退出相关应用。") : std::nullopt;
    });
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_FALSE(result.restoredURL.has_value());
    EXPECT_EQ(saves.states(), (std::vector<State>{State::restoring, State::trashed}));
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

// Records outside the restorable states come back equal to the input, without a save or a move.
// The rename choice is passed so that a taken place could not be the reason for stopping.
TEST_F(RestoreTest, RecordsThatAreNotRestorableAreReturnedUnchanged)
{
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningRecord &)> change;
    };
    const Case cases[] = {
        {"already restored",
         [](SpaceCleaningRecord &r) {
             r.state = State::restored;
             r.restoredURL = r.candidate.url;
         }},
        {"needs review", [](SpaceCleaningRecord &r) { r.state = State::needsReview; }},
        {"no proof",
         [](SpaceCleaningRecord &r) {
             r.proof.reset();
             r.state = State::failed;
         }},
        {"broken schema", [](SpaceCleaningRecord &r) { r.schema = 2; }},
    };
    for (const auto &row : cases) {
        auto input = record;
        row.change(input);
        SaveLog log;
        EXPECT_EQ(SpaceCleaningTransaction::restore(input, SpaceCleaningRestoreConflict::rename, kNever, kAllow,
                                                    log.persist()),
                  input)
            << row.name;
        // Zero attempts, not just zero accepted records, shows that persisting was not even tried.
        EXPECT_EQ(log.attempts, 0) << row.name;
    }
    SaveLog log;
    EXPECT_EQ(SpaceCleaningTransaction::restore(
                  record, SpaceCleaningRestoreConflict::rename, [] { return true; }, kAllow, log.persist()),
              record)
        << "cancelled before the start";
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

TEST_F(RestoreTest, ChangedParentFolderNeedsReview)
{
    // The old folder is renamed and not deleted, so it keeps its inode and the new "a" must get
    // another. The path is the same as before, but the folder identity in the record no longer
    // matches.
    fs::rename(scene.root() / "a", scene.root() / "a-moved");
    fs::create_directory(scene.root() / "a");
    const auto result = restore(SpaceCleaningRestoreConflict::skip);
    EXPECT_EQ(result.state, State::needsReview);
    EXPECT_EQ(result.explanation, "原父目录已变化，未自动恢复；请在文件管理器中核对。");
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

// The first save is the intent. If it fails, nothing may be moved, and the result falls back to
// `trashed` without a target, with the save error added to the explanation.
TEST_F(RestoreTest, IntentSaveFailureLeavesTheItemVerifiablyInTheTrash)
{
    saves.faultAt = 1;
    saves.fault = SaveLog::Fault::failBefore;
    const auto result = restore(SpaceCleaningRestoreConflict::skip);
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_EQ(result.explanation, "恢复未完成，原废纸篓项目仍可核验：磁盘已满。");
    EXPECT_FALSE(result.restoredURL.has_value());
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

TEST_F(RestoreTest, PlaceTakenAfterTheIntentIsNotOverwritten)
{
    // The hook runs inside the persist closure, between the saved intent and the move, so the
    // place was free when the conflict choice was applied. The state test keeps the later
    // `trashed` save from triggering it again.
    saves.afterSave = [this](const SpaceCleaningRecord &saved) {
        if (saved.state == State::restoring)
            scene.write({{"a/cache", "arrived meanwhile"}});
    };
    const auto result = restore(SpaceCleaningRestoreConflict::skip);
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_EQ(result.explanation, "恢复已取消，或原位置出现同名项目；未覆盖任何内容。");
    EXPECT_FALSE(result.restoredURL.has_value());
    EXPECT_EQ(TemporaryFolder::read(scene.root() / "a/cache"), "arrived meanwhile");
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
}

TEST_F(RestoreTest, MoveRefusedByTheSystemKeepsTheItemInTheTrash)
{
    FakeSpaceCleaningSystemCalls calls;
    // Returning an errno makes the named call fail, and 0 lets it proceed. Only the move is
    // refused; the checks before and after it run normally.
    calls.failWith = [](const std::string &operation, const std::string &) {
        return operation == "renameExclusive" ? EXDEV : 0;
    };
    const auto result = restore(SpaceCleaningRestoreConflict::skip, kAllow, calls);
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_TRUE(result.explanation.starts_with("恢复未完成，原废纸篓项目仍可核验：未覆盖现有项目；无法完成移动："))
        << result.explanation;
    EXPECT_FALSE(result.restoredURL.has_value());
    EXPECT_TRUE(departures.empty());
}

// Save 1 is the intent and save 2 the outcome, so the move is already done when the fault strikes.
// The files stay restored, but the state becomes `needsReview` and both messages are joined in the
// explanation.
TEST_F(RestoreTest, FailedFinalSaveIsReportedButTheVerifiedRestoreStands)
{
    saves.faultAt = 2;
    saves.fault = SaveLog::Fault::failBefore;
    const auto result = restore(SpaceCleaningRestoreConflict::skip);
    EXPECT_EQ(result.state, State::needsReview);
    EXPECT_EQ(result.explanation,
              "已恢复到原位置。请重新扫描后再处理此项目。 清理记录未能保存，自动处理已停止：磁盘已满。");
    EXPECT_EQ(contents(scene.root() / "a/cache"), cacheFiles);
    EXPECT_TRUE(departures.empty()) << "the Trash entry goes only with a saved success";
}

// Once restore has begun, a failing call does not decide the result by itself: the item is looked
// for again in both places, and the state follows from what is found there.
TEST(SpaceCleaningRestoreFailureTest, FailuresAfterTheStartSettleOnWhatTheDiskShows)
{
    struct Case
    {
        const char *name;
        // Installs the hooks of the fake calls. It runs after the item was trashed, so preparing
        // the scene is not affected.
        std::function<void(FakeSpaceCleaningSystemCalls &, const CleaningScene &)> arrange;
        State state;
        std::string explanation;
        bool departed;
    };
    const Case cases[] = {
        {"Trash unreadable",
         [](FakeSpaceCleaningSystemCalls &calls, const CleaningScene &scene) {
             // Every call on a path within the Trash fails with EIO, so nothing can be learned
             // about the item. The record stays `trashed` and can be tried again.
             calls.failWith = [trash = scene.trash().string()](const std::string &, const std::string &name) {
                 return name.starts_with(trash) ? EIO : 0;
             };
         },
         State::trashed, "暂时无法读取废纸篓中的项目，未恢复；恢复入口保留，可稍后重试。", false},
        {"moved, but the first look at the new place failed",
         [](FakeSpaceCleaningSystemCalls &calls, const CleaningScene &) {
             // Shared pointers keep one state for all copies of the closure and let its const call
             // operator change it.
             auto moved = std::make_shared<bool>(false);
             auto failed = std::make_shared<bool>(false);
             calls.failWith = [moved, failed](const std::string &operation, const std::string &name) {
                 if (operation == "renameExclusive")
                     *moved = true;
                 // Only the first status of "cache" after the move fails. The later look succeeds
                 // and finds the proven item in its place, so the outcome is `restored`.
                 if (*moved && !*failed && operation == "entryStatus" && name == "cache") {
                     *failed = true;
                     return EIO;
                 }
                 return 0;
             };
         },
         State::restored, "已核验项目恢复到记录位置。请重新扫描后再处理。", true},
        {"something new took the Trash name after the move",
         [](FakeSpaceCleaningSystemCalls &calls, const CleaningScene &scene) {
             auto moved = std::make_shared<bool>(false);
             auto placed = std::make_shared<bool>(false);
             calls.before = [&scene, moved, placed](const std::string &operation, const std::string &) {
                 if (operation == "renameExclusive")
                     *moved = true;
                 else if (*moved && !*placed && operation == "openPath") {
                     *placed = true;
                     // The move has emptied this name, so a plain file can be put there. With
                     // something at both places the restore cannot be confirmed, and no departure
                     // is reported for the newcomer.
                     scene.folder().write("home/Trash/files/cache", "newcomer");
                 }
             };
         },
         State::needsReview, "恢复中断，未覆盖或重复移动项目：恢复后位置核验未通过。", false},
    };
    for (const auto &row : cases) {
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}});
        const auto trashed = scene.trashedRecord(scene.root() / "a/cache");
        FakeSpaceCleaningSystemCalls calls;
        row.arrange(calls, scene);
        SaveLog log;
        std::vector<SpaceCleaningURL> gone;
        const auto result = SpaceCleaningTransaction::restore(
            trashed, SpaceCleaningRestoreConflict::skip, kNever, kAllow, log.persist(),
            [&gone](const SpaceCleaningURL &url) { gone.push_back(url); }, calls);
        EXPECT_EQ(result.state, row.state) << row.name << ": " << result.explanation;
        EXPECT_EQ(result.explanation, row.explanation) << row.name;
        EXPECT_EQ(gone.empty(), !row.departed) << row.name;
    }
}

// The departure callback runs after `restored` was saved, so its failure neither changes the state
// nor causes a third save.
TEST_F(RestoreTest, FailingDepartureDoesNotChangeTheOutcome)
{
    const auto result = SpaceCleaningTransaction::restore(
        record, SpaceCleaningRestoreConflict::skip, kNever, kAllow, saves.persist(),
        [](const SpaceCleaningURL &) { throw SpaceCleaningFilesystem::Failure("信息文件无法删除。"); });
    EXPECT_EQ(result.state, State::restored);
    EXPECT_EQ(saves.states(), (std::vector<State>{State::restoring, State::restored}));
}

} // namespace

} // namespace SpaceCleaningRestoreTestCases
