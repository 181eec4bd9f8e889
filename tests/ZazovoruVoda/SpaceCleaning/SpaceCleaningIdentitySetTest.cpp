#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIdentitySet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

using namespace ZazovoruVoda;

namespace SpaceCleaningIdentitySetTestCases {

using Key = SpaceCleaningFileIdentity::Key;

TEST(SpaceCleaningIdentitySet, AnswersAsANodeSetForEveryKindOfKey)
{
    // Inode 0 (the free-slot mark), the largest inode, one inode on several devices, device 0, and repeats.
    const std::vector<Key> keys{{0, 0},          {0, 1},          {1, 0},         {1, 1}, {2, 1},
                                {1, UINT64_MAX}, {UINT64_MAX, 7}, {1, 1},         {0, 0}, {2, 1},
                                {1, UINT64_MAX}, {UINT64_MAX, 0}, {UINT64_MAX, 0}};
    SpaceCleaningIdentitySet set;
    std::unordered_set<Key> reference;
    for (const auto &key : keys) {
        SCOPED_TRACE(testing::Message() << key.device << ':' << key.inode);
        EXPECT_EQ(set.contains(key), reference.count(key) != 0);
        EXPECT_EQ(set.insert(key), reference.insert(key).second);
        EXPECT_TRUE(set.contains(key));
        EXPECT_EQ(set.size(), reference.size());
    }
    EXPECT_FALSE(set.contains(Key{3, 1}));
    EXPECT_FALSE(set.contains(Key{2, 0}));
}

TEST(SpaceCleaningIdentitySet, KeepsEveryKeyAcrossGrowthWithDenseAndScatteredInodes)
{
    // Dense inodes as one volume hands them out, then random ones that collide in the table's low bits, on two
    // devices taken in turns, so both tables grow many times while the other is in use.
    std::mt19937_64 random(29);
    std::vector<Key> keys;
    for (std::uint64_t inode = 1; inode <= 60'000; ++inode)
        keys.push_back(Key{inode % 2 == 0 ? 64769U : 2049U, inode});
    for (int index = 0; index < 60'000; ++index)
        keys.push_back(Key{random() % 2 == 0 ? 64769U : 2049U, (random() << 20) | 1});
    SpaceCleaningIdentitySet set;
    std::unordered_set<Key> reference;
    for (const auto &key : keys)
        ASSERT_EQ(set.insert(key), reference.insert(key).second) << key.device << ':' << key.inode;
    EXPECT_EQ(set.size(), reference.size());
    for (const auto &key : keys) {
        ASSERT_TRUE(set.contains(key)) << key.device << ':' << key.inode;
        ASSERT_FALSE(set.insert(key)) << key.device << ':' << key.inode;
    }
    EXPECT_FALSE(set.contains(Key{2049, 60'002}));
    EXPECT_FALSE(set.contains(Key{64769, 60'001}));
    EXPECT_EQ(set.size(), reference.size());
}

} // namespace SpaceCleaningIdentitySetTestCases
