/*
 * Checks the walk that fingerprints a tree from names, status data and link targets, without
 * reading file contents. Each run yields a snapshot whose proof holds the entry count, byte total
 * and hash, plus the set of verified objects that metadata-based deletion later relies on. Most
 * tests walk a small temporary tree, change one property and compare hashes or failure texts;
 * hooks on the fake system calls alter the tree in the middle of a walk. The last test works on
 * the object set directly.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningFilesystem;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace SpaceCleaningFilesystemMetadataWalkTestCases {

namespace {

// Far above the size of the trees built here, so the limit plays a part only where a test passes
// its own.
constexpr std::int64_t kLimit = 5'000'000;

// The identity is read immediately before the walk, so whatever was changed earlier counts as the
// starting state and only changes made during the walk can be reported.
Snapshot walkOf(const fs::path &item, std::int64_t limit = kLimit,
                const SpaceCleaningSystemCalls &calls = defaultCalls())
{
    return metadataSnapshot(fileURL(item), identityOf(item), false, limit, nullptr, {}, calls);
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, ASelectedFileIsOneRecord)
{
    TemporaryFolder folder;
    const auto file = folder.write("file.bin", "12345");
    setModified(file, 1'700'000'000, 5);
    const auto result = walkOf(file);
    EXPECT_EQ(result.proof.metadataEntryCount, 1);
    EXPECT_EQ(result.proof.metadataOnly, true);
    EXPECT_EQ(result.proof.logicalBytes, 5u);
    EXPECT_EQ(result.latestFileModification, 1'700'000'000);
    ASSERT_TRUE(result.verifiedObjects);
    EXPECT_EQ(result.verifiedObjects->inodes(), std::vector<std::uint64_t>{identityOf(file).inode});
    // A metadata walk leaves the node list empty; its evidence for deletion is the set of verified
    // objects.
    EXPECT_TRUE(result.nodes.empty());
    EXPECT_FALSE(result.containsReleaseContent);
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, AcceptsHardLinksAndLinksAnywhereWithoutFollowingThem)
{
    TemporaryFolder folder;
    folder.write("item/a", "aa");
    fs::create_hard_link(folder / "item/a", folder / "item/b");
    fs::create_symlink("/etc", folder / "item/etc");
    FakeSpaceCleaningSystemCalls calls;
    const auto result = walkOf(folder / "item", kLimit, calls);
    // Entries are counted per name: item, a, b and etc make 4. Objects are counted per inode, and
    // as a and b share one, 3 remain. Bytes go by name again, 2 + 2 = 4, and neither the folder
    // nor the link adds to them.
    EXPECT_EQ(result.proof.metadataEntryCount, 4);
    EXPECT_EQ(result.verifiedObjects->size(), 3u) << "two names of one inode are one object";
    EXPECT_EQ(result.proof.logicalBytes, 4u);
    EXPECT_EQ(calls.count("readLinkAt"), 1u);
    EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "openAt a"), 0) << "no regular file is opened";

    // Retargeting the link changes the record fed for it.
    fs::remove(folder / "item/etc");
    // The new target is as long as the old one, four characters, so the size of the link stays the
    // same.
    fs::create_symlink("/usr", folder / "item/etc");
    setModified(folder / "item/etc", 0);
    EXPECT_NE(walkOf(folder / "item").proof.sha256, result.proof.sha256);
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, HashFollowsMetadataButNotContent)
{
    TemporaryFolder folder;
    const auto file = folder.write("item/f", "abc");
    setModified(file, 1'600'000'000);
    const auto first = walkOf(folder / "item");
    // Same length and, after the next line, same modification time, so the rewrite shows only in
    // the content and the change time. The equal hash means that neither is part of it.
    folder.write("item/f", "xyz");
    setModified(file, 1'600'000'000);
    EXPECT_EQ(walkOf(folder / "item").proof.sha256, first.proof.sha256);
    setModified(file, 1'600'000'001);
    const auto touched = walkOf(folder / "item");
    EXPECT_NE(touched.proof.sha256, first.proof.sha256);
    fs::permissions(file, fs::perms::owner_read);
    // Compared with touched and not with first, because the modification time already differs from
    // first and would hide whether the permissions count.
    EXPECT_NE(walkOf(folder / "item").proof.sha256, touched.proof.sha256);
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, ReleaseContentBelowTheItem)
{
    struct Case
    {
        const char *name;
        bool isDirectory;
        bool release;
    };
    // The same name can go either way: App.ipa counts as a file but not as a folder, while the
    // .xcarchive ending counts for both. Letter case is ignored, and a bare "xcarchive" without
    // the dot does not match.
    const Case cases[] = {
        {"Build.xcarchive", true, true}, {"App.ipa", false, true},    {"App.ipa", true, false},
        {"ReleaseArchives", true, true}, {"Setup.DMG", false, true},  {"tool.pkg", false, true},
        {"notes.txt", false, false},     {"xcarchive", false, false}, {"a.xcarchive", false, true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(isReleaseContent(row.name, row.isDirectory), row.release) << row.name << row.isDirectory;

    TemporaryFolder folder;
    fs::create_directories(folder / "item/Build.xcarchive");
    EXPECT_TRUE(walkOf(folder / "item").containsReleaseContent);
    fs::create_directories(folder / "Only.xcarchive/plain");
    EXPECT_FALSE(walkOf(folder / "Only.xcarchive").containsReleaseContent) << "the item itself never counts";
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, LimitsSpecialFilesAndChangesStopTheWalk)
{
    TemporaryFolder folder;
    folder.write("item/a", "");
    folder.write("item/b", "");
    // The item and its two files make 3 entries, so a limit equal to the count still passes and a
    // limit of 2 fails.
    EXPECT_EQ(walkOf(folder / "item", 3).proof.metadataEntryCount, 3);
    EXPECT_EQ(failureOf([&] { walkOf(folder / "item", 2); }), "整体核验达到安全上限，未处理项目。");

    makeFifo(folder / "item/pipe");
    EXPECT_EQ(failureOf([&] { walkOf(folder / "item"); }), "包含特殊文件，保留整个项目。");
    fs::remove(folder / "item/pipe");

    FakeSpaceCleaningSystemCalls calls;
    // The new file appears while b is being examined, when the folder has already been listed. The
    // walk has to notice that the folder no longer matches its listing instead of returning an
    // incomplete proof.
    calls.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "entryStatus" && name == "b")
            folder.write("item/c", "");
    };
    EXPECT_EQ(failureOf([&] { walkOf(folder / "item", kLimit, calls); }), "目录内容正在变化，已保留。");

    FakeSpaceCleaningSystemCalls swapping;
    fs::remove(folder / "item/c");
    fs::create_directory(folder / "item/sub");
    // The folder becomes a link to /etc between the look at its status and its opening. Following
    // it would take the walk outside the item, so the opening has to fail; the is_symlink
    // condition makes the swap happen once.
    swapping.before = [&](const std::string &operation, const std::string &name) {
        if (operation == "openAt" && name == "sub" && !fs::is_symlink(folder / "item/sub")) {
            fs::remove(folder / "item/sub");
            fs::create_directory_symlink("/etc", folder / "item/sub");
        }
    };
    EXPECT_EQ(failureOf([&] { walkOf(folder / "item", kLimit, swapping); }), "无法完整读取所选目录。");

    // The name x is not set up anywhere, so the cancellation text shows that the check comes
    // before the entry is looked up.
    MetadataWalk cancelled;
    cancelled.entryLimit = kLimit;
    cancelled.isCancelled = [] { return true; };
    EXPECT_EQ(failureOf([&] { walkMetadata(AT_FDCWD, "x", "", 0, cancelled); }), "操作已取消。");
}

TEST(SpaceCleaningFilesystemMetadataWalkTest, VerifiedObjectsKeepTypeAndSizePerInode)
{
    VerifiedObjects objects;
    objects.insert(9, S_IFREG, 10);
    objects.insert(3, S_IFDIR, 4096);
    // Repeating an identical record is harmless, as happens when a second hard link is met: the
    // size stays at 2 and inode 9 still matches.
    objects.insert(9, S_IFREG, 10);
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects.matches(9, S_IFREG, 10));
    EXPECT_FALSE(objects.matches(9, S_IFREG, 11));
    EXPECT_FALSE(objects.matches(9, S_IFDIR, 10));
    EXPECT_FALSE(objects.matches(4, S_IFREG, 10));
    // Two links of one inode seen with different sizes: the object changed mid-walk and vouches for nothing.
    objects.insert(7, S_IFREG, 1);
    objects.insert(7, S_IFREG, 2);
    // contains asks only whether the inode was seen. Deletion needs matches, which stays false for
    // both recorded sizes once they have conflicted.
    EXPECT_TRUE(objects.contains(7));
    EXPECT_FALSE(objects.matches(7, S_IFREG, 1));
    EXPECT_FALSE(objects.matches(7, S_IFREG, 2));
}

} // namespace

} // namespace SpaceCleaningFilesystemMetadataWalkTestCases
