/*
 * Runs PosixLocalFileInspection on real files in a temporary folder and compares what it reports
 * with the modes set there through POSIX calls. The first test covers how entries are described,
 * how links are resolved and how access is restricted; the second compares the account and the
 * environment with those of the running process. A missing entry is an answer when it is looked
 * up, while a path that cannot be examined throws.
 */
#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"

#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;

namespace PosixLocalFileInspectionTestCases {

using Item = LocalFileInspecting::Item;
using Kind = Item::Kind;

TEST(PosixLocalFileInspectionTest, ItemsAreDescribedAtTheirOwnName)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    std::ofstream(folder / "file") << "12345";
    ::chmod((folder / "file").c_str(), 0620);
    std::filesystem::create_directory(folder / "sticky");
    ::chmod((folder / "sticky").c_str(), 01777);
    std::filesystem::create_symlink(folder / "file", folder / "link");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    const PosixLocalFileInspection files;

    const std::uint32_t me = files.userID();
    // The fields are kind, size, owner, writable by others and sticky. Mode 0620 lets the group
    // write but not the world, and that alone counts as writable by others.
    EXPECT_EQ(files.item(folder / "file"), (Item{Kind::regular, 5, me, true, false}));
    EXPECT_EQ(files.item(folder / "pipe"), (Item{Kind::other, 0, me, false, false}));
    EXPECT_EQ(files.item(folder / "missing"), std::nullopt);
    const auto sticky = files.item(folder / "sticky");
    ASSERT_TRUE(sticky.has_value());
    EXPECT_EQ(sticky->kind, Kind::folder);
    EXPECT_EQ(sticky->ownerID, me);
    EXPECT_TRUE(sticky->writableByOthers);
    EXPECT_TRUE(sticky->sticky);
    const auto link = files.item(folder / "link");
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->kind, Kind::link) << "a link is described, not followed";
    EXPECT_EQ(files.resolved(folder / "link"), std::filesystem::canonical(folder / "file").string());
    EXPECT_EQ(files.resolved(folder / "missing"), std::nullopt);

    // The system reports ENOTDIR here, not ENOENT, so this is kept apart from a missing entry.
    EXPECT_THROW(files.item(folder / "file" / "below"), ZazovoruVoda::FileError)
        << "a path through a file cannot be looked at";

    files.restrictToOwner(folder / "sticky");
    // Exactly 0700 is expected from 01777, so the sticky bit has to go as well.
    EXPECT_EQ(std::filesystem::status(folder / "sticky").permissions(), std::filesystem::perms(0700));
    EXPECT_THROW(files.restrictToOwner(folder / "missing"), ZazovoruVoda::FileError);
}

TEST(PosixLocalFileInspectionTest, TheAccountAndTheEnvironmentAreThisProcesss)
{
    const PosixLocalFileInspection files;
    EXPECT_EQ(files.userID(), static_cast<std::uint32_t>(::getuid()));
    EXPECT_FALSE(files.accountHomeFolder().empty());
    const auto environment = files.environment();
    const char *path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(environment.at("PATH"), path);
    EXPECT_TRUE(files.mayExecute("/bin/sh"));
    EXPECT_FALSE(files.mayExecute("/etc/hostname-that-is-not-there"));
}

} // namespace PosixLocalFileInspectionTestCases
