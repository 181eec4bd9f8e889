/*
 * Builds small program trees in temporary folders and checks two decisions of the start-up:
 * whether an executable belongs to a per-user install, and how a swapped update is settled.
 * perUserPrefixOf follows links and answers the canonical prefix, or nothing for any other tree.
 * The second test needs its steps in order: fill the staging folder, record it, swap, then settle.
 */
#include "QuorvelDarireri/Startup/UpdateComposition.h"

#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace UpdateCompositionTestCases {

TEST(UpdateCompositionTest, OnlyAProgramTreeTheUserOwnsInAPrefixIsAPerUserInstall)
{
    TemporaryFolder folder;
    const fs::path prefix = folder / "home/.local";
    fs::create_directories(prefix / "lib/quorvel");
    fs::create_directories(prefix / "bin");
    std::ofstream(prefix / "lib/quorvel/quorvel") << "program";
    // The relative target is resolved from bin/, so it leads to lib/quorvel/quorvel in the same
    // prefix.
    fs::create_symlink("../lib/quorvel/quorvel", prefix / "bin/quorvel");
    fs::create_directories(folder / "build/QuorvelDarireri");
    std::ofstream(folder / "build/QuorvelDarireri/quorvel") << "program";

    EXPECT_EQ(perUserPrefixOf(prefix / "lib/quorvel/quorvel"), fs::canonical(prefix));
    EXPECT_EQ(perUserPrefixOf(prefix / "bin/quorvel"), fs::canonical(prefix)) << "the launcher link is followed";
    EXPECT_EQ(perUserPrefixOf(folder / "build/QuorvelDarireri/quorvel"), std::nullopt) << "a build tree";
    EXPECT_EQ(perUserPrefixOf(folder / "missing/lib/quorvel/quorvel"), std::nullopt);
    // Root may write to /usr/lib, so this row says something only for an ordinary user; the same
    // goes for the permission check below.
    if (getuid() != 0 && fs::exists("/usr/lib")) {
        EXPECT_EQ(perUserPrefixOf("/usr/lib/quorvel/quorvel"), std::nullopt) << "the system's install";
    }

    // A lib/ the user may not write belongs to someone else's installation process.
    fs::permissions(prefix / "lib", fs::perms::owner_write, fs::perm_options::remove);
    if (getuid() != 0) {
        EXPECT_EQ(perUserPrefixOf(prefix / "lib/quorvel/quorvel"), std::nullopt);
    }
    // Entries of a folder without the write bit cannot be deleted, so it is put back before the
    // temporary folder is cleared.
    fs::permissions(prefix / "lib", fs::perms::owner_write, fs::perm_options::add);
}

TEST(UpdateCompositionTest, AStartSettlesASwapAKillInterrupted)
{
    TemporaryFolder folder;
    PrefixUpdateInstaller installer(folder.path());
    fs::create_directories(installer.liveTree());
    std::ofstream(installer.liveTree() / "quorvel") << "old";
    const fs::path staging = installer.newStagingFolder();
    fs::create_directories(staging / "lib/quorvel");
    std::ofstream(staging / "lib/quorvel/quorvel") << "new";
    // An empty answer means success; the swap relies on this record.
    ASSERT_EQ(installer.recordStaged(staging, "101"), std::nullopt);
    ASSERT_EQ(installer.swap(), std::nullopt);

    // The new program starts from the swapped tree: it works, so the old tree and the journal go.
    settleInterruptedUpdate(installer.liveTree() / "quorvel");
    EXPECT_FALSE(fs::exists(installer.previousTree()));
    EXPECT_FALSE(fs::exists(installer.journalPath()));
    std::ifstream live(installer.liveTree() / "quorvel");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(live), {}), "new");
}

} // namespace UpdateCompositionTestCases
