/*
 * Runs the migration's file operations against real files in a temporary folder: digest, capped
 * read, attributes, folder creation, tree copy and removal, and rename. Each test builds its own
 * folder and file system object, so the tests share no state and need no order. Two ways of
 * failing run through them: digest and attributes answer with an empty optional, while read,
 * createFolder and renameExclusively throw FileError. read does both, since a file over the cap
 * gives an empty optional.
 */
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/ScopedUmask.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace PosixMigrationFileSystemTestCases {

namespace {

// Writes the high four bits of a byte before the low four, so 0x9b becomes "9b" and a 32-byte
// digest gives the 64 lower-case digits compared below.
std::string hex(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

TEST(PosixMigrationFileSystemTest, DigestsAcrossPieceBoundaries)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    // 1048576 is 2^20, so reading in pieces of any power of two up to that size ends exactly on a
    // boundary; the next file leaves a tail of one byte.
    const auto exact = fileSystem.digest(folder.write("exact", std::string(1048576, 'a')));
    const auto oneMore = fileSystem.digest(folder.write("one-more", std::string(1048577, 'a')));
    ASSERT_TRUE(exact && oneMore);
    EXPECT_EQ(hex(*exact), "9bc1b2a288b26af7257a36277ae3816a7d4f16e89c1e7e77d0a5c48bad62b360");
    EXPECT_EQ(hex(*oneMore), "4a3f0c0c213adea174f9a3d4c13177315b588bdb2e9c1012d3d0bf0453ca0f6a");
}

TEST(PosixMigrationFileSystemTest, DigestRefusesWhatIsNotARegularFileWithoutBlocking)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    folder.write("real", "data");
    fs::create_symlink(folder / "real", folder / "link");
    // A pipe put where a file was seen must neither be read nor stall the run waiting for a writer.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(fileSystem.digest(folder / "link"), std::nullopt);
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a blocking
    // open would show up as a hanging test rather than a failed expectation.
    EXPECT_EQ(fileSystem.digest(folder / "pipe"), std::nullopt);
    EXPECT_EQ(fileSystem.digest(folder / "missing"), std::nullopt);
    EXPECT_EQ(fileSystem.digest(folder.path()), std::nullopt);
}

TEST(PosixMigrationFileSystemTest, ReadHonoursTheCapAndNeverFollowsALink)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    const auto file = folder.write("file", "0123456789");
    fs::create_symlink(file, folder / "link");

    EXPECT_EQ(fileSystem.read(file, 10), "0123456789");
    // The cap is inclusive: ten bytes pass a cap of 10, and a cap of 9 yields nothing at all
    // instead of the first nine bytes.
    EXPECT_EQ(fileSystem.read(file, 9), std::nullopt);
    // The cap of 100 is well above the target's ten bytes, so the link itself is the reason for
    // the refusal.
    EXPECT_THROW(fileSystem.read(folder / "link", 100), FileError);
    EXPECT_THROW(fileSystem.read(folder.path(), 100), FileError);
    try {
        fileSystem.read(folder / "missing", 100);
        ADD_FAILURE() << "a missing file was read";
    } catch (const FileError &error) {
        EXPECT_EQ(error.kind(), FileError::Kind::notFound);
    }
}

TEST(PosixMigrationFileSystemTest, AttributesDoNotFollowLinksAndTreatAPathBelowAFileAsMissing)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    const auto file = folder.write("file", "abc");
    fs::permissions(file, fs::perms(0640));
    fs::create_symlink(folder.path(), folder / "link");

    EXPECT_EQ(fileSystem.attributes(file),
              (MigrationItemAttributes{MigrationItemAttributes::Type::regularFile, 0640, 3}));
    EXPECT_EQ(fileSystem.attributes(folder / "link")->type, MigrationItemAttributes::Type::symbolicLink);
    EXPECT_EQ(fileSystem.attributes(folder / "missing"), std::nullopt);
    // POSIX reports ENOTDIR here, not the ENOENT of a plain missing name; both have to end as an
    // empty optional.
    EXPECT_EQ(fileSystem.attributes(file / "below"), std::nullopt);
}

