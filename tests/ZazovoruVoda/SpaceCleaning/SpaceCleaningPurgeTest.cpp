/*
 * Runs SpaceCleaningTransaction::purge on real folders and checks three things together: the
 * returned record, the sequence of records saved on the way, and what is left on disk. The fixture
 * trashes one folder and surrounds it with bystander files, which expectTrash reads again after a
 * run. Interruptions are injected through the callbacks purge takes (policy, cancellation, saving)
 * or through fake system calls that return an error. The later the interruption comes, the less
 * can be undone: before the isolation move the record returns to trashed, after it the record goes
 * to review.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "SpaceCleaningRestoreFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningPurgeTestCases {

using State = SpaceCleaningRecordState;

namespace {

const SpaceCleaningTransaction::CancellationCheck kNever = [] { return false; };
// An empty optional means "no objection". A text refuses the purge and turns up in the record's
// explanation.
const SpaceCleaningTransaction::PolicyCheck kAllow = [](const SpaceCleaningCandidate &) {
    return std::optional<std::string>();
};

/// A trashed folder "cache" beside another Trash item "other.txt" that no purge of "cache" may touch.
class PurgeTest : public ::testing::Test
{
protected:
    PurgeTest()
    {
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}, {"a/sibling.txt", "keep"}});
        // The files must be written before this call, because later changes to the trashed folder
        // are measured against what the record captured.
        record = scene.trashedRecord(scene.root() / "a/cache");
        scene.folder().write("home/Trash/files/other.txt", "someone else's");
        scene.folder().write("outside/linked.bin", "outside");
    }

    // Confirmation is fixed to true here; the unconfirmed case calls the transaction directly.
    // Saves and departures collect in the fixture, so a second call in one test would add to the
    // first one's lists.
    SpaceCleaningRecord purge(const SpaceCleaningTransaction::PolicyCheck &policy = kAllow,
                              const SpaceCleaningTransaction::CancellationCheck &isCancelled = kNever,
                              const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls())
    {
        return SpaceCleaningTransaction::purge(
            record, true, isCancelled, policy, saves.persist(),
            [this](const SpaceCleaningURL &url) { departures.push_back(url); }, calls);
    }

    /// The Trash holds "other.txt" and whatever `names` says, nothing else (no isolation folder left behind).
    void expectTrash(std::vector<std::string> names) const
    {
        // The listing is compared as an ordered vector, so the names are sorted after the
        // bystander is added: {"cache"} becomes {"cache", "other.txt"}. A leftover isolation
        // folder would show up as an extra name.
        names.push_back("other.txt");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(scene.folder().entries("home/Trash/files"), names);
        EXPECT_EQ(TemporaryFolder::read(scene.trash() / "other.txt"), "someone else's");
        EXPECT_EQ(TemporaryFolder::read(scene.top() / "outside/linked.bin"), "outside");
        EXPECT_EQ(TemporaryFolder::read(scene.root() / "a/sibling.txt"), "keep");
    }

    CleaningScene scene;
    SpaceCleaningRecord record;
    SaveLog saves;
    // Trash locations that purge reports as vacated. A completed purge reports one; the tests that
    // stop it expect none.
    std::vector<SpaceCleaningURL> departures;
    const std::map<std::string, std::string> cacheFiles{{"one.bin", "first"}, {"sub/two.bin", "second"}};
};

TEST_F(PurgeTest, DeletesTheProvenItemThroughAnIsolationFolderInsideTheTrash)
{
    const auto trashURL = *record.locationURL;
    const auto result = purge();

    EXPECT_EQ(result.state, State::deleted);
    EXPECT_EQ(result.explanation, "所选完整项目已永久删除，不提供恢复。");
    expectTrash({});
    // The order matters for recovery: every stage is on record, so a process killed between two
    // saves leaves a state from which reconciliation can tell how far the purge had got.
    EXPECT_EQ(saves.states(), (std::vector<State>{State::prepared, State::isolated, State::deleting, State::deleted}));

    // The first save happens before the item moves and already names the old place, the isolation
    // folder and the planned location. After a crash both places can then be looked up.
    const auto &intent = saves.saved.front();
    EXPECT_EQ(intent.previousTrashURL, trashURL);
    ASSERT_TRUE(intent.isolationURL.has_value());
    EXPECT_EQ(intent.isolationURL->deletingLastPathComponent().path(), scene.trash().string());
    const std::string name = intent.isolationURL->lastPathComponent();
    EXPECT_TRUE(SpaceCleaningFilesystem::isIsolationDirectoryName(name, record.id)) << name;
    // Two UUID texts of 36 characters and one dash make 36 + 1 + 36 = 73. The fresh second UUID
    // keeps repeated purges of one record from sharing a folder name.
    EXPECT_EQ(name.size(), std::string(SpaceCleaningFilesystem::kIsolationPrefix).size() + 73)
        << "record id, '-', and a fresh UUID";
    EXPECT_EQ(intent.locationURL, intent.isolationURL->appendingPathComponent("cache"));
    EXPECT_EQ(departures, std::vector<SpaceCleaningURL>{trashURL});
}

TEST_F(PurgeTest, RefusalsBeforeAnythingMoves)
{
    struct Case
    {
        const char *name;
        bool confirmed;
        SpaceCleaningTransaction::PolicyCheck policy;
        // Without confirmation nothing is saved at all. A refusal by the policy is saved once,
        // since it changes the explanation.
        int expectedSaves;
        std::optional<std::string> explanation; // none: the input is returned unchanged
    };
    const auto refuse = [](const SpaceCleaningCandidate &) {
        return std::optional<std::string>("当前用途或运行状态受保护，未永久删除。");
    };
    const Case cases[] = {
        {"not confirmed", false, kAllow, 0, std::nullopt},
        {"policy refuses", true, refuse, 1, "当前用途或运行状态受保护，未永久删除。"},
    };
    for (const auto &row : cases) {
        // A log of its own for each row keeps the attempts of one row out of the next one's count.
        SaveLog log;
        const auto result = SpaceCleaningTransaction::purge(record, row.confirmed, kNever, row.policy, log.persist());
        EXPECT_EQ(log.attempts, row.expectedSaves) << row.name;
        if (row.explanation) {
            // Comparing the whole record catches a change to any other field. The time is copied
            // from the result because it is only known at run time.
            auto expected = record;
            expected.explanation = *row.explanation;
            expected.updatedAt = result.updatedAt;
            EXPECT_EQ(result, expected) << row.name << ": only the explanation changes";
        } else {
            EXPECT_EQ(result, record) << row.name;
        }
        expectTrash({"cache"});
        EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
    }
}

TEST(SpaceCleaningPurgeDevelopmentTest, DevelopmentMaterialIsNeverPurged)
{
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> files;
        std::string item;
        std::string explanationStart;
        std::string explanationEnd;
    };
    // The first item is protected for where it came from, a path below node_modules; the second
    // for what it holds, a .git folder inside build. Either reason is enough by itself.
    const Case cases[] = {
        {"item came from inside a dependency folder",
         {{"p/node_modules/cache/x.js", "x"}},
         "p/node_modules/cache",
         "开发环境或版本资料保持保护，可恢复或在文件管理器中复核，不执行永久删除。",
         ""},
        {"item holds version-control data",
         {{"p/build/.git/HEAD", "ref"}, {"p/build/out.o", "o"}},
         "p/build",
         "",
         " 可从清理记录恢复，未永久删除。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        CleaningScene scene;
        scene.write(row.files);
        const auto record = scene.trashedRecord(scene.root() / row.item);
        const auto before = treeState(scene.trash());
        SaveLog log;
        // The purge is confirmed and the policy allows it, so the refusal can only come from the
        // transaction's own check.
        const auto result = SpaceCleaningTransaction::purge(record, true, kNever, kAllow, log.persist());
        EXPECT_EQ(result.state, State::trashed);
        EXPECT_EQ(result.locationURL, record.locationURL);
        EXPECT_TRUE(result.explanation.starts_with(row.explanationStart)) << result.explanation;
        EXPECT_TRUE(result.explanation.ends_with(row.explanationEnd)) << result.explanation;
        EXPECT_EQ(treeState(scene.trash()), before);
    }
}

TEST_F(PurgeTest, TrashItemChangedAfterTheCleanIsLeftAlone)
{
    // The extra file arrives after the record was made, so the folder no longer matches its proof.
    // The purge has to stop with the tree untouched, and the record goes to review instead of
    // staying trashed.
    scene.folder().write("home/Trash/files/cache/added.bin", "new");
    const auto before = treeState(scene.trash());
    const auto result = purge();
    EXPECT_EQ(result.state, State::needsReview);
    EXPECT_TRUE(result.explanation.starts_with("永久删除尚未确认完成，请核对记录位置；未重复删除："))
        << result.explanation;
    EXPECT_EQ(result.locationURL, record.locationURL);
    EXPECT_EQ(treeState(scene.trash()), before);
    EXPECT_TRUE(departures.empty());
}

TEST_F(PurgeTest, HardLinkMadeFromOutsideStopsThePurge)
{
    // The bytes in the Trash stay the same, but one.bin now has a second name outside. Deleting
    // the item would no longer remove that data, and the outside name must keep its content.
    fs::create_hard_link(scene.trash() / "cache/one.bin", scene.top() / "outside/alias.bin");
    const auto result = purge();
    // Only "not deleted" is required here; the state the refusal ends in is left open.
    EXPECT_NE(result.state, State::deleted);
    EXPECT_EQ(TemporaryFolder::read(scene.top() / "outside/alias.bin"), "first");
    EXPECT_EQ(contents(scene.trash() / "cache"), cacheFiles);
    expectTrash({"cache"});
}

TEST_F(PurgeTest, InterruptionsAfterTheIntentKeepTheItemInTheTrash)
{
    struct Case
    {
        const char *name;
        // Counted from 1. The first call comes before the intent is saved, the second after it,
        // and the third after the isolation move, so 2 stops the purge while the item is still at
        // its old place.
        int policyRefusesAtCall; // 0: never
        bool cancelAfterIntent;
        std::string explanation;
    };
    const Case cases[] = {
        {"cancelled after the intent", 0, true, "已取消永久删除。"},
        {"policy refuses after the intent", 2, false, "项目正在废纸篓中运行，请先退出相关应用。"},
    };
    for (const auto &row : cases) {
        SaveLog log;
        bool cancelled = false;
        // The flag flips while the prepared record is being saved, so polls before the intent see
        // false and the first poll after it sees true.
        log.afterSave = [&](const SpaceCleaningRecord &saved) {
            if (saved.state == State::prepared && row.cancelAfterIntent)
                cancelled = true;
        };
        int policyCalls = 0;
        const auto result = SpaceCleaningTransaction::purge(
            record, true, [&] { return cancelled; },
            [&](const SpaceCleaningCandidate &) {
                return ++policyCalls == row.policyRefusesAtCall
                           ? std::optional<std::string>("项目正在废纸篓中运行，请先退出相关应用。")
                           : std::nullopt;
            },
            log.persist());
        EXPECT_EQ(result.state, State::trashed) << row.name;
        EXPECT_EQ(result.explanation, row.explanation) << row.name;
        EXPECT_EQ(result.locationURL, record.locationURL) << row.name;
        // The intent had filled in this field. It must be cleared on withdrawal, because
        // reconciliation takes a record that has it for an unfinished purge.
        EXPECT_FALSE(result.previousTrashURL.has_value()) << row.name;
        EXPECT_EQ(log.states(), (std::vector<State>{State::prepared, State::trashed})) << row.name;
        expectTrash({"cache"});
    }
}

TEST_F(PurgeTest, LastUsageCheckRefusesTheDeletion)
{
    int policyCalls = 0;
    const auto result = purge([&](const SpaceCleaningCandidate &) {
        // By the third call the item has already moved into isolation. It is not moved back; the
        // record goes to review and points at the isolation location instead.
        return ++policyCalls == 3 ? std::optional<std::string>("项目正在废纸篓中运行，请先退出相关应用。")
                                  : std::nullopt;
    });
    EXPECT_EQ(result.state, State::needsReview);
    EXPECT_EQ(result.explanation,
              "项目正在废纸篓中运行，请先退出相关应用。 尚未永久删除；完整项目保留在记录的隔离位置。");
    ASSERT_TRUE(result.locationURL.has_value());
    EXPECT_EQ(contents(result.locationURL->path()), cacheFiles) << "the whole item waits in its isolation folder";
    EXPECT_TRUE(departures.empty());
}

TEST_F(PurgeTest, FailedIsolationMoveRemovesTheEmptyIsolationFolder)
{
    FakeSpaceCleaningSystemCalls calls;
    calls.failWith = [](const std::string &operation, const std::string &) {
        // Only the exclusive rename fails, with the error for a move between filesystems. Creating
        // the isolation folder still succeeds, so the purge has to remove it again, which
        // expectTrash confirms.
        return operation == "renameExclusive" ? EXDEV : 0;
    };
    const auto result = purge(kAllow, kNever, calls);
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_TRUE(result.explanation.starts_with("本次永久删除未完成，项目仍在废纸篓：")) << result.explanation;
    EXPECT_EQ(result.locationURL, record.locationURL);
    EXPECT_FALSE(result.isolationURL.has_value());
    expectTrash({"cache"});
}

TEST_F(PurgeTest, UnreadableTrashKeepsTheRecordTrashed)
{
    FakeSpaceCleaningSystemCalls calls;
    calls.failWith = [trash = scene.trash().string()](const std::string &, const std::string &name) {
        // Every call on a path in the Trash fails with an I/O error. The expectations below read
        // the disk directly and are not affected by the fake.
        return name.starts_with(trash) ? EIO : 0;
    };
    const auto result = purge(kAllow, kNever, calls);
    EXPECT_EQ(result.state, State::trashed);
    EXPECT_EQ(result.explanation, "暂时无法读取废纸篓中的项目，未永久删除；恢复和永久删除入口保留。");
    EXPECT_EQ(result.locationURL, record.locationURL);
    // Not being able to read the item says nothing about whether it changed. So no intent is
    // saved, and the single save keeps the record trashed with a new explanation.
    EXPECT_EQ(saves.states(), std::vector<State>{State::trashed});
    expectTrash({"cache"});
}

} // namespace

} // namespace SpaceCleaningPurgeTestCases
