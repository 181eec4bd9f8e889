#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReconciliation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "SpaceCleaningRestoreFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

// A crash can stop a transaction at any save: just after the record reached the history (the step it announces
// has not run yet), or just before (the step before it has run, its record never arrived). For every such point
// of the clean, restore and purge, the tables below stop the transaction, settle the last persisted record as the
// next start would, and check that the settled record tells the truth about the disk, that settling only read the
// disk, and that nothing but the selected item was ever touched.

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningCrashConsistencyTestCases {

using State = SpaceCleaningRecordState;

namespace {

const SpaceCleaningTransaction::CancellationCheck kNever = [] { return false; };
const SpaceCleaningTransaction::PolicyCheck kAllow = [](const SpaceCleaningCandidate &) {
    return std::optional<std::string>();
};
const SpaceCleaningTransaction::ActivityCheck kIdle = [](const SpaceCleaningCandidate &, const SpaceCleaningURL &) {
    return std::optional<std::string>();
};

const std::map<std::string, std::string> kItemFiles{{"one.bin", "first"}, {"sub/two.bin", "second"}};

enum class Flow { cleanToTrash, cleanPermanently, restore, purge };

const char *flowName(Flow flow)
{
    switch (flow) {
    case Flow::cleanToTrash:
        return "clean to the Trash";
    case Flow::cleanPermanently:
        return "permanent clean";
    case Flow::restore:
        return "restore";
    case Flow::purge:
        return "purge";
    }
    return "?";
}

/// One crash point and the state that settling (repeated until nothing changes) must reach. `none`: nothing was
/// ever persisted, so the disk must be exactly as before the transaction.
struct CrashPoint
{
    SaveLog::Fault fault;
    int save;
    std::optional<State> settled;
    /// The Trash move happened but its result never reached the record: the item is only in the Trash, which the
    /// record's review text sends the user to.
    bool unrecordedTrashPlace = false;
};

/// The scene of one run: the item "a/cache" with two files, a sibling beside it, another item already in the
/// Trash and a file outside the scan root, none of which may ever change.
struct Run
{
    CleaningScene scene;
    /// What the history held before the transaction started (restore and purge start from a trashed record).
    std::optional<SpaceCleaningRecord> baseline;
    SaveLog saves;

    explicit Run(Flow flow)
    {
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}, {"a/sibling.txt", "keep"}});
        scene.folder().write("home/Trash/files/other.txt", "someone else's");
        scene.folder().write("outside/file.bin", "outside");
        if (flow == Flow::restore || flow == Flow::purge)
            baseline = scene.trashedRecord(scene.root() / "a/cache");
    }

    SpaceCleaningRecord start(Flow flow)
    {
        const auto item = scene.root() / "a/cache";
        switch (flow) {
        case Flow::cleanToTrash:
        case Flow::cleanPermanently: {
            FakeSpaceCleaningFileOperator mover(scene.root(), scene.trash());
            return SpaceCleaningTransaction::execute(scene.candidate(item), Uuid::random(),
                                                     flow == Flow::cleanToTrash ? SpaceCleaningMethod::trash
                                                                                : SpaceCleaningMethod::permanent,
                                                     true, mover, kNever, kAllow, kIdle, saves.persist());
        }
        case Flow::restore:
            return SpaceCleaningTransaction::restore(*baseline, SpaceCleaningRestoreConflict::skip, kNever, kAllow,
                                                     saves.persist());
        case Flow::purge:
            return SpaceCleaningTransaction::purge(*baseline, true, kNever, kAllow, saves.persist());
        }
        return {};
    }

    std::optional<SpaceCleaningRecord> lastPersisted() const
    {
        return saves.saved.empty() ? baseline : std::optional(saves.saved.back());
    }
};

/// Where complete copies of the item lie (folders holding exactly its files), and everything else on disk.
struct Survey
{
    std::vector<std::string> itemPlaces;
    std::map<std::string, std::string> others;
    /// Item files found where the whole item is not: a partial copy.
    int strayItemFiles = 0;
};

