#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace ZazovoruVodaTests {
namespace {

using ZazovoruVoda::SpaceCleaningStatus;
using ZazovoruVoda::SpaceCleaningSystemCalls;
namespace fs = std::filesystem;

struct LinuxCallsPart
{
    static std::unique_ptr<SpaceCleaningSystemCalls> make()
    {
        return std::make_unique<ZazovoruVoda::LinuxSpaceCleaningSystemCalls>();
    }
};

/// The seamed calls with no hook set: they must be the Linux calls exactly.
struct FakeCallsPart
{
    static std::unique_ptr<SpaceCleaningSystemCalls> make() { return std::make_unique<FakeSpaceCleaningSystemCalls>(); }
};

/// The POSIX promises the descriptor layer builds on, run on the Linux calls and on the test calls over the same
/// temporary tree, so that the test calls never answer what Linux would not.
template <class Part> class SpaceCleaningSystemCallsContractTest : public testing::Test
{
protected:
    void SetUp() override
    {
        calls = Part::make();
        folder.write("tree/file.txt", "twelve bytes");
        fs::create_directories(folder / "tree/sub");
        fs::create_symlink(folder / "tree/file.txt", folder / "tree/link");
        fs::create_directory_symlink(folder / "tree/sub", folder / "tree/linked-sub");
        tree = calls->openPathNoSymlinks((folder / "tree").string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(tree, 0);
    }
    void TearDown() override
    {
        if (tree >= 0)
            calls->close(tree);
    }

    TemporaryFolder folder;
    std::unique_ptr<SpaceCleaningSystemCalls> calls;
    int tree = -1;
};

using CallParts = testing::Types<LinuxCallsPart, FakeCallsPart>;
TYPED_TEST_SUITE(SpaceCleaningSystemCallsContractTest, CallParts);

TYPED_TEST(SpaceCleaningSystemCallsContractTest, OpensReadsAndStatsWithoutFollowingLinks)
{
    const int file = this->calls->openAt(this->tree, "file.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    char buffer[64] = {};
    EXPECT_EQ(this->calls->read(file, buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer, 12), "twelve bytes");
    SpaceCleaningStatus byDescriptor;
    SpaceCleaningStatus byName;
    EXPECT_EQ(this->calls->fileStatus(file, byDescriptor), 0);
    EXPECT_EQ(this->calls->entryStatus(this->tree, "file.txt", byName), 0);
    EXPECT_EQ(byDescriptor, byName);
    EXPECT_EQ(byName.sizeBytes, 12);
    EXPECT_EQ(byName.flags, 0U) << "Linux has no file flags";
    this->calls->close(file);

    SpaceCleaningStatus link;
    EXPECT_EQ(this->calls->entryStatus(this->tree, "link", link), 0);
    EXPECT_TRUE(S_ISLNK(link.mode));
    char target[PATH_MAX] = {};
    const ssize_t length = this->calls->readLinkAt(this->tree, "link", target, sizeof target);
    EXPECT_EQ(std::string(target, std::size_t(std::max<ssize_t>(length, 0))),
              (this->folder / "tree/file.txt").string());

    errno = 0;
    EXPECT_LT(this->calls->openPathNoSymlinks((this->folder / "tree/link").string(), O_RDONLY | O_CLOEXEC), 0);
    EXPECT_NE(errno, 0);
    errno = 0;
    EXPECT_LT(this->calls->openPathNoSymlinks((this->folder / "tree/linked-sub").string(),
                                              O_RDONLY | O_DIRECTORY | O_CLOEXEC),
              0)
        << "a linked folder is refused as the last component too";
    EXPECT_NE(errno, 0);
}

TYPED_TEST(SpaceCleaningSystemCallsContractTest, RenamesNeverReplaceExclusivelyAndListsWhatIsThere)
{
    ASSERT_EQ(this->calls->makeDirectoryAt(this->tree, "made", 0700), 0);
    errno = 0;
    EXPECT_LT(this->calls->makeDirectoryAt(this->tree, "made", 0700), 0);
    EXPECT_EQ(errno, EEXIST);

    this->folder.write("tree/other.txt", "other");
    errno = 0;
    EXPECT_LT(this->calls->renameExclusive(this->tree, "other.txt", this->tree, "file.txt"), 0);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(TemporaryFolder::read(this->folder / "tree/file.txt"), "twelve bytes");
    EXPECT_EQ(this->calls->renameExclusive(this->tree, "other.txt", this->tree, "moved.txt"), 0);
    EXPECT_EQ(this->calls->renameReplacing(this->tree, "moved.txt", this->tree, "file.txt"), 0);
    EXPECT_EQ(TemporaryFolder::read(this->folder / "tree/file.txt"), "other");

    EXPECT_EQ(this->calls->unlinkAt(this->tree, "made", AT_REMOVEDIR), 0);
    errno = 0;
    EXPECT_LT(this->calls->unlinkAt(this->tree, "made", AT_REMOVEDIR), 0);
    EXPECT_EQ(errno, ENOENT);

    const int listing = this->calls->duplicate(this->tree);
    ASSERT_GE(listing, 0);
    DIR *stream = this->calls->openDirectoryStream(listing);
    ASSERT_NE(stream, nullptr);
    std::set<std::string> names;
    while (const dirent *entry = this->calls->readDirectoryEntry(stream))
        names.insert(entry->d_name);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "file.txt", "link", "linked-sub", "sub"}));
    EXPECT_EQ(this->calls->closeDirectoryStream(stream), 0);
}

} // namespace
} // namespace ZazovoruVodaTests
