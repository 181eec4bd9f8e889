/*
 * Checks that ancestor chains which grow from a common parent behave like independent lists of
 * path identities. A small tree of four chains supplies the shared levels, and the tests read,
 * compare, edit and serialise them. The chains may share storage, but that must not show in order,
 * equality, edits or JSON.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningAncestorChain.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZazovoruVoda;

namespace SpaceCleaningAncestorChainTestCases {

namespace {

// Device, mode and link count are fixed, so two levels differ by path and inode alone. The mode is
// octal for a directory with permissions 755, and the true argument goes with the trailing slash
// seen in the JSON test.
SpaceCleaningPathIdentity level(const std::string &path, std::uint64_t inode)
{
    SpaceCleaningFileIdentity identity;
    identity.device = 2049;
    identity.inode = inode;
    identity.mode = 040755;
    identity.linkCount = 2;
    return SpaceCleaningPathIdentity{SpaceCleaningURL::fileURL(path, true), identity};
}

/// root -> group -> two sibling folders, built the way a walk builds them.
struct Tree
{
    // Members are initialised in declaration order and each builds on an earlier one, so root and
    // group must stay above the chains that extend them. appending returns a new chain and leaves
    // its source as it was, which is why left and right can both start from group.
    SpaceCleaningAncestorChain root = SpaceCleaningAncestorChain{}.appending(level("/h/Tree", 1));
    SpaceCleaningAncestorChain group = root.appending(level("/h/Tree/g", 2));
    SpaceCleaningAncestorChain left = group.appending(level("/h/Tree/g/a", 3));
    SpaceCleaningAncestorChain right = group.appending(level("/h/Tree/g/b", 4));
};

std::vector<std::string> paths(const SpaceCleaningAncestorChain &chain)
{
    std::vector<std::string> result;
    for (const auto &entry : chain)
        result.push_back(entry.url.path());
    return result;
}

} // namespace

TEST(SpaceCleaningAncestorChainTest, SharedChainsReadOutermostFirst)
{
    const Tree tree;
    EXPECT_EQ(paths(tree.left), (std::vector<std::string>{"/h/Tree", "/h/Tree/g", "/h/Tree/g/a"}));
    EXPECT_EQ(paths(tree.right), (std::vector<std::string>{"/h/Tree", "/h/Tree/g", "/h/Tree/g/b"}));
    EXPECT_EQ(tree.left.size(), 3U);
    EXPECT_EQ(tree.left.front().identity.inode, 1U);
    EXPECT_EQ(tree.left[1].identity.inode, 2U);
    EXPECT_EQ(tree.left.back().identity.inode, 3U);
    // The iterators must support subtraction, not just stepping, and the distance must agree with
    // size().
    EXPECT_EQ(tree.left.end() - tree.left.begin(), 3);
    EXPECT_EQ(tree.group.toVector(),
              (std::vector<SpaceCleaningPathIdentity>{level("/h/Tree", 1), level("/h/Tree/g", 2)}));
    EXPECT_TRUE(SpaceCleaningAncestorChain{}.empty());
}

TEST(SpaceCleaningAncestorChainTest, EqualityIgnoresHowTheLevelsAreHeld)
{
    const Tree tree;
    // Built from a list in one go, this chain has no levels in common with the tree, so equality
    // has to come from the values. It is compared from both sides below.
    const SpaceCleaningAncestorChain copied{level("/h/Tree", 1), level("/h/Tree/g", 2), level("/h/Tree/g/a", 3)};
    const SpaceCleaningAncestorChain rebuilt = SpaceCleaningAncestorChain{}
                                                   .appending(level("/h/Tree", 1))
                                                   .appending(level("/h/Tree/g", 2))
                                                   .appending(level("/h/Tree/g/a", 3));
    EXPECT_EQ(tree.left, copied);
    EXPECT_EQ(copied, tree.left);
    EXPECT_EQ(tree.left, rebuilt);
    EXPECT_NE(tree.left, tree.right);
    // The group chain is a strict prefix of the left one, so a comparison that stopped at the
    // shorter end would wrongly call them equal.
    EXPECT_NE(tree.left, tree.group);
    // Same paths, another object at the top: a shared tail must not hide a difference above it.
    const auto otherRoot = SpaceCleaningAncestorChain{}
                               .appending(level("/h/Tree", 99))
                               .appending(level("/h/Tree/g", 2))
                               .appending(level("/h/Tree/g/a", 3));
    EXPECT_NE(tree.left, otherRoot);
}

TEST(SpaceCleaningAncestorChainTest, ChangingOneChainLeavesItsSiblingsAlone)
{
    Tree tree;
    // The copy may still share levels with the tree, so writing through [] or back() has to
    // separate it first. Otherwise the 77 written at index 1 would also appear in left and right,
    // which both pass through that group level.
    auto edited = tree.left;
    edited[1].identity.inode = 77;
    edited.back().identity.device += 1;
    EXPECT_EQ(edited[1].identity.inode, 77U);
    EXPECT_EQ(tree.left[1].identity.inode, 2U);
    EXPECT_EQ(tree.right[1].identity.inode, 2U);
    EXPECT_EQ(tree.left.back().identity.device, 2049U);

    auto shortened = tree.right;
    // Removes a middle level, /h/Tree/g, so the levels on both sides of it must be joined up again
    // in order.
    shortened.erase(shortened.begin() + 1);
    EXPECT_EQ(paths(shortened), (std::vector<std::string>{"/h/Tree", "/h/Tree/g/b"}));
    EXPECT_EQ(tree.right.size(), 3U);

    // A chain extended after an edit carries the edit and shares nothing with the old nodes.
    const auto extended = edited.appending(level("/h/Tree/g/a/x", 5));
    EXPECT_EQ(extended[1].identity.inode, 77U);
    EXPECT_EQ(extended.size(), 4U);

    auto cleared = tree.group;
    // The left chain was extended from this group, yet it must keep its three levels after the
    // copy is emptied.
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(tree.left.size(), 3U);
}

TEST(SpaceCleaningAncestorChainTest, CandidateJsonIsTheSameForSharedAndCopiedChains)
{
    const Tree tree;
    SpaceCleaningCandidate shared;
    shared.url = SpaceCleaningURL::fileURL("/h/Tree/g/a/file.txt");
    // The root fields are taken from the front of the chain, so the candidate's root and its
    // outermost ancestor agree.
    shared.rootURL = tree.left.front().url;
    shared.rootIdentity = tree.left.front().identity;
    shared.ancestorIdentities = tree.left;
    auto copied = shared;
    // Going through a vector gives the same levels without the tree's sharing, while the other
    // fields stay identical. A difference in the JSON could then come from the chain alone.
    copied.ancestorIdentities = tree.left.toVector();
    EXPECT_EQ(shared.toJson(), copied.toJson());
    const auto decoded = SpaceCleaningCandidate::fromJson(shared.toJson(), "candidate");
    // The decoded chain is made afresh from JSON, so this round trip also relies on equality by
    // value.
    EXPECT_EQ(decoded, shared);
    ASSERT_EQ(shared.toJson()["ancestorIdentities"].size(), 3U);
    // The array runs outermost first, so index 2 is the folder that directly holds file.txt.
    EXPECT_EQ(shared.toJson()["ancestorIdentities"][2]["url"], "file:///h/Tree/g/a/");
}

} // namespace SpaceCleaningAncestorChainTestCases
