/*
 * Feeds timed snapshots to a throttle and compares each answer of admits with the one expected.
 * Snapshots in a row go to one throttle in order, because an answer depends on what was let
 * through before.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningProgressThrottle.h"

#include <gtest/gtest.h>

#include <vector>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::SpaceCleaningStage;

struct Snapshot
{
    SpaceCleaningStage stage;
    double seconds;
    // The answer admits must give for this snapshot.
    bool published;
};

struct ThrottleCase
{
    const char *name;
    std::vector<Snapshot> snapshots;
};

TEST(CleaningProgressThrottle, TheFirstSnapshotAndFinalStagesAlwaysPassAndOthersAtMostEveryInterval)
{
    // In the last row 0.08 passes, being a full interval after 0.0. Then 0.15 is refused, only
    // 0.07 after 0.08; measured from the refused 0.05 it would have passed.
    const ThrottleCase cases[] = {
        {"two snapshots 0.05 s apart",
         {{SpaceCleaningStage::caches, 10.0, true}, {SpaceCleaningStage::caches, 10.05, false}}},
        {"the second one a final stage",
         {{SpaceCleaningStage::caches, 10.0, true}, {SpaceCleaningStage::complete, 10.05, true}}},
        {"a stop and a failure pass too",
         {{SpaceCleaningStage::downloads, 1.0, true},
          {SpaceCleaningStage::cancelled, 1.01, true},
          {SpaceCleaningStage::failed, 1.02, true}}},
        {"the interval counts from the last one published",
         {{SpaceCleaningStage::caches, 0.0, true},
          {SpaceCleaningStage::caches, 0.05, false},
          {SpaceCleaningStage::caches, 0.08, true},
          {SpaceCleaningStage::caches, 0.15, false}}},
    };
    for (const ThrottleCase &row : cases) {
        // A new throttle for each row, so its first snapshot has no predecessor.
        CleaningProgressThrottle throttle(0.08);
        for (const Snapshot &snapshot : row.snapshots)
            EXPECT_EQ(throttle.admits(snapshot.stage, snapshot.seconds), snapshot.published)
                << row.name << " at " << snapshot.seconds;
    }
}

} // namespace
} // namespace QuorvelDarireri
