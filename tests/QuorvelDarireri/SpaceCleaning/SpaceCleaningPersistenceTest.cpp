/*
 * Checks how a failed history write travels: the persistence keeps the sentence, sets the
 * cancellation flag it shares with the run, and lets the error go on to its caller. The failure is
 * provoked with a real history store in a temporary folder whose limits leave room for one
 * unfinished record. Store and flag are held by shared pointers, so the test can inspect both
 * beside the persistence object.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPersistence.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SpaceCleaningPersistenceTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::SpaceCleaningHistoryStore;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

// Builds an unfinished record for a folder. The number goes into path, inode and date, so
// prepared(2) is item2 with inode 2 at second 1002, and two numbers never describe the same item;
// the identifiers are random on each call.
SpaceCleaningRecord prepared(int number)
{
    ZazovoruVoda::SpaceCleaningCandidate candidate;
    candidate.id = Uuid::random();
    candidate.scopeID = candidate.id;
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/item" + std::to_string(number), true);
    candidate.rootURL = SpaceCleaningURL::fileURL("/home/dev/.cache", true);
    candidate.identity.inode = std::uint64_t(number);
    candidate.identity.mode = 040755;
    candidate.title = "缓存";
    return SpaceCleaningRecord::make(Uuid::random(), Uuid::random(), candidate,
                                     ZazovoruVoda::SpaceCleaningMethod::trash, ZazovoruVoda::Date{1000.0 + number});
}

TEST(SpaceCleaningCancellation, staysSetOnceSet)
{
    SpaceCleaningCancellation flag;
    EXPECT_FALSE(flag.isCancelled());
    flag.cancel();
    flag.cancel();
    EXPECT_TRUE(flag.isCancelled());
}

TEST(SpaceCleaningPersistence, aFailedWriteKeepsTheSentenceStopsTheRunAndIsThrownOn)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    SpaceCleaningHistoryStore::Limits limits;
    // One live record is allowed: the first persist() fills the limit and the second must exceed
    // it.
    limits.liveRecords = 1;
    limits.archiveTarget = 0;
    auto store = std::make_shared<SpaceCleaningHistoryStore>(
        SpaceCleaningURL::fileURL((folder.path() / "history.json").string()), limits);
    auto cancellation = std::make_shared<SpaceCleaningCancellation>();
    SpaceCleaningPersistence persistence(store, cancellation);

    persistence.persist(prepared(1));
    EXPECT_FALSE(persistence.problem());
    EXPECT_FALSE(cancellation->isCancelled());

    // A second unfinished record is over the live limit: the store refuses it.
    std::string thrown;
    try {
        persistence.persist(prepared(2));
    } catch (const ZazovoruVoda::Error &error) {
        thrown = error.message();
    }
    EXPECT_EQ(thrown, SpaceCleaningHistoryStore::kLiveLimitMessage);
    EXPECT_EQ(persistence.problem(), std::string(SpaceCleaningHistoryStore::kLiveLimitMessage));
    EXPECT_TRUE(cancellation->isCancelled());
    EXPECT_EQ(store->records().size(), 1u) << "the refused record never reached the history";
}

TEST(SpaceCleaningPersistence, aLaterFailureReplacesTheEarlierSentence)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    auto store = std::make_shared<SpaceCleaningHistoryStore>(
        SpaceCleaningURL::fileURL((folder.path() / "history.json").string()));
    auto cancellation = std::make_shared<SpaceCleaningCancellation>();
    SpaceCleaningPersistence persistence(store, cancellation);
    // fail() is called directly, so no write has to go wrong. The second call replaces the
    // sentence, while the flag simply stays set.
    persistence.fail("第一次");
    persistence.fail("第二次");
    EXPECT_EQ(persistence.problem(), std::string("第二次"));
    EXPECT_TRUE(cancellation->isCancelled());
}

} // namespace SpaceCleaningPersistenceTestCases
