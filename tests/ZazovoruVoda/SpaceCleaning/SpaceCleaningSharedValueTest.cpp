/*
 * Exercises a copy-on-write holder: copies point at one value until edit() is called on a holder
 * that shares it, which then gets a value of its own. Two cases drive the holder directly with a
 * file identity, and the last goes through a candidate's rootIdentity and its JSON form.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedValue.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace SpaceCleaningSharedValueTestCases {

namespace {

// Two calls with the same inode give equal but separate objects, which the sharing checks rely on.
SpaceCleaningFileIdentity identity(std::uint64_t inode)
{
    SpaceCleaningFileIdentity value;
    value.device = 3;
    value.inode = inode;
    value.mode = 040755;
    return value;
}

} // namespace

TEST(SpaceCleaningSharedValueTest, CopiesShareUntilOneIsEdited)
{
    const SpaceCleaningSharedValue<SpaceCleaningFileIdentity> original = identity(10);
    SpaceCleaningSharedValue<SpaceCleaningFileIdentity> copy = original;
    EXPECT_TRUE(copy.sharesValueWith(original));
    EXPECT_EQ(&copy.get(), &original.get());

    // The holder has to part from the shared value before the write lands: the copy goes from 10
    // to 11 while the original still reads 10.
    copy.edit().inode += 1;
    EXPECT_FALSE(copy.sharesValueWith(original));
    EXPECT_EQ(original->inode, 10U);
    EXPECT_EQ(copy->inode, 11U);
    EXPECT_NE(copy, original);

    // A value held once is changed in place.
    const SpaceCleaningFileIdentity *own = &copy.get();
    copy.edit().inode += 1;
    EXPECT_EQ(&copy.get(), own);
    EXPECT_EQ(copy->inode, 12U);

    // Equal values made apart compare equal without being shared.
    const SpaceCleaningSharedValue<SpaceCleaningFileIdentity> again = identity(10);
    EXPECT_EQ(again, original);
    EXPECT_FALSE(again.sharesValueWith(original));
    EXPECT_EQ(again, identity(10));
}

TEST(SpaceCleaningSharedValueTest, AnEmptyOneHoldsTheDefaultValue)
{
    SpaceCleaningSharedValue<SpaceCleaningFileIdentity> empty;
    EXPECT_EQ(empty.get(), SpaceCleaningFileIdentity{});
    EXPECT_EQ(empty, SpaceCleaningSharedValue<SpaceCleaningFileIdentity>(SpaceCleaningFileIdentity{}));
    // Two default-made holders are equal, yet they do not count as sharing.
    EXPECT_FALSE(empty.sharesValueWith(SpaceCleaningSharedValue<SpaceCleaningFileIdentity>()));
    empty.edit().inode = 7;
    EXPECT_EQ(empty->inode, 7U);
}

// A finding's root identity and scope read and change as plain fields; one changed copy leaves the other alone.
TEST(SpaceCleaningSharedValueTest, FindingsSharingARootChangeApart)
{
    SpaceCleaningCandidate first;
    first.url = SpaceCleaningURL::fileURL("/home/dev/a.txt");
    first.rootURL = SpaceCleaningURL::fileURL("/home/dev", true);
    first.rootIdentity = identity(20);
    first.scopeID = Uuid::random();
    SpaceCleaningCandidate second = first;
    EXPECT_TRUE(second.rootIdentity.sharesValueWith(first.rootIdentity));
    EXPECT_EQ(second, first);
    second.rootIdentity.edit().linkCount = 5;
    EXPECT_NE(second, first);
    EXPECT_EQ(first.rootIdentity->linkCount, 0U);

    // The edited copy is the one encoded, so its link count of 5 has to survive the round trip
    // too.
    const auto decoded = SpaceCleaningCandidate::fromJson(second.toJson(), "candidate");
    EXPECT_EQ(decoded.rootIdentity, second.rootIdentity);
    EXPECT_EQ(decoded.scopeID, second.scopeID);
}

} // namespace SpaceCleaningSharedValueTestCases