Survey survey(const fs::path &top)
{
    Survey result;
    const auto all = contents(top);
    std::vector<std::string> prefixes;
    for (const auto &[path, content] : all)
        if (path.ends_with("/one.bin") && content == "first")
            prefixes.push_back(path.substr(0, path.size() - std::string("/one.bin").size()));
    for (const auto &prefix : prefixes) {
        std::map<std::string, std::string> found;
        for (const auto &[path, content] : all)
            if (path.starts_with(prefix + "/"))
                found.emplace(path.substr(prefix.size() + 1), content);
        if (found == kItemFiles)
            result.itemPlaces.push_back((top / prefix).string());
    }
    for (const auto &[path, content] : all) {
        bool inItem = false;
        for (const auto &place : result.itemPlaces)
            inItem = inItem || (top / path).string().starts_with(place + "/");
        if (!inItem && (path.ends_with("one.bin") || path.ends_with("two.bin")))
            ++result.strayItemFiles;
        else if (!inItem)
            result.others.emplace(path, content);
    }
    return result;
}

/// Settles the record as the next start does, once per pass, until it stops changing; every pass only reads.
SpaceCleaningRecord settle(SpaceCleaningRecord record, const fs::path &top)
{
    for (int pass = 0; pass < 4; ++pass) {
        const auto before = treeState(top);
        const auto next = SpaceCleaningTransaction::reconcile(record, kNever);
        EXPECT_EQ(treeState(top), before) << "settling changed the disk in pass " << pass;
        if (next.state == record.state && next.explanation == record.explanation &&
            next.locationURL == record.locationURL && next.restoredURL == record.restoredURL)
            return next;
        record = next;
    }
    ADD_FAILURE() << "settling did not come to rest";
    return record;
}

/// The settled record must describe the disk.
void expectTruth(const SpaceCleaningRecord &settled, const Survey &disk, const fs::path &trash,
                 bool unrecordedTrashPlace)
{
    const auto placeOf = [](const std::optional<SpaceCleaningURL> &url) {
        return url ? url->path() : std::string("<none>");
    };
    EXPECT_EQ(disk.strayItemFiles, 0) << "no partial copy of the item anywhere";
    switch (settled.state) {
    case State::skipped:
    case State::failed:
    case State::cancelled:
        EXPECT_EQ(disk.itemPlaces, std::vector<std::string>{settled.candidate.url.path()});
        break;
    case State::trashed:
        EXPECT_EQ(disk.itemPlaces, std::vector<std::string>{placeOf(settled.locationURL)});
        break;
    case State::restored:
        EXPECT_EQ(disk.itemPlaces, std::vector<std::string>{placeOf(settled.restoredURL)});
        break;
    case State::deleted:
        EXPECT_TRUE(disk.itemPlaces.empty());
        break;
    case State::needsReview: {
        // Never a presumed success: where the item still lies, the record names that place.
        ASSERT_LE(disk.itemPlaces.size(), 1u);
        if (!disk.itemPlaces.empty()) {
            const std::string &place = disk.itemPlaces.front();
            const bool recorded = place == settled.candidate.url.path() || place == placeOf(settled.locationURL) ||
                                  place == placeOf(settled.previousTrashURL) || place == placeOf(settled.restoredURL);
            EXPECT_EQ(recorded, !unrecordedTrashPlace) << place;
            if (unrecordedTrashPlace) {
                EXPECT_EQ(fs::path(place).parent_path(), trash);
            }
        }
        break;
    }
    default:
        ADD_FAILURE() << "an unfinished state survived settling: " << static_cast<int>(settled.state);
    }
}

