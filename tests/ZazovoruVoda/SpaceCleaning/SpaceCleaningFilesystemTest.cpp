/*
 * Checks the operations on which a proof rests: opening a folder or file by path without following
 * links, reading an entry's identity, telling a vanished item from an unreachable one, and listing
 * a folder completely. The tests work on real temporary trees; a fake set of system calls adds
 * what a tree cannot easily provide, such as placeholders, failing calls and swaps between a check
 * and the open that follows it. Opening by path is tested under both ways of resolving a path,
 * with the same messages expected from each.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningFilesystem;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace SpaceCleaningFilesystemTestCases {

namespace {

using Resolution = LinuxSpaceCleaningSystemCalls::PathResolution;

/// Every test of opening by path runs with openat2 and with the component walk older kernels get.
class SpaceCleaningFilesystemOpenTest : public ::testing::TestWithParam<Resolution>
{
protected:
    // GoogleTest builds a new fixture for each test and parameter, so hooks, marked inodes and
    // call counts do not carry over from one to the next.
    FakeSpaceCleaningSystemCalls calls{GetParam()};
    TemporaryFolder folder;
};

INSTANTIATE_TEST_SUITE_P(BothResolutions, SpaceCleaningFilesystemOpenTest,
                         ::testing::Values(Resolution::openat2, Resolution::componentWalk), [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the text is spelled out here.
                             return info.param == Resolution::openat2 ? std::string("openat2")
                                                                      : std::string("componentWalk");
                         });

TEST_P(SpaceCleaningFilesystemOpenTest, OpensARealFolderAndBindsItsIdentity)
{
    fs::create_directories(folder / "a/b");
    const Directory directory(fileURL(folder / "a/b"), calls);
    EXPECT_EQ(directory.identity(), identityOf(folder / "a/b"));
    EXPECT_TRUE(directory.pathStillMatches());
    // Without this check, a run that had quietly used the component walk would pass as the openat2
    // case.
    EXPECT_EQ(calls.usesOpenat2(), GetParam() == Resolution::openat2);
}

TEST_P(SpaceCleaningFilesystemOpenTest, RefusesASymbolicLinkAtAnyLevelOfThePath)
{
    fs::create_directories(folder / "real/inner/deep");
    fs::create_directory_symlink(folder / "real", folder / "link");
    fs::create_directory_symlink(folder / "real/inner/deep", folder / "real/inner/last");
    // The link stands last, in the middle, two levels above the end, and last again below real
    // folders. As any level counts, the temporary folder's own path must be free of links too.
    const fs::path paths[] = {folder / "link", folder / "link/inner", folder / "link/inner/deep",
                              folder / "real/inner/last"};
    for (const auto &path : paths)
        EXPECT_EQ(failureOf([&] { Directory(fileURL(path), calls); }), "目录已变化或无法安全访问。") << path;
}

TEST_P(SpaceCleaningFilesystemOpenTest, OpeningFailuresGiveTheirOwnMessages)
{
    folder.write("file", "x");
    fs::create_directory(folder / "cloud");
    calls.datalessInodes.insert(identityOf(folder / "cloud").inode);
    // The text parses as a valid URL, so the refusal comes from `Directory`, which takes local
    // locations only.
    EXPECT_EQ(failureOf([&] { Directory(SpaceCleaningURL::parse("https://example.com/x").value(), calls); }),
              "位置不是本机目录。");
    EXPECT_EQ(failureOf([&] { Directory(fileURL(folder / "missing"), calls); }), "目录未下载到本机或无法安全访问。");
    // A placeholder folder gets the same answer as a missing one, while a regular file, which
    // exists but is not a folder, gets the message used for links.
    EXPECT_EQ(failureOf([&] { Directory(fileURL(folder / "cloud"), calls); }), "目录未下载到本机或无法安全访问。");
    EXPECT_EQ(failureOf([&] { Directory(fileURL(folder / "file"), calls); }), "目录已变化或无法安全访问。");
}

TEST_P(SpaceCleaningFilesystemOpenTest, AFolderSwappedForALinkBetweenTheCheckAndTheOpenIsRefused)
{
    fs::create_directories(folder / "real/target");
    fs::create_directory(folder / "item");
    calls.before = [&](const std::string &operation, const std::string &) {
        // `is_directory` follows links and stays true after the swap, so the second test is what
        // limits the swap to one. The link leads to a real folder, which means that following it
        // would succeed.
        if (operation == "openPath" && fs::is_directory(folder / "item") && !fs::is_symlink(folder / "item")) {
            fs::remove(folder / "item");
            fs::create_directory_symlink(folder / "real/target", folder / "item");
        }
    };
    EXPECT_EQ(failureOf([&] { Directory(fileURL(folder / "item"), calls); }), "目录已变化或无法安全访问。");
}

TEST_P(SpaceCleaningFilesystemOpenTest, LeaseIsHandedOutOnlyForTheRecordedFileOrFolder)
{
    const auto file = folder.write("item.bin", "content");
    fs::create_directory(folder / "dir");
    fs::create_symlink(file, folder / "link");
    makeFifo(folder / "pipe");

    // The lease needs both the place and the identity recorded for it; the cases below break one
    // or the other.
    const ObjectLease lease(fileURL(file), identityOf(file), calls);
    EXPECT_GE(lease.descriptor(), 0);
    EXPECT_NO_THROW(ObjectLease(fileURL(folder / "dir"), identityOf(folder / "dir"), calls));

    // The answer when the status read before the open finds nothing usable or does not match the
    // recorded identity.
    const char *notRead = "项目尚未下载到本机、已变化或无法安全访问，未读取内容。";
    // The link's own identity is not the target's.
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(folder / "link"), identityOf(file), calls); }), notRead);
    // Even with the link's own identity no descriptor is handed out.
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(folder / "link"), identityOf(folder / "link"), calls); }),
              "无法安全打开所选项目内容。");
    // Opening a pipe for reading can block until a writer appears, so its kind has to be settled
    // from the status alone; the unchanged count proves that it was.
    const std::size_t opens = calls.count("openPath");
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(folder / "pipe"), identityOf(folder / "pipe"), calls); }),
              "打开的项目与所选身份不一致。");
    EXPECT_EQ(calls.count("openPath"), opens) << "a special file is never opened";
    // A regular file swapped for a pipe between the status read and the open: the opened object is refused.
    const auto swapped = folder.write("swapped", "");
    calls.before = [&](const std::string &operation, const std::string &) {
        // The condition holds until the pipe has taken the file's place, so the swap happens once.
        // The identity passed below was read before the hook ran and still describes the regular
        // file.
        if (operation == "openPath" && fs::is_regular_file(swapped)) {
            fs::remove(swapped);
            makeFifo(swapped);
        }
    };
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(swapped), identityOf(swapped), calls); }),
              "打开的项目与所选身份不一致。");
    // The later cases need an undisturbed tree.
    calls.before = nullptr;
    auto stale = identityOf(file);
    // One nanosecond is enough to refuse the lease, although the file itself has not been touched.
    stale.modifiedNanoseconds += 1;
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(file), stale, calls); }), notRead);
    EXPECT_EQ(failureOf([&] { ObjectLease(fileURL(folder / "gone"), stale, calls); }), notRead);
}

TEST(SpaceCleaningFilesystemTest, PathStillMatchesFailsAfterReplacementOrPermissionChange)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    // Both folders are bound to their identities here, before any change; `pathStillMatches`
    // compares the path's present state with that.
    const Directory replaced(fileURL(folder / "a"));
    const Directory chmodded(fileURL(folder / "b"));
    const auto original = replaced.identity();

    // Moving the folder away instead of deleting it keeps its inode in use, so the new `a` cannot
    // receive the same number.
    fs::rename(folder / "a", folder / "a-moved");
    fs::create_directory(folder / "a");
    fs::permissions(folder / "b", fs::perms::owner_all);

    EXPECT_FALSE(replaced.pathStillMatches());
    EXPECT_FALSE(chmodded.pathStillMatches());
    // The descriptor still refers to the first folder.
    struct stat status
    {
    };
    ASSERT_EQ(::fstat(replaced.descriptor(), &status), 0);
    EXPECT_EQ(status.st_ino, original.inode);
}

TEST(SpaceCleaningFilesystemTest, EntryIdentityNeverFollowsLinksAndRefusesUnsafeNamesWithoutACall)
{
    TemporaryFolder folder;
    folder.write("dir/file", "abc");
    fs::create_symlink("file", folder / "dir/link");
    folder.write("dir/cloud", "remote");
    FakeSpaceCleaningSystemCalls calls;
    calls.datalessInodes.insert(identityOf(folder / "dir/cloud").inode);
    const Directory directory(fileURL(folder / "dir"), calls);

    EXPECT_EQ(identity("file", directory), identityOf(folder / "dir/file"));
    // The identity is that of the link and not of `file`, which lies beside it and could have been
    // reached.
    const auto link = identity("link", directory);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isSymbolicLink());
    // Placeholders and missing names both yield no identity, so a caller cannot tell them apart
    // from this result.
    EXPECT_FALSE(identity("cloud", directory));
    EXPECT_FALSE(identity("missing", directory));

    // The count taken here and compared after the loop shows that these names are turned down by
    // their text, before any status call.
    const std::size_t before = calls.count("entryStatus");
    for (const char *name : {"", ".", "..", "a/b", "/"})
        EXPECT_FALSE(identity(name, directory)) << name;
    // The explicit length keeps the zero byte in the name. Built from the literal alone, the
    // string would end at that byte and become the ordinary name "a".
    EXPECT_FALSE(identity(std::string("a\0b", 3), directory));
    EXPECT_EQ(calls.count("entryStatus"), before);
}

TEST(SpaceCleaningFilesystemTest, LookupTellsAVanishedItemFromAnUnavailableVolume)
{
    TemporaryFolder folder;
    const auto file = folder.write("file", "x");
    struct Case
    {
        const char *name;
        SpaceCleaningURL url;
        PathLookup::Kind expected;
    };
    // Missing means that the place could be examined and the item is not there, which includes a
    // parent that is a regular file. Below the usual mount points an absent volume proves nothing
    // about the item, so the answer is unavailable.
    const Case cases[] = {
        {"present file", fileURL(file), PathLookup::Kind::present},
        {"deleted file", fileURL(folder / "deleted"), PathLookup::Kind::missing},
        {"parent is a regular file", fileURL(folder / "file/child"), PathLookup::Kind::missing},
        {"unmounted /Volumes volume", fileURL("/Volumes/QuorvelNoSuchVolume/a/b"), PathLookup::Kind::unavailable},
        {"unmounted removable medium", fileURL("/media/quorvel-nobody/NoSuchVolume/a"), PathLookup::Kind::unavailable},
        {"unmounted /run/media medium", fileURL("/run/media/quorvel-nobody/NoSuch/a"), PathLookup::Kind::unavailable},
        {"web URL", SpaceCleaningURL::parse("https://example.com/a").value(), PathLookup::Kind::unavailable},
    };
    for (const auto &row : cases)
        EXPECT_EQ(lookup(row.url).kind, row.expected) << row.name;
    EXPECT_EQ(lookup(fileURL(file)).identity, identityOf(file));

    FakeSpaceCleaningSystemCalls calls;
    calls.failWith = [](const std::string &operation, const std::string &) {
        // The file exists, but a denied status read says nothing about that, so it must not be
        // reported as missing.
        return operation == "pathStatus" ? EACCES : 0;
    };
    EXPECT_EQ(lookup(fileURL(file), calls).kind, PathLookup::Kind::unavailable);
}

TEST(SpaceCleaningFilesystemTest, ListingIsSortedCompleteAndRepeatable)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "empty");
    const Directory empty(fileURL(folder / "empty"));
    // "." and ".." are left out, so an empty folder gives an empty list.
    EXPECT_TRUE(entryNames(empty.descriptor()).empty());

    // "é" written decomposed sorts as its composed form U+00E9, after "z" and before "ž" (U+017E).
    for (const char *name : {"b", "a", "B", "z", "e\xcc\x81", "\xc5\xbe", ".hidden"})
        folder.write(std::string("list/") + name, "");
    const Directory list(fileURL(folder / "list"));
    const auto names = entryNames(list.descriptor());
    // Capital B (0x42) comes before a (0x61). By its raw bytes the decomposed name starts with "e"
    // and would fall between "b" and "z"; the composed form is used for sorting, while the name
    // comes back with its bytes as written.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B", "a", "b", "z", "e\xcc\x81", "\xc5\xbe"}));
    // Reading a directory moves the position of its open descriptor. A second listing through the
    // same descriptor has to start from the beginning again and not find the end.
    EXPECT_EQ(entryNames(list.descriptor()), names);
}

TEST(SpaceCleaningFilesystemTest, ListingFailuresStopInsteadOfGivingAPartialList)
{
    TemporaryFolder folder;
    folder.write("dir/a", "");
    folder.write("dir/\xff\xfe", "");
    FakeSpaceCleaningSystemCalls calls;
    const Directory directory(fileURL(folder / "dir"), calls);

    // A name that is not UTF-8 is carried in repaired form, so its later status read fails under that name.
    const auto names = entryNames(directory.descriptor(), calls);
    ASSERT_EQ(names.size(), 2u);
    // The repaired name sorts after "a" and so has index 1. No entry bears it, so the lookup finds
    // nothing: the unreadable name stays in the list as an entry that fails and is not silently
    // dropped.
    EXPECT_FALSE(identity(names[1], directory));

    // An error in the middle of reading must not look like the end of the folder, as the names
    // gathered so far would then pass for a complete list.
    calls.failWith = [](const std::string &operation, const std::string &) {
        return operation == "readDirectoryEntry" ? EIO : 0;
    };
    EXPECT_EQ(failureOf([&] { entryNames(directory.descriptor(), calls); }), "目录读取未完整结束。");
    calls.failWith = [](const std::string &operation, const std::string &name) {
        // Listing opens "." below the given descriptor; running out of descriptors at that step is
        // reported as a folder that cannot be listed.
        return operation == "openAt" && name == "." ? EMFILE : 0;
    };
    EXPECT_EQ(failureOf([&] { entryNames(directory.descriptor(), calls); }), "目录无法枚举。");
    EXPECT_EQ(failureOf([&] { entryNames(-1, calls); }), "目录无法枚举。");
}

TEST(SpaceCleaningFilesystemTest, SafeNamesAndMatches)
{
    // Three dots are an ordinary name; only exactly one or two are reserved.
    for (const char *name : {"a", ".a", "...", "名字"})
        EXPECT_TRUE(isSafeEntryName(name)) << name;
    for (const char *name : {"", ".", "..", "a/b"})
        EXPECT_FALSE(isSafeEntryName(name)) << name;

    TemporaryFolder folder;
    const auto file = folder.write("f", "x");
    const auto before = identityOf(file);
    fs::rename(file, folder / "g");
    const auto moved = identityOf(folder / "g");
    // The rename leaves content, size and mode alone, yet the strict comparison already fails. The
    // tolerant one exists for this case, and the permission change below shows that it still has
    // limits.
    EXPECT_NE(moved, before);
    EXPECT_TRUE(isMoveTolerantMatch(moved, before));
    fs::permissions(folder / "g", fs::perms::owner_read);
    EXPECT_FALSE(isMoveTolerantMatch(identityOf(folder / "g"), before)) << "permission bits count";
}

TEST(SpaceCleaningFilesystemTest, IdentityFromStatusClampsNegativeFiguresAndSaturatesBlocks)
{
    SpaceCleaningStatus status;
    // Converted directly to unsigned, -5 would become a number close to 2^64; negative figures
    // count as zero instead.
    status.sizeBytes = -5;
    status.blockCount = -1;
    EXPECT_EQ(identityFromStatus(status).sizeBytes, 0u);
    EXPECT_EQ(identityFromStatus(status).allocatedBytes, 0u);
    // Blocks are 512 bytes, or 2^9. The largest count that fits is 2^55 - 1, which gives 2^64 -
    // 512; one block more would be 2^64 and wrap to zero, so the result stays at the maximum.
    status.blockCount = (std::int64_t{1} << 55) - 1;
    EXPECT_EQ(identityFromStatus(status).allocatedBytes, ((std::uint64_t{1} << 55) - 1) * 512);
    status.blockCount = std::int64_t{1} << 55;
    EXPECT_EQ(identityFromStatus(status).allocatedBytes, UINT64_MAX);
}

} // namespace

} // namespace SpaceCleaningFilesystemTestCases
