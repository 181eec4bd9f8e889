#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace QuorvelDarireri {
namespace InodeFileBookmarksTestCases {

namespace fs = std::filesystem;

class InodeFileBookmarksTest : public testing::Test
{
protected:
    std::string root() const { return fs::canonical(temporary.path()).string(); }

    std::string make(const std::string &name) const
    {
        const std::string path = root() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << name;
        return path;
    }

    ZazovoruVodaTests::TemporaryFolder temporary;
    InodeFileBookmarks bookmarks;
};

TEST_F(InodeFileBookmarksTest, FindsTheItemAfterItWasRenamedOrMovedNearby)
{
    const auto original = make("work/docs/plan.md");
    const auto bookmark = bookmarks.create(original);
    ASSERT_TRUE(bookmark.has_value());
    EXPECT_EQ(bookmarks.resolve(*bookmark), original);

    const struct
    {
        const char *name;
        std::string destination;
    } moves[] = {
        {"renamed in place", root() + "/work/docs/plan-v2.md"},
        {"moved into a subfolder", root() + "/work/docs/old/plan-v2.md"},
        {"moved to a sibling folder", root() + "/work/archive/2026/plan.md"},
        {"moved two levels up", root() + "/plan.md"},
    };
    std::string current = original;
    for (const auto &move : moves) {
        fs::create_directories(fs::path(move.destination).parent_path());
        fs::rename(current, move.destination);
        current = move.destination;
        EXPECT_EQ(bookmarks.resolve(*bookmark), current) << move.name;
    }
    fs::remove(current);
    EXPECT_EQ(bookmarks.resolve(*bookmark), std::nullopt);
}

TEST_F(InodeFileBookmarksTest, ALaterFileThatGotTheFreedInodeNumberIsNotTheBookmarkedOne)
{
    const auto original = make("docs/a.txt");
    const auto bookmark = bookmarks.create(original);
    ASSERT_TRUE(bookmark.has_value());
    struct stat before
    {
    };
    ASSERT_EQ(::stat(original.c_str(), &before), 0);
    fs::remove(original);
    // File systems such as ext4 hand the freed number to the next new file in the folder.
    for (int index = 0; index < 64; ++index) {
        const auto path = make("docs/new-" + std::to_string(index) + ".txt");
        struct stat after
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        if (after.st_ino == before.st_ino)
            break;
    }
    EXPECT_EQ(bookmarks.resolve(*bookmark), std::nullopt);
}

TEST_F(InodeFileBookmarksTest, AFolderCanBeBookmarkedToo)
{
    fs::create_directories(root() + "/a/Projects");
    const auto bookmark = bookmarks.create(root() + "/a/Projects");
    ASSERT_TRUE(bookmark.has_value());
    fs::rename(root() + "/a/Projects", root() + "/a/Projects (old)");
    EXPECT_EQ(bookmarks.resolve(*bookmark), root() + "/a/Projects (old)");
}

TEST_F(InodeFileBookmarksTest, RefusesWhatIsNoBookmark)
{
    const auto text = [](const std::string &value) { return ZazovoruVoda::Bytes(value.begin(), value.end()); };
    const struct
    {
        const char *name;
        ZazovoruVoda::Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not JSON", text("\x01\x02garbage")},
        {"another format", text(R"({"format":"other","path":"/etc","device":1,"inode":1})")},
        {"relative path", text(R"({"format":"quorvel-inode-bookmark","path":"etc","device":1,"inode":1})")},
        {"negative inode", text(R"({"format":"quorvel-inode-bookmark","path":"/etc","device":1,"inode":-1})")},
        {"missing device", text(R"({"format":"quorvel-inode-bookmark","path":"/etc","inode":1})")},
    };
    for (const auto &row : cases)
        EXPECT_EQ(bookmarks.resolve(row.bytes), std::nullopt) << row.name;
    // A bookmark of a file that exists, with one member nested deeper than any document may be.
    const auto real = bookmarks.create(make("deep.txt"));
    ASSERT_TRUE(real);
    ASSERT_TRUE(bookmarks.resolve(*real));
    EXPECT_EQ(bookmarks.resolve(text(ZazovoruVodaTests::DeepJson::withDeepMember(
                  std::string(real->begin(), real->end()), ZazovoruVodaTests::DeepJson::kStackExhaustingLevels))),
              std::nullopt);
    EXPECT_EQ(bookmarks.create("relative/file"), std::nullopt);
    EXPECT_EQ(bookmarks.create(root() + "/missing"), std::nullopt);
}

} // namespace InodeFileBookmarksTestCases
} // namespace QuorvelDarireri