void runTable(Flow flow, const std::vector<CrashPoint> &points)
{
    for (const auto &point : points) {
        SCOPED_TRACE(std::string(flowName(flow)) + ", save " + std::to_string(point.save) +
                     (point.fault == SaveLog::Fault::crashAfter ? ", crash after it was written"
                                                                : ", crash before it was written"));
        Run run(flow);
        const auto initial = survey(run.scene.top());
        const auto initialTree = treeState(run.scene.top());
        run.saves.faultAt = point.save;
        run.saves.fault = point.fault;
        bool crashed = false;
        try {
            run.start(flow);
        } catch (const SimulatedCrash &) {
            crashed = true;
        }
        ASSERT_TRUE(crashed) << "the transaction saved fewer times than the table expects";

        const auto disk = survey(run.scene.top());
        EXPECT_EQ(disk.others, initial.others) << "only the selected item may ever change";
        const auto last = run.lastPersisted();
        if (!point.settled) {
            EXPECT_FALSE(last.has_value());
            EXPECT_EQ(treeState(run.scene.top()), initialTree) << "nothing persisted, nothing done";
            continue;
        }
        ASSERT_TRUE(last.has_value());
        const auto settled = settle(*last, run.scene.top());
        EXPECT_EQ(settled.state, *point.settled) << settled.explanation;
        expectTruth(settled, disk, run.scene.trash(), point.unrecordedTrashPlace);
        EXPECT_EQ(survey(run.scene.top()).itemPlaces, disk.itemPlaces);
    }

    // One save past the last: the transaction runs to its end and settling leaves its final record alone.
    Run complete(flow);
    const auto finished = complete.start(flow);
    EXPECT_EQ(SpaceCleaningTransaction::reconcile(finished, kNever).state, finished.state) << flowName(flow);
    EXPECT_EQ(complete.saves.attempts, static_cast<int>(points.size() / 2)) << flowName(flow) << ": saves in all";
}

using F = SaveLog::Fault;

TEST(SpaceCleaningCrashConsistencyTest, CleanToTheTrash)
{
    runTable(Flow::cleanToTrash, {
                                     // intent recorded, item untouched
                                     {F::crashAfter, 1, State::skipped},
                                     {F::crashBefore, 1, std::nullopt},
                                     // isolated: the record says where, settling does not presume anything
                                     {F::crashAfter, 2, State::needsReview},
                                     {F::crashBefore, 2, State::needsReview},
                                     // moved to the Trash: once out of isolation the Trash item is re-proven
                                     {F::crashAfter, 3, State::trashed},
                                     {F::crashBefore, 3, State::needsReview, true},
                                     // trashed and recorded
                                     {F::crashAfter, 4, State::trashed},
                                     {F::crashBefore, 4, State::trashed},
                                 });
}

TEST(SpaceCleaningCrashConsistencyTest, PermanentClean)
{
    runTable(Flow::cleanPermanently, {
                                         {F::crashAfter, 1, State::skipped},
                                         {F::crashBefore, 1, std::nullopt},
                                         {F::crashAfter, 2, State::needsReview},
                                         {F::crashBefore, 2, State::needsReview},
                                         // deletion announced, not started
                                         {F::crashAfter, 3, State::needsReview},
                                         {F::crashBefore, 3, State::needsReview},
                                         // deleted: only the saved record may say so
                                         {F::crashAfter, 4, State::deleted},
                                         {F::crashBefore, 4, State::needsReview},
                                     });
}

TEST(SpaceCleaningCrashConsistencyTest, Restore)
{
    runTable(Flow::restore, {
                                // intent recorded, item still in the Trash
                                {F::crashAfter, 1, State::trashed},
                                {F::crashBefore, 1, State::trashed},
                                // moved back: proven at the target, so the restore is complete
                                {F::crashAfter, 2, State::restored},
                                {F::crashBefore, 2, State::restored},
                            });
}

TEST(SpaceCleaningCrashConsistencyTest, Purge)
{
    runTable(Flow::purge, {
                              // intent recorded, item still in the Trash
                              {F::crashAfter, 1, State::trashed},
                              {F::crashBefore, 1, State::trashed},
                              // moved into the isolation folder inside the Trash
                              {F::crashAfter, 2, State::needsReview},
                              {F::crashBefore, 2, State::needsReview},
                              {F::crashAfter, 3, State::needsReview},
                              {F::crashBefore, 3, State::needsReview},
                              {F::crashAfter, 4, State::deleted},
                              {F::crashBefore, 4, State::needsReview},
                          });
}

} // namespace

} // namespace SpaceCleaningCrashConsistencyTestCases
