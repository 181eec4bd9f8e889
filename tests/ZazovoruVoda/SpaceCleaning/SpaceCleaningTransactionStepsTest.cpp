/*
 * Tests the separate steps of a cleaning transaction: checking a proof, rolling back, deleting an
 * isolated item, saving the final record and testing whether a location is free. The fixture
 * builds a real item, takes its proof and moves it into an isolation folder, so each step starts
 * from the state it would meet halfway through a clean. Tests then disturb the files, the record,
 * the save callback or the system calls. They check the resulting state and message, and also that
 * the user's content is still where the record says, or was moved back intact.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "SpaceCleaningTransactionTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningTransaction;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningTransactionStepsTestCases {

using State = SpaceCleaningRecordState;
using SpaceCleaningFilesystem::Snapshot;

namespace {

// Starts with a space because it is appended directly to the reason given for the rollback.
constexpr const char *kRolledBack = " 已安全回退原位置，未记为清理成功；请重新扫描。";
constexpr const char *kNotRestored = " 未自动覆盖或恢复项目，请在文件管理器中核对记录位置。";
constexpr const char *kDeletionUnconfirmed = "永久删除未完整确认，部分内容可能已删除。保留记录，未记为清理成功：";

/// An item already moved into its isolation folder, with the record a clean would have saved at that point.
class SpaceCleaningTransactionStepsTest : public ::testing::Test
{
public:
    void SetUp() override { prepare(false); }

    // Builds the isolated state from nothing, so loops can call it once per row. The order
    // matters: the proof is taken while the item is still in its original place, and the rename
    // follows, so a later check has to recognise the same tree at a different path.
    void prepare(bool metadataProof)
    {
        history = RecordingPersist();
        // Also removes isolation folders from an earlier row, since they lie below scope. Items
        // that a test moved to "elsewhere" are outside it and must be removed by that test.
        fs::remove_all(folder / "scope");
        folder.write("scope/keep.txt", "keep");
        folder.write("scope/cache/item/a.txt", "alpha");
        folder.write("scope/cache/item/sub/b.txt", "beta");
        const auto selected = candidateFor(folder / "scope", item());
        // Both kinds of proof are taken in place. The content kind is limited to 100'000 entries,
        // the metadata kind to 5'000'000.
        inPlace = metadataProof
                      ? SpaceCleaningFilesystem::metadataSnapshot(selected.url, selected.identity, false, 5'000'000,
                                                                  nullptr, {})
                      : SpaceCleaningFilesystem::snapshot(selected.url, selected.identity, false, 100'000, nullptr);
        record = SpaceCleaningRecord::make(Uuid::random(), Uuid::random(), selected, SpaceCleaningMethod::permanent,
                                           Date::now());
        record.proof = inPlace.proof;
        // The folder name contains the record's id, so the record has to be made first.
        const fs::path isolation = folder / ("scope/cache/.quorvel-cleaning-" + record.id.text());
        fs::create_directory(isolation);
        fs::rename(item(), isolation / "item");
        record.isolationURL = fileURL(isolation);
        record.locationURL = fileURL(isolation / "item");
        record.state = State::isolated;
        // Reference listing of the untouched tree; tests compare against it to show that nothing
        // inside the item was lost or altered.
        original = treeListing(isolation / "item");
    }

    fs::path item() const { return folder / "scope/cache/item"; }
    // Requires a recorded location. Once a row has reset locationURL, calling this dereferences an
    // empty optional.
    fs::path isolated() const { return record.locationURL->path(); }

    TemporaryFolder folder;
    RecordingPersist history;
    SpaceCleaningRecord record;
    Snapshot inPlace;
    std::map<std::string, std::string> original;
};

const CancellationCheck kNever = [] { return false; };
const CancellationCheck kAlways = [] { return true; };

// An unusable proof must be refused before the disk is touched, hence the empty call log after
// both variants.
TEST_F(SpaceCleaningTransactionStepsTest, VerifyProofWithoutAUsableProofReadsNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningRecord &)> damage;
    };
    // The digest has the right length, 64, but 'z' is no hexadecimal digit; the entry count is
    // exactly one above the limit of 100'000.
    const Case cases[] = {
        {"no proof", [](auto &r) { r.proof.reset(); }},
        {"digest not hexadecimal", [](auto &r) { r.proof->sha256 = std::string(64, 'z'); }},
        {"entry count beyond the limit", [](auto &r) { r.proof->entryCount = 100'001; }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Damages a copy, so the next row starts again from the fixture's valid record.
        SpaceCleaningRecord damaged = record;
        row.damage(damaged);
        FakeSpaceCleaningSystemCalls calls;
        EXPECT_EQ(failureOf([&] { verifyProof(damaged, *damaged.locationURL, kNever, nullptr, calls); }),
                  kMissingProofMessage);
        EXPECT_EQ(failureOf([&] { verifyProofSettled(damaged, *damaged.locationURL, nullptr, calls); }),
                  kMissingProofMessage);
        EXPECT_TRUE(calls.log.empty());
    }
}

TEST_F(SpaceCleaningTransactionStepsTest, VerifyProofAcceptsTheMovedTreeAndRefusesAnyChange)
{
    struct Case
    {
        const char *name;
        bool metadata;
        std::function<void(SpaceCleaningTransactionStepsTest &)> change;
        std::string_view message;
    };
    // An empty message means the check must succeed. "alpha" and "ALPHA" are both five bytes long,
    // so the size cannot reveal that rewrite and the content proof has to.
    const Case cases[] = {
        {"content proof, unchanged", false, [](auto &) {}, ""},
        {"metadata proof, unchanged", true, [](auto &) {}, ""},
        {"content rewritten with the same size", false,
         [](auto &t) { t.folder.write(t.isolated() / "a.txt", "ALPHA"); }, kProofMismatchMessage},
        {"file added", false, [](auto &t) { t.folder.write(t.isolated() / "sub/c.txt", "c"); }, kProofMismatchMessage},
        {"file added, metadata proof", true, [](auto &t) { t.folder.write(t.isolated() / "sub/c.txt", "c"); },
         kProofMismatchMessage},
        {"root permissions changed", false,
         [](auto &t) { fs::permissions(t.isolated(), fs::perms::group_write, fs::perm_options::add); },
         "所选项目已变化。"},
        {"root replaced by another folder", true,
         [](auto &t) {
             // The original is moved away first, so the new folder has the same path but is a
             // different object. The refusal therefore concerns the root's identity, not a missing
             // path.
             fs::rename(t.isolated(), t.folder / "elsewhere");
             t.folder.write(t.isolated() / "a.txt", "alpha");
         },
         "所选项目已变化。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "elsewhere");
        prepare(row.metadata);
        row.change(*this);
        // Both variants check the same disturbed tree one after the other and must give the same
        // answer.
        for (const bool settled : {false, true}) {
            const std::string message = failureOf([&] {
                const Snapshot again = settled ? verifyProofSettled(record, *record.locationURL)
                                               : verifyProof(record, *record.locationURL, kNever);
                EXPECT_TRUE(record.proof->matches(again.proof));
            });
            // failureOf returns "<no failure>" when nothing was thrown, so an empty expected
            // message is translated to that text.
            EXPECT_EQ(message, row.message.empty() ? "<no failure>" : row.message) << "settled " << settled;
        }
    }
}

// verifyProofSettled takes no cancellation check, so it runs to the end in a situation where
// verifyProof would stop.
TEST_F(SpaceCleaningTransactionStepsTest, OnlyTheCancellableVariantStops)
{
    for (const bool metadata : {false, true}) {
        SCOPED_TRACE(metadata ? "metadata proof" : "content proof");
        prepare(metadata);
        EXPECT_EQ(failureOf([&] { verifyProof(record, *record.locationURL, kAlways); }), "操作已取消。");
        EXPECT_EQ(failureOf([&] { verifyProofSettled(record, *record.locationURL); }), "<no failure>");
    }
}

TEST_F(SpaceCleaningTransactionStepsTest, VerifyProofReusesTheLease)
{
    FakeSpaceCleaningSystemCalls calls;
    verifyProof(record, *record.locationURL, kNever, inPlace.lease, calls);
    // The lease dates from before the move. With it passed in, the item must not be opened again
    // through its new path.
    EXPECT_EQ(calls.count("openPath " + isolated().string()), 0u);
}

// Moving back requires a recorded location, the proven object at that location, an unchanged
// parent folder and a free former place. If one of these is lacking, nothing is moved or
// overwritten and the record asks for review.
TEST_F(SpaceCleaningTransactionStepsTest, RollBackMovesBackOnlyTheProvenObjectIntoAFreePlace)
{
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningTransactionStepsTest &, FakeSpaceCleaningSystemCalls &)> arrange;
        State state;
        std::string explanation;
        bool movedBack;
    };
    const std::string message = "已取消。";
    // The dangling link matters because a check that follows links would report the former place
    // as missing, although the name is taken.
    const Case cases[] = {
        {"free place", [](auto &, auto &) {}, State::failed, message + kRolledBack, true},
        {"former place taken", [](auto &t, auto &) { t.folder.write("scope/cache/item", "occupant"); },
         State::needsReview, message + kNotRestored, false},
        {"former place taken by a dangling link",
         [](auto &t, auto &) { fs::create_symlink(t.folder / "missing", t.item()); }, State::needsReview,
         message + kNotRestored, false},
        {"no recorded location", [](auto &t, auto &) { t.record.locationURL.reset(); }, State::needsReview,
         message + kNotRestored, false},
        {"nothing at the location", [](auto &t, auto &) { fs::rename(t.isolated(), t.folder / "elsewhere"); },
         State::needsReview, message + kNotRestored, false},
        {"another object at the location",
         [](auto &t, auto &) {
             fs::rename(t.isolated(), t.folder / "elsewhere");
             t.folder.write(t.isolated() / "a.txt", "alpha");
         },
         State::needsReview, message + kNotRestored, false},
        {"parent folder replaced",
         [](auto &t, auto &) { t.record.candidate.ancestorIdentities.back().identity.inode += 1; }, State::needsReview,
         message + kNotRestored, false},
        {"rename refused",
         [](auto &, auto &calls) {
             // Refuses just the exclusive rename and lets the other calls through, so the rollback
             // passes its checks and fails at the move itself.
             calls.failWith = [](const std::string &op, const std::string &) {
                 return op == "renameExclusive" ? EIO : 0;
             };
         },
         State::needsReview, "", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder / "elsewhere");
        prepare(false);
        FakeSpaceCleaningSystemCalls calls;
        row.arrange(*this, calls);
        const auto keep = TemporaryFolder::read(folder / "scope/keep.txt");

        const auto result = rollBack(record, message, history.persist(), calls);

        EXPECT_EQ(result.state, row.state);
        // An empty expectation marks the refused rename. Only the start of its message is
        // compared, as rfind with position 0 matches nowhere else; the text that follows is left
        // open.
        if (row.explanation.empty()) {
            EXPECT_EQ(result.explanation.rfind(
                          message + " 回退未确认完成，未覆盖其他项目：未覆盖现有项目；无法完成移动：", 0),
                      0u)
                << result.explanation;
        } else {
            EXPECT_EQ(result.explanation, row.explanation);
        }
        ASSERT_EQ(history.saved.size(), 1u);
        EXPECT_EQ(history.saved.back(), result);
        EXPECT_EQ(TemporaryFolder::read(folder / "scope/keep.txt"), keep);
        // After a successful rollback the location is cleared and the isolation folder is gone
        // from disk, yet isolationURL stays in the record.
        if (row.movedBack) {
            EXPECT_EQ(treeListing(item()), original);
            EXPECT_FALSE(result.locationURL);
            EXPECT_FALSE(fs::exists(result.isolationURL->path()));
        } else {
            EXPECT_EQ(result.locationURL, record.locationURL);
            // Rows that moved the original away look for it there. The others look at the isolated
            // place, except the row without a location, where isolated() could not be called.
            if (fs::exists(folder / "elsewhere")) {
                EXPECT_EQ(treeListing(folder / "elsewhere"), original);
            } else if (record.locationURL) {
                EXPECT_EQ(treeListing(isolated()), original);
            }
        }
    }
}

// A rename that succeeded is not yet a confirmed rollback. Here something appears at the old
// isolated path right after the move, so the record asks for review even though the item is back.
TEST_F(SpaceCleaningTransactionStepsTest, RollBackThatCannotConfirmItsResultAsksForReview)
{
    FakeSpaceCleaningSystemCalls calls;
    bool moved = false;
    // Waits for the rename and then acts on the first status query of the isolated path. The
    // existence test makes it write the file once, since later queries find it there.
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "renameExclusive")
            moved = true;
        else if (moved && operation == "pathStatus" && name == isolated().string() && !fs::exists(isolated()))
            folder.write(isolated(), "appeared");
    };
    const auto result = rollBack(record, "已取消。", history.persist(), calls);
    EXPECT_EQ(result.state, State::needsReview);
    EXPECT_EQ(result.explanation, "已取消。 回退未确认完成，未覆盖其他项目：回退后身份核验未通过。");
    EXPECT_EQ(treeListing(item()), original);
    // The unexpected file must survive: the rollback may not clear away what it did not put there.
    EXPECT_EQ(TemporaryFolder::read(isolated()), "appeared");
}

TEST_F(SpaceCleaningTransactionStepsTest, DeleteIsolatedRemovesTheProvenItemAndItsIsolationFolder)
{
    for (const bool metadata : {false, true}) {
        SCOPED_TRACE(metadata ? "metadata proof" : "content proof");
        prepare(metadata);
        // A content deletion needs node identities taken in isolation; a metadata deletion needs the verified set.
        const Snapshot proof = metadata ? inPlace : verifyProof(record, *record.locationURL, kNever, inPlace.lease);
        std::vector<State> checkedIn;
        // The usage check is called once, with the record already in the deleting state, so it is
        // the last chance to refuse before content is removed.
        const auto result = deleteIsolated(
            record, proof, kNever,
            [&](const SpaceCleaningRecord &deleting) {
                checkedIn.push_back(deleting.state);
                return std::optional<std::string>();
            },
            history.persist());
        EXPECT_EQ(result.state, State::deleted);
        EXPECT_EQ(result.explanation, "所选完整项目已永久删除，不提供恢复。");
        EXPECT_EQ(history.states(), (std::vector<State>{State::deleting, State::deleted}));
        EXPECT_EQ(checkedIn, std::vector<State>{State::deleting});
        EXPECT_FALSE(fs::exists(record.isolationURL->path()));
        EXPECT_EQ(TemporaryFolder::read(folder / "scope/keep.txt"), "keep");
        // An empty listing shows that both the item and its isolation folder are gone, while
        // keep.txt outside the cache is untouched.
        EXPECT_EQ(folder.entries("scope/cache"), std::vector<std::string>{});
    }
}

TEST_F(SpaceCleaningTransactionStepsTest, DeleteIsolatedStopsWithoutConfirmation)
{
    struct Case
    {
        const char *name;
        bool metadata;
        std::function<void(SpaceCleaningTransactionStepsTest &)> arrange;
        CancellationCheck isCancelled;
        std::optional<std::string> usageRefusal;
        std::string explanation;
        /// The whole item is still at its isolated place.
        bool intact;
    };
    // In the row where the deleted state is not saved, failFrom(1) lets save 0 (deleting) pass and
    // fails save 1 (deleted). The content is gone by then, so the result is needsReview and its
    // message carries both the unconfirmed deletion and the failed save.
    const Case cases[] = {
        {"no recorded location", false, [](auto &t) { t.record.locationURL.reset(); }, kNever, std::nullopt,
         "隔离位置缺失，未删除项目。", false},
        {"cancelled", false, [](auto &) {}, kAlways, std::nullopt, "已停止永久删除，完整项目仍保留在记录的隔离位置。",
         true},
        {"usage check refuses", false, [](auto &) {}, kNever, "文件关联的应用正在运行，已保留项目。",
         "文件关联的应用正在运行，已保留项目。 尚未永久删除；完整项目保留在记录的隔离位置。", true},
        {"deleted state not saved", false, [](auto &t) { t.history.failFrom(1); }, kNever, std::nullopt,
         std::string(kDeletionUnconfirmed) + "磁盘已满。" + " 清理记录未能保存，自动处理已停止：磁盘已满。", false},
        {"new object below the verified tree", true,
         [](auto &t) { t.folder.write(t.isolated() / "sub/new.txt", "new"); }, kNever, std::nullopt,
         std::string(kDeletionUnconfirmed) + "发现未核验的新内容，已停止。", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        prepare(row.metadata);
        // Taken before arrange, so the object added below the tree is unknown to the proof and has
        // to stop the deletion.
        const Snapshot proof = row.metadata ? inPlace : verifyProof(record, *record.locationURL, kNever, inPlace.lease);
        // A copy, because one row clears the location in the record.
        const auto location = record.locationURL;
        row.arrange(*this);

        const auto result = deleteIsolated(
            record, proof, row.isCancelled, [&](const SpaceCleaningRecord &) { return row.usageRefusal; },
            history.persist());

        EXPECT_EQ(result.state, State::needsReview);
        EXPECT_EQ(result.explanation, row.explanation);
        EXPECT_EQ(TemporaryFolder::read(folder / "scope/keep.txt"), "keep");
        // A false value merely skips this comparison; it does not claim that the item was removed.
        if (row.intact) {
            EXPECT_EQ(treeListing(location->path()), original);
        }
        // The unverified file must still be there: the deletion removes what the proof knows and
        // stops at anything new.
        if (row.metadata) {
            EXPECT_EQ(TemporaryFolder::read(location->path() + "/sub/new.txt"), "new");
        }
    }
}

TEST_F(SpaceCleaningTransactionStepsTest, SaveRuleTurnsAFailedSaveIntoReviewAndLetsACrashThrough)
{
    record.state = State::failed;
    record.explanation = "移动失败。";
    // Fails from the first save on. The attempts count of 1 below shows that saveFinal does not
    // try again.
    history.failFrom(0, "历史记录不可写。");
    const auto saved = saveFinal(record, history.persist());
    EXPECT_EQ(saved.state, State::needsReview);
    EXPECT_EQ(saved.explanation, "移动失败。 清理记录未能保存，自动处理已停止：历史记录不可写。");
    EXPECT_EQ(history.attempts, 1u);
    EXPECT_GE(saved.updatedAt, record.updatedAt);

    history = RecordingPersist();
    // Throws SimulatedCrash instead of the filesystem Failure that saveFinal turns into a review,
    // so it must pass through both functions.
    history.hook = [](const SpaceCleaningRecord &, std::size_t) { throw SimulatedCrash{}; };
    EXPECT_THROW(saveFinal(record, history.persist()), SimulatedCrash);
    EXPECT_THROW(rollBack(record, "已取消。", history.persist()), SimulatedCrash);
    // The crash stopped the rollback at its save: the item is already back, the record not yet written.
    EXPECT_TRUE(history.saved.empty());
    // saveFinal left the files alone, so rollBack still found the item isolated and moved it back
    // before its own save was interrupted.
    EXPECT_EQ(treeListing(item()), original);
}

// Any doubt counts as occupied, because a caller that believes a place is free will move an item
// there.
TEST_F(SpaceCleaningTransactionStepsTest, LocationIsFreeOnlyWhenCertainlyMissing)
{
    FakeSpaceCleaningSystemCalls denied;
    // EACCES says that the path could not be examined, not that it is missing, so the same absent
    // path that is free above is not free with these calls.
    denied.failWith = [](const std::string &op, const std::string &) { return op == "pathStatus" ? EACCES : 0; };
    EXPECT_TRUE(isLocationFree(fileURL(folder / "scope/absent")));
    EXPECT_FALSE(isLocationFree(fileURL(folder / "scope/keep.txt")));
    // The parent here is a regular file, so the path cannot exist, yet it is not a place an item
    // could be moved to either.
    EXPECT_FALSE(isLocationFree(fileURL(folder / "scope/keep.txt/below")));
    EXPECT_FALSE(isLocationFree(fileURL(folder / "scope/absent"), denied));
    EXPECT_FALSE(isLocationFree(*SpaceCleaningURL::parse("https://example.com/absent")));
}

} // namespace

} // namespace SpaceCleaningTransactionStepsTestCases