TEST(PosixMigrationFileSystemTest, CreatesAFolderWithExactlyTheGivenModeWhateverTheUmask)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    // A plain mkdir with 0700 under this mask would give 0700 & ~0277 = 0500, so the mode has to
    // be set in a way the mask cannot reduce.
    const ScopedUmask umask(0277);

    fileSystem.createFolder(folder / "Quorvel", 0700);
    EXPECT_EQ(TemporaryFolder::mode(folder / "Quorvel"), 0700u);
    EXPECT_THROW(fileSystem.createFolder(folder / "Quorvel", 0700), FileError) << "an existing folder";
    EXPECT_THROW(fileSystem.createFolder(folder / "a" / "b", 0700), FileError) << "no intermediate folders";
}

TEST(PosixMigrationFileSystemTest, CopiesLinksAsLinksAndKeepsEveryMode)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    fs::permissions(folder.write("source/secret", "s"), fs::perms(0400));
    folder.write("outside", "outside");
    fs::create_symlink(folder / "outside", folder / "source" / "link");
    // The file has to be written before its folder becomes 0555, because an ordinary user cannot
    // create entries in a folder without write permission. copyTree faces the same order: contents
    // first, then the folder's mode.
    folder.write("source/ReadOnly/file", "f");
    fs::permissions(folder / "source" / "ReadOnly", fs::perms(0555));
    fs::permissions(folder / "source", fs::perms(0751));

    fileSystem.copyTree(folder / "source", folder / "copy");

    EXPECT_EQ(TemporaryFolder::mode(folder / "copy"), 0751u);
    EXPECT_EQ(TemporaryFolder::mode(folder / "copy" / "secret"), 0400u);
    EXPECT_EQ(TemporaryFolder::mode(folder / "copy" / "ReadOnly"), 0555u);
    EXPECT_TRUE(fs::is_symlink(folder / "copy" / "link"));
    EXPECT_EQ(fs::read_symlink(folder / "copy" / "link"), folder / "outside");
    EXPECT_EQ(TemporaryFolder::read(folder / "copy" / "ReadOnly" / "file"), "f");

    fileSystem.removeTree(folder / "copy");
    // symlink_status looks at the entry itself, so even a dangling link left at this path would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "copy")));
    EXPECT_EQ(TemporaryFolder::read(folder / "outside"), "outside") << "removal must not follow the link";
    // Deleting an entry needs write permission on its folder, so the source gets it back before
    // the temporary folder is cleared.
    fs::permissions(folder / "source" / "ReadOnly", fs::perms::owner_all);
}

TEST(PosixMigrationFileSystemTest, ExclusiveRenameNeverReplaces)
{
    TemporaryFolder folder;
    PosixMigrationFileSystem fileSystem;
    folder.write("staging/file", "new");
    // An ordinary POSIX rename silently replaces an empty folder with another folder, which makes
    // this the target that tells an exclusive rename from a plain one.
    fs::create_directories(folder / "empty");
    folder.write("taken", "old");

    for (const char *target : {"empty", "taken"}) {
        try {
            fileSystem.renameExclusively(folder / "staging", folder / target);
            ADD_FAILURE() << "replaced " << target;
        } catch (const FileError &error) {
            EXPECT_EQ(error.kind(), FileError::Kind::rename);
            EXPECT_EQ(error.code(), EEXIST);
        }
    }
    EXPECT_EQ(TemporaryFolder::read(folder / "taken"), "old");
    // The same staging folder is used after two refusals, which also shows that a refused rename
    // leaves its source in place.
    fileSystem.renameExclusively(folder / "staging", folder / "moved");
    EXPECT_EQ(TemporaryFolder::read(folder / "moved" / "file"), "new");
}

} // namespace

} // namespace PosixMigrationFileSystemTestCases
