/*
 * Runs SpaceCleaningTransaction::execute on real files in a temporary folder and compares three
 * things: the returned record, the records saved along the way, and what is left on disk. A clean
 * saves its intent, renames the item into a hidden isolation folder beside it, checks it again
 * there, hands it to the Trash or deletes it, and saves the outcome. Tests step in through the
 * fixture's callbacks, the history hook that runs before a record is stored, the fake Trash and
 * the fake system calls. Table tests share one fixture across their rows, so rows rebuild the tree
 * and reset the state that earlier rows changed.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "SpaceCleaningTransactionTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningTransactionTestCases {

using State = SpaceCleaningRecordState;

namespace {

// These texts are compared word for word with the record's explanation, so a change of wording in
// the transaction must be repeated here.
constexpr const char *kContentTrashed = "已移到废纸篓，完整项目身份和内容核验一致。";
constexpr const char *kMetadataTrashed = "已移到废纸篓，整个文件夹的身份、文件数量、大小与修改时间核验一致。";
// The texts that start with a space are endings: the transaction puts the reason first and appends
// one of them to say where the item stands. A failed save gives, for example, "磁盘已满。" followed by
// this ending.
constexpr const char *kStillVerifiable = " 原项目仍可核验，未记为清理成功。";
constexpr const char *kUnknownPlace = " 无法确认当前位置，请在文件管理器中核对；未重复处理。";
constexpr const char *kRolledBack = " 已安全回退原位置，未记为清理成功；请重新扫描。";
constexpr const char *kNotRestored = " 未自动覆盖或恢复项目，请在文件管理器中核对记录位置。";
// This one is a beginning, not an ending: the cause follows the colon. Tests that cannot predict
// the cause compare the start of the explanation alone.
constexpr const char *kDeletionUnconfirmed = "永久删除未完整确认，部分内容可能已删除。保留记录，未记为清理成功：";
// This can follow another ending, and the save error comes after it, so one explanation may read
// as reason, place, save failure and its cause.
constexpr const char *kSaveFailed = " 清理记录未能保存，自动处理已停止：";

/// A home-like tree: the scan root "scope" holds the selected folder "cache/item" beside files that must survive.
class SpaceCleaningTransactionTest : public ::testing::Test
{
public:
    // Table tests call this again for each row. It writes files but removes nothing, so a row that
    // needs a fresh tree must delete "scope" first, or files added by the previous row would
    // remain.
    void SetUp() override
    {
        folder.write("scope/keep.txt", "keep");
        folder.write("scope/cache/sibling.txt", "sibling");
        folder.write("scope/cache/item/a.txt", "alpha");
        folder.write("scope/cache/item/sub/b.bin", std::string(3000, 'b'));
    }

    fs::path root() const { return folder / "scope"; }
    fs::path item() const { return folder / "scope/cache/item"; }
    // An empty path stands for a record without an isolation place. fs::exists on an empty path is
    // false, so checks that no isolation folder is left also hold for a clean that stopped before
    // planning one.
    fs::path isolationOf(const SpaceCleaningRecord &record) const
    {
        return record.isolationURL ? fs::path(record.isolationURL->path()) : fs::path();
    }
    // Describes the item as it is at the moment of the call. Taken before a change to the tree,
    // the candidate is out of date and must be refused; taken after it, the scan itself is current
    // and a later check has to notice the problem.
    SpaceCleaningCandidate candidate() const { return candidateFor(root(), item()); }

    SpaceCleaningRecord clean(const SpaceCleaningCandidate &selected,
                              SpaceCleaningMethod method = SpaceCleaningMethod::trash, bool confirmed = true,
                              const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls())
    {
        // The callbacks read the fixture's members when the transaction calls them, not when
        // clean() starts. A hook can therefore set cancelRequested or policyRefusal halfway
        // through a run and the next check sees it.
        return SpaceCleaningTransaction::execute(
            selected, operationID, method, confirmed, trash, [this] { return cancelRequested; },
            [this](const SpaceCleaningCandidate &) { return policyRefusal; },
            [this](const SpaceCleaningCandidate &, const SpaceCleaningURL &url) {
                // Counted even when no activity function is set, so a test can check how many
                // times the transaction asked without supplying an answer.
                ++activityChecks;
                return activity ? activity(url) : std::nullopt;
            },
            history.persist(), calls);
    }

    /// Everything in the temporary folder except the selected item, the Trash and isolation folders.
    std::map<std::string, std::string> surroundings() const
    {
        // Isolation folders have a random id in their name and cannot be listed as a fixed prefix,
        // so they are filtered by the fixed part of the name below. Tests check separately that no
        // isolation folder is left behind.
        auto listing = withoutPrefixes(treeListing(folder.path()), {"scope/cache/item", "Trash"});
        std::erase_if(listing,
                      [](const auto &entry) { return entry.first.find(".quorvel-cleaning-") != std::string::npos; });
        return listing;
    }

    TemporaryFolder folder;
    // Members are initialised in the order of declaration, and this one uses folder, so it has to
    // stay below it.
    FakeSpaceCleaningFileOperator trash{folder.path(), folder / "Trash"};
    // Keeps the stored records in order and numbers the save attempts from 0. A failed attempt
    // uses up its number, which lets a test fail one save and have the next succeed.
    RecordingPersist history;
    Uuid operationID = Uuid::random();
    bool cancelRequested = false;
    // When set, this is the policy's reason for refusing, and it becomes the record's explanation
    // unchanged. Empty means that the policy agrees.
    std::optional<std::string> policyRefusal;
    // Receives the place being checked, which is the original path at first and the isolation path
    // later. Tests compare the path to answer differently before and after the move. Unset means
    // that nothing is using the item.
    std::function<std::optional<std::string>(const SpaceCleaningURL &)> activity;
    int activityChecks = 0;
};

TEST_F(SpaceCleaningTransactionTest, TrashCleanRecordsEachStepAndMovesOnlyTheSelectedItem)
{
    // The candidate and both listings must be taken before the clean, because afterwards the item
    // is no longer at its place to compare with.
    const auto selected = candidate();
    const auto before = surroundings();
    const auto original = treeListing(item());

    const SpaceCleaningRecord record = clean(selected);

    EXPECT_EQ(record.state, State::trashed);
    EXPECT_EQ(record.explanation, kContentTrashed);
    EXPECT_EQ(record.method, SpaceCleaningMethod::trash);
    EXPECT_EQ(record.operationID, operationID);
    ASSERT_TRUE(record.locationURL);
    EXPECT_EQ(record.locationURL->path(), (folder / "Trash/item").string());
    EXPECT_EQ(treeListing(folder / "Trash/item"), original);
    // symlink_status looks at the entry itself, so a dangling link left at the old place would
    // count as still existing; plain exists would follow it and report nothing there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(item())));
    ASSERT_TRUE(record.isolationURL);
    // The isolation folder lies in the item's own parent and carries the record's id, not the
    // operation's id. Someone holding just the saved record can match the folder to it.
    EXPECT_EQ(record.isolationURL->path(), (folder / ("scope/cache/.quorvel-cleaning-" + record.id.text())).string());
    // The record keeps the isolation place for reference even though the folder itself has been
    // removed once the item left it.
    EXPECT_FALSE(fs::exists(isolationOf(record)));
    EXPECT_EQ(surroundings(), before);
    EXPECT_FALSE(record.restoredURL);
    EXPECT_FALSE(record.previousTrashURL);
    ASSERT_TRUE(record.proof);
    EXPECT_FALSE(record.proof->metadataOnly.value_or(false));
    EXPECT_EQ(record.proof->entryCount, 4); // the item, a.txt, sub, sub/b.bin
    // "alpha" gives 5 bytes and b.bin 3000; the two folders add nothing to the logical size.
    EXPECT_EQ(record.proof->logicalBytes, 3005u);

    // Intent with the planned place, the item isolated, its Trash place, the final state: each saved before the
    // next step ran.
    EXPECT_EQ(history.states(),
              (std::vector<State>{State::prepared, State::isolated, State::isolated, State::trashed}));
    // The first record already names the place the item is about to move to. If the process ends
    // during the rename, the saved history still points at the new place.
    EXPECT_EQ(history.saved[0].locationURL->path(), isolationOf(record) / "item");
    EXPECT_EQ(history.saved[0].explanation, "已记录处理意图，正在隔离并复核所选项目。");
    // The second isolated record differs from the first by its location: it is saved after the
    // move to the Trash but before the result there has been confirmed as trashed.
    EXPECT_EQ(history.saved[2].locationURL, record.locationURL);
    EXPECT_EQ(history.saved.back(), record);
    // All the saves describe one record that moves forward. The id and creation time must not
    // change between them, or the history could not tell an update from a new entry.
    for (const auto &saved : history.saved) {
        EXPECT_EQ(saved.id, record.id);
        EXPECT_EQ(saved.createdAt, record.createdAt);
        EXPECT_GE(saved.updatedAt, saved.createdAt);
    }
}

TEST_F(SpaceCleaningTransactionTest, PermanentCleanDeletesOnlyTheProvenTree)
{
    const auto selected = candidate();
    const auto before = surroundings();

    const SpaceCleaningRecord record = clean(selected, SpaceCleaningMethod::permanent);

    EXPECT_EQ(record.state, State::deleted);
    EXPECT_EQ(record.explanation, "所选完整项目已永久删除，不提供恢复。");
    EXPECT_EQ(history.states(),
              (std::vector<State>{State::prepared, State::isolated, State::deleting, State::deleted}));
    // A permanent clean has this extra announcement because nothing can be rolled back once
    // removal begins. It is saved while the item is still whole in isolation.
    EXPECT_EQ(history.saved[2].explanation, "已记录不可恢复的删除意图，正在逐项核验并删除。");
    EXPECT_FALSE(fs::exists(fs::symlink_status(item())));
    EXPECT_FALSE(fs::exists(isolationOf(record)));
    // The Trash folder does not exist until something is moved into it, so its absence shows that
    // a permanent clean did not pass through the Trash.
    EXPECT_FALSE(fs::exists(folder / "Trash"));
    EXPECT_EQ(surroundings(), before);
    EXPECT_EQ(activityChecks, 3); // before the proof, in isolation, and just before the deletion
}

TEST_F(SpaceCleaningTransactionTest, SingleFileIsCleanedLikeAFolder)
{
    const auto file = folder.write("scope/cache/report.log", "log line");
    const auto selected = candidateFor(root(), file);
    // report.log is left out of the listing because the clean removes it. The final comparison
    // leaves out both log files, so whatever else is listed must be the same after two cleans.
    const auto before = withoutPrefixes(surroundings(), {"scope/cache/report.log"});

    const SpaceCleaningRecord trashed = clean(selected);
    EXPECT_EQ(trashed.state, State::trashed) << trashed.explanation;
    EXPECT_EQ(TemporaryFolder::read(folder / "Trash/report.log"), "log line");

    const auto second = folder.write("scope/cache/other.log", "other");
    // The second file needs its own candidate, since identity and ancestors belong to one scanned
    // path.
    const SpaceCleaningRecord deleted = clean(candidateFor(root(), second), SpaceCleaningMethod::permanent);
    EXPECT_EQ(deleted.state, State::deleted) << deleted.explanation;
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(withoutPrefixes(surroundings(), {"scope/cache/report.log", "scope/cache/other.log"}), before);
}

TEST_F(SpaceCleaningTransactionTest, RefusalsBeforeTheProofReadNothingAndMoveNothing)
{
    struct Case
    {
        // Rows change either the candidate copy, the fixture's switches or the files on disk. In
        // all of them the transaction has to stop before it builds a proof.
        const char *name;
        std::function<void(SpaceCleaningCandidate &, SpaceCleaningTransactionTest &)> arrange;
        SpaceCleaningMethod method;
        bool confirmed;
        State state;
        std::string explanation;
    };
    // The rows below capture these strings by reference, so they must outlive the table.
    const std::string policyText = "文件内容、使用状态或保护规则已变化，已跳过；请重新扫描。";
    const std::string activityText = "文件关联的应用正在运行，已保留项目。";
    const Case cases[] = {
        {"cancelled before the first step", [](auto &, auto &t) { t.cancelRequested = true; },
         SpaceCleaningMethod::trash, true, State::cancelled, "已取消，未处理项目。"},
        {"permanent without the acknowledgement", [](auto &, auto &) {}, SpaceCleaningMethod::permanent, false,
         State::skipped, "永久删除尚未明确确认，未处理项目。"},
        {"protected group", [](auto &c, auto &) { c.group = SpaceCleaningGroup::protected_; },
         SpaceCleaningMethod::trash, true, State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。"},
        {"size not complete", [](auto &c, auto &) { c.sizeIsComplete = false; }, SpaceCleaningMethod::trash, true,
         State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。"},
        {"modified after the scan", [](auto &, auto &t) { setModified(t.item(), 1'000'000); },
         SpaceCleaningMethod::trash, true, State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。"},
        {"replaced after the scan",
         [](auto &, auto &t) {
             // The path and a.txt look the same afterwards, but the folder is a different object
             // on disk. Matching the path alone would let the replacement be cleaned in place of
             // what the user selected.
             fs::rename(t.item(), t.folder / "scope/moved-away");
             t.folder.write("scope/cache/item/a.txt", "alpha");
         },
         SpaceCleaningMethod::trash, true, State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。"},
        {"ancestor chain no longer the scanned one",
         [](auto &c, auto &) { c.ancestorIdentities[1].identity.inode += 1; }, SpaceCleaningMethod::trash, true,
         State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。"},
        {"whole-folder check for an ordinary folder", [](auto &c, auto &) { c.isBulkVerified = true; },
         SpaceCleaningMethod::trash, true, State::skipped, "整体核验仅用于已识别的构建产物与大型缓存，未处理项目。"},
        {"policy refuses", [&](auto &, auto &t) { t.policyRefusal = policyText; }, SpaceCleaningMethod::trash, true,
         State::skipped, policyText},
        {"running application",
         [&](auto &, auto &t) { t.activity = [&](const auto &) { return std::optional(activityText); }; },
         SpaceCleaningMethod::permanent, true, State::skipped, activityText},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        history = RecordingPersist();
        cancelRequested = false;
        policyRefusal.reset();
        activity = nullptr;
        // The candidate is built before the row's change, so that rows which alter the tree leave
        // it out of date.
        auto selected = candidate();
        row.arrange(selected, *this);
        // Listed after the row's change, so that the comparison below shows what the clean did and
        // not what the arrangement did.
        const auto before = treeListing(folder.path());
        ZazovoruVodaTests::FakeSpaceCleaningSystemCalls calls;

        const auto record = clean(selected, row.method, row.confirmed, calls);

        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        // The single save is the refusal itself. No intent is stored, because nothing was about to
        // move.
        EXPECT_EQ(history.saved.size(), 1u);
        EXPECT_FALSE(record.proof);
        EXPECT_FALSE(record.locationURL);
        // Zero reads means that no file content was opened for the proof; the other two counts
        // show that no isolation folder was made and no rename was tried.
        EXPECT_EQ(calls.count("read"), 0u);
        EXPECT_EQ(calls.count("makeDirectoryAt"), 0u);
        EXPECT_EQ(calls.count("renameExclusive"), 0u);
        EXPECT_EQ(treeListing(folder.path()), before);
        fs::remove_all(folder / "scope");
        fs::remove_all(folder / "scope/moved-away");
    }
}

TEST_F(SpaceCleaningTransactionTest, ItemInsideADevelopmentTreeIsNeverCleaned)
{
    // The selected folder is an ordinary looking cache; what protects it is the node_modules
    // folder above it. The decision must therefore look at the ancestors as well as at the item's
    // own name.
    const auto inside = folder.write("scope/project/node_modules/.cache/data.bin", "x").parent_path();
    const auto record = clean(candidateFor(root(), inside));
    EXPECT_EQ(record.state, State::skipped);
    EXPECT_EQ(record.explanation, "开发环境或版本资料保持保护，未处理内部文件。");
    EXPECT_TRUE(fs::exists(inside / "data.bin"));
}

TEST_F(SpaceCleaningTransactionTest, ContentThatCannotBeProvenKeepsTheItemAndWhatItPointsTo)
{
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningTransactionTest &)> arrange;
        State state;
        std::string explanation;
    };
    // These rows change the tree before the candidate is taken, so identity and times match and
    // the refusal has to come from walking the content.
    const Case cases[] = {
        {"link inside pointing outside",
         [](auto &t) { fs::create_symlink(t.folder / "scope/keep.txt", t.item() / "outside"); }, State::failed,
         std::string("含有符号链接，未跟随或清理链接目标。") + kStillVerifiable},
        {"hard link shared with a file outside the tree",
         [](auto &t) { fs::create_hard_link(t.item() / "a.txt", t.folder / "scope/alias.txt"); }, State::failed,
         std::string("包含多重硬链接，保留此项目。") + kStillVerifiable},
        {"special file", [](auto &t) { makeFifo(t.item() / "pipe"); }, State::failed,
         std::string("包含特殊文件，保留整个项目。") + kStillVerifiable},
        {"version-control data inside", [](auto &t) { t.folder.write("scope/cache/item/sub/.git/HEAD", "ref"); },
         State::skipped,
         SpaceCleaningDevelopmentPolicy::reasonForSnapshotNode("sub/.git", identityOf(folder / "scope")).value_or("?")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        SetUp();
        row.arrange(*this);
        const auto selected = candidate();
        const auto before = treeListing(folder.path());

        // The permanent method is the harder test here: if a check let the item through, its files
        // would be gone and the listing below would differ.
        const auto record = clean(selected, SpaceCleaningMethod::permanent);

        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        // The whole temporary folder is compared, so this also covers keep.txt and alias.txt,
        // which the links share or point to.
        EXPECT_EQ(treeListing(folder.path()), before);
    }
}

/// The whole-folder (metadata) path: a package cache in a known bulk location and a recognised build output.
class SpaceCleaningTransactionBulkTest : public SpaceCleaningTransactionTest
{
public:
    fs::path cache() const { return folder / "home/.cache/go-build"; }
    SpaceCleaningCandidate cacheCandidate() const
    {
        return candidateFor(folder / "home", cache(), SpaceCleaningKind::packageCache, true);
    }
    /// A compiler module cache whose newest file is `ageDays` old.
    SpaceCleaningCandidate moduleCache(double ageDays)
    {
        // The age is set on the file and the folder is created just now. A result that depends on
        // age must therefore come from the file inside, not from the folder's own modification
        // time. For 6 days the file is dated 6 * 86400 = 518400 seconds back.
        const auto file = folder.write("scope/build/ModuleCache/Swift-1.pcm", "module");
        setModified(file, static_cast<long>(std::time(nullptr) - ageDays * 86'400));
        // Built after setModified, so that the new date is part of the scan and is not taken for a
        // change made since.
        return candidateFor(root(), file.parent_path(), SpaceCleaningKind::derivedData, true);
    }
    void SetUp() override
    {
        SpaceCleaningTransactionTest::SetUp();
        folder.write("home/.cache/go-build/00/aa-d", "object");
        folder.write("home/.cache/go-build/01/bb-d", "other object");
        folder.write("home/.cache/go-build/README", "cache");
    }
};

TEST_F(SpaceCleaningTransactionBulkTest, KnownBulkCacheIsTrashedWithAWholeFolderProof)
{
    const auto before = withoutPrefixes(treeListing(folder.path()), {"home/.cache/go-build"});
    const auto record = clean(cacheCandidate());
    EXPECT_EQ(record.state, State::trashed) << record.explanation;
    EXPECT_EQ(record.explanation, kMetadataTrashed);
    ASSERT_TRUE(record.proof);
    EXPECT_TRUE(record.proof->metadataOnly.value_or(false));
    // The folder itself counts: go-build, 00, 00/aa-d, 01, 01/bb-d and README make 6.
    EXPECT_EQ(record.proof->metadataEntryCount, 6);
    EXPECT_EQ(TemporaryFolder::read(folder / "Trash/go-build/01/bb-d"), "other object");
    // The cache was left out of the earlier listing but is not left out of this one. Equality
    // therefore also proves that the cache and its isolation folder are gone.
    EXPECT_EQ(withoutPrefixes(treeListing(folder.path()), {"Trash"}), before);
}

// ccache's cache folder goes as a whole, as the other build caches do, with its lock files; a folder at its place
// holding anything else is not a whole-folder item.
TEST_F(SpaceCleaningTransactionBulkTest, CompilerCacheIsTrashedWithAWholeFolderProof)
{
    folder.write("home/.cache/ccache/0/1/3a5c0fdeR", "object");
    folder.write("home/.cache/ccache/0/stats", "1 2 3");
    folder.write("home/.cache/ccache/0/1/3a5c0fdeR.lock", "");
    folder.write("home/.cache/ccache/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55");
    // Builds a new candidate at each call. The second clean needs that, because the first one
    // moved the folder away and the one written afterwards is a different object.
    const auto ccache = [&] {
        return candidateFor(folder / "home/.cache", folder / "home/.cache/ccache", SpaceCleaningKind::derivedData,
                            true);
    };
    const auto record = clean(ccache());
    EXPECT_EQ(record.state, State::trashed) << record.explanation;
    EXPECT_EQ(record.explanation, kMetadataTrashed);
    EXPECT_EQ(TemporaryFolder::read(folder / "Trash/ccache/0/1/3a5c0fdeR"), "object");

    // The folder is filled again with a valid cache file plus one that does not belong. The known
    // location and the familiar layout are not enough once notes.txt is there.
    folder.write("home/.cache/ccache/0/1/3a5c0fdeR", "object");
    folder.write("home/.cache/ccache/notes.txt", "mine");
    const auto mixed = clean(ccache());
    EXPECT_EQ(mixed.state, State::skipped);
    EXPECT_EQ(mixed.explanation, "整体核验仅用于已识别的构建产物与大型缓存，未处理项目。");
    EXPECT_TRUE(fs::exists(folder / "home/.cache/ccache/notes.txt"));
}

TEST_F(SpaceCleaningTransactionBulkTest, KnownBulkCacheIsDeletedOnlyThroughVerifiedObjects)
{
    const auto before = withoutPrefixes(treeListing(folder.path()), {"home/.cache/go-build"});
    const auto record = clean(cacheCandidate(), SpaceCleaningMethod::permanent);
    EXPECT_EQ(record.state, State::deleted) << record.explanation;
    EXPECT_FALSE(fs::exists(cache()));
    // The full listing is compared, so an item moved to the Trash or an isolation folder left
    // behind would fail here.
    EXPECT_EQ(treeListing(folder.path()), before);
}

TEST_F(SpaceCleaningTransactionBulkTest, NewContentAddedWhileIsolatedStopsTheDeletion)
{
    // Another program writes into the isolated cache after it was proven: the deletion may remove only what the
    // walk verified, so the new file survives and the record asks for a review.
    history.hook = [&](const SpaceCleaningRecord &record, std::size_t) {
        // This save comes after the check in isolation and before the first removal, so the file
        // appears in the gap between what was proven and what is being deleted.
        if (record.state == State::deleting)
            folder.write(fs::path(record.locationURL->path()) / "00/new-object", "written later");
    };
    const auto record = clean(cacheCandidate(), SpaceCleaningMethod::permanent);
    EXPECT_EQ(record.state, State::needsReview);
    // rfind with position 0 tests whether the text starts with the prefix; the cause that follows
    // the colon is not fixed here.
    EXPECT_EQ(record.explanation.rfind(kDeletionUnconfirmed, 0), 0u) << record.explanation;
    ASSERT_TRUE(record.locationURL);
    EXPECT_EQ(TemporaryFolder::read(fs::path(record.locationURL->path()) / "00/new-object"), "written later");
}

TEST_F(SpaceCleaningTransactionBulkTest, WholeFolderRefusals)
{
    {
        SCOPED_TRACE("release content inside");
        folder.write("home/.cache/go-build/setup.dmg", "image");
        const auto before = treeListing(folder.path());
        const auto record = clean(cacheCandidate());
        EXPECT_EQ(record.state, State::skipped);
        EXPECT_EQ(record.explanation, "目录中包含安装包、Xcode 归档或发布档案，保留整个目录。");
        EXPECT_EQ(treeListing(folder.path()), before);
    }
    {
        SCOPED_TRACE("build output used six days ago");
        // Six days is inside the 7-day limit and eight days, below, is outside it, so the two
        // cases enclose the boundary.
        const auto record = clean(moduleCache(6));
        EXPECT_EQ(record.state, State::skipped);
        EXPECT_EQ(record.explanation, "最近 7 天内仍有构建或测试，已保留。");
        EXPECT_TRUE(fs::exists(folder / "scope/build/ModuleCache/Swift-1.pcm"));
    }
    {
        SCOPED_TRACE("build output untouched for eight days");
        fs::remove_all(folder / "scope/build");
        // The eight-day case passes although the ModuleCache folder was created a moment ago, so a
        // fresh folder date does not count as recent use.
        const auto record = clean(moduleCache(8));
        EXPECT_EQ(record.state, State::trashed) << record.explanation;
        EXPECT_TRUE(fs::exists(folder / "Trash/ModuleCache/Swift-1.pcm"));
    }
}

TEST_F(SpaceCleaningTransactionBulkTest, CancellationNoticedInIsolationMovesTheItemBack)
{
    const auto selected = cacheCandidate();
    const auto original = treeListing(cache());
    history.hook = [&](const SpaceCleaningRecord &record, std::size_t) {
        // Cancelling during this save means that the item has already left its place. The
        // transaction has to bring it back before it stops, and so the state is failed and not
        // cancelled.
        if (record.state == State::isolated)
            cancelRequested = true;
    };
    const auto record = clean(selected, SpaceCleaningMethod::permanent);
    EXPECT_EQ(record.state, State::failed);
    EXPECT_EQ(record.explanation, std::string("已取消。") + kRolledBack);
    EXPECT_FALSE(record.locationURL);
    EXPECT_EQ(treeListing(cache()), original);
    // The same inode shows that the original folder was renamed back. A copy could have the same
    // content but would be a new object.
    EXPECT_EQ(identityOf(cache()).inode, selected.identity.inode);
    EXPECT_FALSE(fs::exists(isolationOf(record)));
}

TEST_F(SpaceCleaningTransactionTest, FailedSavesNeverLoseTrackOfTheItem)
{
    enum class Place { original, isolated, trash, gone };
    struct Case
    {
        const char *name;
        SpaceCleaningMethod method;
        std::function<void(RecordingPersist &)> arrange;
        State state;
        std::string explanation;
        Place place;
    };
    const std::string disk = "磁盘已满。";
    // Builds a function that makes one save attempt throw while later attempts succeed. The number
    // is captured by value because the inner functions outlive this call. Attempts are 0 for the
    // intent, 1 for isolated, 2 for the Trash place or the deletion intent, and 3 for the final
    // state.
    const auto failAt = [](std::size_t attempt) {
        return [attempt](RecordingPersist &history) {
            history.hook = [attempt](const SpaceCleaningRecord &, std::size_t current) {
                if (current == attempt)
                    throw SpaceCleaningFilesystem::Failure("磁盘已满。");
            };
        };
    };
    const Case cases[] = {
        {"intent not saved", SpaceCleaningMethod::trash, failAt(0), State::failed, disk + kStillVerifiable,
         Place::original},
        {"history not writable at all", SpaceCleaningMethod::trash, [](auto &h) { h.failFrom(0); }, State::needsReview,
         disk + kStillVerifiable + kSaveFailed + disk, Place::original},
        {"isolated state not saved", SpaceCleaningMethod::trash, failAt(1), State::failed, disk + kRolledBack,
         Place::original},
        {"Trash place not saved", SpaceCleaningMethod::trash, failAt(2), State::failed, disk + kRolledBack,
         Place::original},
        {"trashed state not saved", SpaceCleaningMethod::trash, failAt(3), State::failed,
         std::string("移动结果未能保存。") + kRolledBack, Place::original},
        {"trashed state and rollback not saved", SpaceCleaningMethod::trash, [](auto &h) { h.failFrom(3); },
         State::needsReview, std::string("移动结果未能保存。") + kRolledBack + kSaveFailed + disk, Place::original},
        {"deletion intent not saved", SpaceCleaningMethod::permanent, failAt(2), State::needsReview,
         kDeletionUnconfirmed + disk, Place::isolated},
        {"deleted state not saved", SpaceCleaningMethod::permanent, failAt(3), State::needsReview,
         kDeletionUnconfirmed + disk, Place::gone},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        fs::remove_all(folder / "Trash");
        SetUp();
        history = RecordingPersist();
        row.arrange(history);
        const auto selected = candidate();
        const auto original = treeListing(item());
        const auto before = surroundings();

        const auto record = clean(selected, row.method);

        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        EXPECT_EQ(surroundings(), before);
        switch (row.place) {
        case Place::original:
            EXPECT_EQ(treeListing(item()), original);
            EXPECT_FALSE(fs::exists(isolationOf(record)));
            break;
        case Place::isolated:
            ASSERT_TRUE(record.locationURL);
            EXPECT_EQ(treeListing(record.locationURL->path()), original);
            EXPECT_FALSE(fs::exists(item()));
            break;
        case Place::trash:
            break;
        case Place::gone:
            EXPECT_FALSE(fs::exists(item()));
            EXPECT_FALSE(fs::exists(fs::path(record.locationURL->path())));
            break;
        }
        // The Trash must be missing or empty in every row: a clean whose save failed leaves no
        // item there for the user to find without a record.
        EXPECT_TRUE(!fs::exists(folder / "Trash") || folder.entries("Trash").empty());
    }
}

TEST_F(SpaceCleaningTransactionTest, FailedStepsEndWhereTheItemVerifiablyIs)
{
    struct Case
    {
        const char *name;
        SpaceCleaningMethod method;
        std::function<void(SpaceCleaningTransactionTest &, FakeSpaceCleaningSystemCalls &)> arrange;
        State state;
        std::string explanationStart;
        std::string explanationEnd;
        /// The item is back (or still) at its place with its content unchanged.
        bool inPlace;
    };
    const Case cases[] = {
        {"isolation folder cannot be created", SpaceCleaningMethod::trash,
         [](auto &, auto &calls) {
             // The function returns the errno to simulate for a call, and 0 lets the call through.
             calls.failWith = [](const std::string &op, const std::string &) {
                 return op == "makeDirectoryAt" ? EIO : 0;
             };
         },
         State::failed, "无法创建本次操作专用的隔离目录。", kStillVerifiable, true},
        {"isolation rename refused", SpaceCleaningMethod::trash,
         [](auto &, auto &calls) {
             calls.failWith = [](const std::string &op, const std::string &) {
                 // The isolation folder has been made by this time. The check below that it no
                 // longer exists shows that the failed rename is followed by removing the empty
                 // folder.
                 return op == "renameExclusive" ? EXDEV : 0;
             };
         },
         State::failed, "未覆盖现有项目；无法完成移动：", kStillVerifiable, true},
        {"Trash refuses the move", SpaceCleaningMethod::trash,
         [](auto &t, auto &) { t.trash.failure = "无法移到废纸篓。"; }, State::failed, "无法移到废纸篓。", kRolledBack,
         true},
        {"content changed in isolation", SpaceCleaningMethod::permanent,
         [](auto &t, auto &) {
             t.history.hook = [&t](const SpaceCleaningRecord &record, std::size_t) {
                 if (record.state == State::isolated)
                     t.folder.write(fs::path(record.locationURL->path()) / "a.txt", "ALPHA");
             };
         },
         State::failed, "项目身份或完整内容与清理记录不一致。", kRolledBack, false},
        {"content changed in the Trash", SpaceCleaningMethod::trash,
         [](auto &t, auto &) { t.trash.afterMove = [&t](const fs::path &p) { t.folder.write(p / "sub/b.bin", "x"); }; },
         State::failed, "项目身份或完整内容与清理记录不一致。", kRolledBack, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        SetUp();
        history = RecordingPersist();
        // The fake Trash belongs to the fixture and would carry a failure over from the row
        // before.
        trash.failure.reset();
        trash.afterMove = nullptr;
        FakeSpaceCleaningSystemCalls calls;
        row.arrange(*this, calls);
        const auto selected = candidate();
        const auto original = treeListing(item());
        const auto before = surroundings();

        const auto record = clean(selected, row.method, true, calls);

        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation.rfind(row.explanationStart, 0), 0u) << record.explanation;
        EXPECT_TRUE(record.explanation.ends_with(row.explanationEnd)) << record.explanation;
        EXPECT_EQ(surroundings(), before);
        // This holds even in the rows where a file was altered: the changed item is returned to
        // its place, with its altered content, and is not discarded.
        EXPECT_TRUE(fs::exists(item() / "sub/b.bin"));
        if (row.inPlace) {
            EXPECT_EQ(treeListing(item()), original);
        }
        EXPECT_FALSE(fs::exists(isolationOf(record)));
        EXPECT_TRUE(!fs::exists(folder / "Trash") || folder.entries("Trash").empty());
    }
}

TEST_F(SpaceCleaningTransactionTest, TreeChangedAroundTheIsolationRenameIsNeverDeleted)
{
    struct Case
    {
        const char *name;
        /// The call at which another program writes a new file into the item.
        std::string trigger;
        std::string explanation;
        /// Where the item with the new file ends up: its own place, or the isolation place.
        bool staysInPlace;
    };
    const Case cases[] = {
        {"just before the rename's own check", "entryStatus", std::string("移动前文件或父目录已变化。") + kUnknownPlace,
         true},
        {"between the check and the rename", "renameExclusive",
         std::string("移动完成后位置发生变化，需要手动核对。") + kNotRestored, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        SetUp();
        history = RecordingPersist();
        FakeSpaceCleaningSystemCalls calls;
        bool armed = false;
        bool written = false;
        calls.before = [&](const std::string &operation, const std::string &name) {
            // The item is also looked at while the proof is built. Waiting until the isolation
            // folder is created makes sure that the write lands in the final check and not in an
            // earlier one.
            if (operation == "makeDirectoryAt")
                armed = true;
            // written limits this to one write; without it, each later matching call would change
            // the tree again and the row would no longer describe a single moment.
            if (armed && !written && operation == row.trigger && name == "item") {
                written = true;
                folder.write("scope/cache/item/late.txt", "late");
            }
        };
        const auto before = surroundings();

        const auto record = clean(candidate(), SpaceCleaningMethod::permanent, true, calls);

        EXPECT_TRUE(written);
        EXPECT_EQ(record.state, State::needsReview);
        EXPECT_EQ(record.explanation, row.explanation);
        // The place is decided by the row, not by testing both paths, so an item that ended up in
        // the wrong place makes the reads below fail.
        const fs::path where = row.staysInPlace ? item() : fs::path(record.locationURL->path());
        EXPECT_EQ(TemporaryFolder::read(where / "late.txt"), "late");
        EXPECT_EQ(TemporaryFolder::read(where / "a.txt"), "alpha");
        EXPECT_EQ(surroundings(), before);
        if (!row.staysInPlace)
            fs::rename(where, item());
    }
}

TEST_F(SpaceCleaningTransactionTest, TreeChangedDuringPermanentDeletionStopsIt)
{
    FakeSpaceCleaningSystemCalls calls;
    bool changed = false;
    calls.before = [&](const std::string &operation, const std::string &) {
        // The change waits for the first removal, so the deletion has begun. The last stored
        // record is then the deletion intent, and its location is the isolation place.
        if (operation == "unlinkAt" && !changed) {
            changed = true;
            const auto isolated = fs::path(history.saved.back().locationURL->path());
            folder.write(isolated / "sub/late.txt", "late");
        }
    };
    const auto record = clean(candidate(), SpaceCleaningMethod::permanent, true, calls);
    EXPECT_EQ(record.state, State::needsReview);
    EXPECT_EQ(record.explanation.rfind(kDeletionUnconfirmed, 0), 0u) << record.explanation;
    ASSERT_TRUE(record.locationURL);
    // Files that were verified may already be gone, so the test does not check them. It requires
    // that the new file survives, which also means that its folder "sub" could not be removed.
    EXPECT_EQ(TemporaryFolder::read(fs::path(record.locationURL->path()) / "sub/late.txt"), "late");
    EXPECT_EQ(TemporaryFolder::read(folder / "scope/keep.txt"), "keep");
}

TEST_F(SpaceCleaningTransactionTest, UnverifiableTrashResultEndsInReview)
{
    // The move succeeds, but the reported place is not a local file. The transaction does not
    // search the Trash by name, since an item called "item" there could be another one.
    trash.reportedURL = SpaceCleaningURL::parse("https://example.com/item");
    const auto record = clean(candidate());
    EXPECT_EQ(record.state, State::needsReview);
    EXPECT_EQ(record.explanation, std::string("系统未返回可核验的废纸篓位置。") + kUnknownPlace);
    EXPECT_EQ(TemporaryFolder::read(folder / "Trash/item/a.txt"), "alpha");

    // The first item must leave the Trash, as the second clean moves one with the same name there.
    fs::remove_all(folder / "Trash");
    fs::remove_all(folder / "scope");
    SetUp();
    trash.reportedURL.reset();
    // Unlike trash.failure, this error comes after the item has moved. A rollback from isolation
    // is impossible because the item is no longer there, so the result is a review and not a
    // failure that was undone.
    trash.failureAfterMove = "废纸篓未返回结果。";
    const auto unknown = clean(candidate());
    EXPECT_EQ(unknown.state, State::needsReview);
    EXPECT_EQ(unknown.explanation, std::string("废纸篓未返回结果。") + kUnknownPlace);
    EXPECT_EQ(TemporaryFolder::read(folder / "Trash/item/a.txt"), "alpha");
}

TEST_F(SpaceCleaningTransactionTest, ChecksInIsolationRollBackOrStopBeforeDeleting)
{
    const std::string running = "文件关联的应用正在运行，已保留项目。";
    {
        SCOPED_TRACE("application started while isolated");
        activity = [&](const SpaceCleaningURL &url) -> std::optional<std::string> {
            // The original path is answered with no activity, so the first check passes. The
            // refusal then comes from the check in isolation, which is early enough for a
            // rollback.
            return url.path() == item().string() ? std::nullopt : std::optional(running);
        };
        const auto original = treeListing(item());
        const auto record = clean(candidate(), SpaceCleaningMethod::permanent);
        EXPECT_EQ(record.state, State::failed);
        EXPECT_EQ(record.explanation, running + kRolledBack);
        EXPECT_EQ(treeListing(item()), original);
    }
    {
        SCOPED_TRACE("former place taken while isolated");
        activity = [&](const SpaceCleaningURL &url) -> std::optional<std::string> {
            if (url.path() == item().string())
                return std::nullopt;
            // The old place is taken by a new file just before the rollback. Moving the item back
            // would overwrite that file, so the item stays in isolation and the record says where.
            folder.write("scope/cache/item", "a new file");
            return running;
        };
        const auto record = clean(candidate(), SpaceCleaningMethod::trash);
        EXPECT_EQ(record.state, State::needsReview);
        EXPECT_EQ(record.explanation, running + kNotRestored);
        EXPECT_EQ(TemporaryFolder::read(item()), "a new file");
        ASSERT_TRUE(record.locationURL);
        EXPECT_EQ(TemporaryFolder::read(fs::path(record.locationURL->path()) / "a.txt"), "alpha");
        // Puts the item back by hand, because the next block builds its candidate from the
        // original path.
        fs::remove(item());
        fs::rename(record.locationURL->path(), item());
    }
    {
        SCOPED_TRACE("cancelled as the deletion starts");
        history = RecordingPersist();
        activity = [&](const SpaceCleaningURL &url) -> std::optional<std::string> {
            if (url.path() != item().string())
                cancelRequested = true;
            return std::nullopt;
        };
        const auto record = clean(candidate(), SpaceCleaningMethod::permanent);
        // Must be cleared, or the next block would be cancelled at its first step.
        cancelRequested = false;
        EXPECT_EQ(record.state, State::needsReview);
        EXPECT_EQ(record.explanation, "已停止永久删除，完整项目仍保留在记录的隔离位置。");
        ASSERT_TRUE(record.locationURL);
        EXPECT_EQ(TemporaryFolder::read(fs::path(record.locationURL->path()) / "a.txt"), "alpha");
        fs::rename(record.locationURL->path(), item());
    }
    {
        SCOPED_TRACE("last usage check refuses the deletion");
        int calls = 0;
        activity = [&](const SpaceCleaningURL &) -> std::optional<std::string> {
            // The third check is the one just before the deletion. The two earlier ones have to
            // pass, or the run would end in a plain refusal or a rollback instead.
            return ++calls == 3 ? std::optional(running) : std::nullopt;
        };
        const auto record = clean(candidate(), SpaceCleaningMethod::permanent);
        EXPECT_EQ(record.state, State::needsReview);
        EXPECT_EQ(record.explanation, running + " 尚未永久删除；完整项目保留在记录的隔离位置。");
        ASSERT_TRUE(record.locationURL);
        EXPECT_EQ(TemporaryFolder::read(fs::path(record.locationURL->path()) / "a.txt"), "alpha");
    }
}

TEST_F(SpaceCleaningTransactionTest, ChecksAfterTheIntentWasSavedStillRefuse)
{
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningTransactionTest &)> afterIntent;
        State state;
        std::string explanation;
    };
    const Case cases[] = {
        {"cancelled", [](auto &t) { t.cancelRequested = true; }, State::cancelled, "已取消，未移动项目。"},
        {"item changed", [](auto &t) { t.folder.write("scope/cache/item/new.txt", "n"); }, State::skipped,
         "意图保存后项目或父目录已变化，未移动项目。"},
        {"policy changed", [](auto &t) { t.policyRefusal = "使用状态或保护规则已变化，已保留项目。"; }, State::skipped,
         "使用状态或保护规则已变化，已保留项目。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        SetUp();
        history = RecordingPersist();
        cancelRequested = false;
        policyRefusal.reset();
        // The change happens during the save of the intent, after the early checks have passed and
        // before anything has moved. A transaction that did not repeat its checks would then act
        // on old answers.
        history.hook = [&](const SpaceCleaningRecord &, std::size_t attempt) {
            if (attempt == 0)
                row.afterIntent(*this);
        };
        const auto record = clean(candidate());
        EXPECT_EQ(record.state, row.state);
        EXPECT_EQ(record.explanation, row.explanation);
        // One save for the intent and one for the refusal. The second is needed so that the
        // history does not keep an open intent for an item that was left alone.
        EXPECT_EQ(history.saved.size(), 2u);
        EXPECT_TRUE(fs::exists(item() / "a.txt"));
        EXPECT_FALSE(fs::exists(isolationOf(record)));
    }
}

/// Stopping the clean at each save point, as a crash would: the exception passes through untouched and the last
/// record persisted says where the item really is.
TEST_F(SpaceCleaningTransactionTest, CrashAtEachSaveLeavesARecordThatLocatesTheItem)
{
    enum class Place { original, location };
    struct Case
    {
        // crashAfter is the number of the save after which the run is cut off, so a row with value
        // n leaves n + 1 stored records.
        const char *name;
        SpaceCleaningMethod method;
        std::size_t crashAfter;
        State lastState;
        Place place;
    };
    const Case cases[] = {
        {"intent recorded", SpaceCleaningMethod::trash, 0, State::prepared, Place::original},
        {"isolated", SpaceCleaningMethod::trash, 1, State::isolated, Place::location},
        {"moved to the Trash", SpaceCleaningMethod::trash, 2, State::isolated, Place::location},
        {"trashed", SpaceCleaningMethod::trash, 3, State::trashed, Place::location},
        {"deletion announced", SpaceCleaningMethod::permanent, 2, State::deleting, Place::location},
        {"deleted", SpaceCleaningMethod::permanent, 3, State::deleted, Place::location},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "scope");
        fs::remove_all(folder / "Trash");
        SetUp();
        history = RecordingPersist();
        history.crashAfter = row.crashAfter;
        const auto selected = candidate();
        const auto original = treeListing(item());
        const auto before = surroundings();

        // SimulatedCrash must not be handled like a Failure. If the transaction caught it and
        // rolled back, the disk would no longer look as it does when a process simply stops.
        EXPECT_THROW(clean(selected, row.method), SimulatedCrash);

        ASSERT_EQ(history.saved.size(), row.crashAfter + 1);
        const SpaceCleaningRecord &last = history.saved.back();
        EXPECT_EQ(last.state, row.lastState);
        ASSERT_TRUE(last.proof);
        ASSERT_TRUE(last.locationURL);
        EXPECT_EQ(surroundings(), before);
        const fs::path location = last.locationURL->path();
        if (row.place == Place::original) {
            EXPECT_EQ(treeListing(item()), original);
            // Shows that the named location alone does not prove that the item has moved: for a
            // prepared record nothing may be there.
            EXPECT_FALSE(fs::exists(location));
        } else if (row.lastState == State::deleted) {
            EXPECT_FALSE(fs::exists(location));
            EXPECT_FALSE(fs::exists(item()));
        } else {
            EXPECT_FALSE(fs::exists(item()));
            EXPECT_EQ(treeListing(location), original);
            // The stored record has to be enough to recognise the item again: its proof is checked
            // against the tree at the stored location, with nothing taken from the interrupted
            // run.
            EXPECT_NO_THROW(SpaceCleaningTransaction::verifyProofSettled(last, *last.locationURL));
        }
    }
}

TEST_F(SpaceCleaningTransactionTest, CrashBeforeASaveIsWrittenLeavesThePreviousRecord)
{
    // The Trash move happened but its place was never written: the last record still names the isolation place,
    // which is now empty; the item is whole in the Trash.
    history.hook = [](const SpaceCleaningRecord &, std::size_t attempt) {
        // The hook runs before the record is stored, so attempt 2 is lost and two records remain.
        // With crashAfter set to 2 in the test above, the same save is kept and three remain.
        if (attempt == 2)
            throw SimulatedCrash{};
    };
    const auto original = treeListing(item());
    EXPECT_THROW(clean(candidate()), SimulatedCrash);
    ASSERT_EQ(history.saved.size(), 2u);
    EXPECT_EQ(history.saved.back().state, State::isolated);
    // An isolated record whose place is empty is thus a possible state after a crash. It must not
    // be read as a finished deletion, since the item is still whole elsewhere.
    EXPECT_FALSE(fs::exists(history.saved.back().locationURL->path()));
    EXPECT_EQ(treeListing(folder / "Trash/item"), original);
}

} // namespace

} // namespace SpaceCleaningTransactionTestCases
