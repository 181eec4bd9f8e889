#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/Linux/UpdateClaim.h"
#include "QuorvelDarireri/Support/UpdateArchiveWriter.h"
#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

// An update killed outright (SIGKILL, as a power cut or the OOM killer would) while it downloads, unpacks and
// records its staged tree: the helper is this test program again, started with the step to die after, and does
// what the update engine does, in its order, on the real archive reader, claims and installer. The next start then
// finds one program tree and, at most, a staged tree its journal names: never a half-unpacked folder or a download
// that nobody owns.

namespace UpdateUnpackKillTestCases {

using namespace QuorvelDarireri;
using ZazovoruVodaTests::ChildProcess;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

constexpr const char *kKillAfterVariable = "QUORVEL_TEST_UNPACK_KILL_AFTER";
constexpr const char *kFolderVariable = "QUORVEL_TEST_UNPACK_FOLDER";

void killHereIf(const std::string &step, const char *name)
{
    if (step == name)
        ::raise(SIGKILL);
}

/// The helper, run only in the spawned copy (disabled in the test run itself).
TEST(UpdateUnpackKillHelper, DISABLED_unpacksUntilKilled)
{
    const char *killAfter = std::getenv(kKillAfterVariable);
    ASSERT_TRUE(killAfter) << "only the unpack kill test starts this";
    const std::string step = killAfter;
    const fs::path folder = std::getenv(kFolderVariable);
    PrefixUpdateInstaller installer(folder / "prefix");

    const fs::path download = folder / "cache" / (ZazovoruVoda::Uuid::random().text() + ".download");
    auto downloadClaim = UpdateClaim::take(download);
    ASSERT_TRUE(downloadClaim);
    fs::copy_file(folder / "update.tar.gz", download);
    killHereIf(step, "downloaded");

    const fs::path staging = installer.newStagingFolder();
    auto stagingClaim = UpdateClaim::take(staging);
    ASSERT_TRUE(stagingClaim);
    killHereIf(step, "claimed");
    std::fputs("unpacking\n", stdout);
    std::fflush(stdout);
    ASSERT_EQ(LibarchiveUpdateArchive().unpack(download, staging, {}), std::nullopt);
    killHereIf(step, "unpacked");

    ASSERT_EQ(installer.recordStaged(staging, "900"), std::nullopt);
    stagingClaim.reset();
    killHereIf(step, "staged");
    fs::remove(download);
    downloadClaim.reset();
}

class UpdateUnpackKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old";
        fs::create_directories(folder.path() / "cache");
        // Enough entries that an unpack takes a while, so that kills at random moments land inside it.
        auto entries = QuorvelDarireriTests::updateProgramTree();
        entries.push_back({"lib/quorvel/resources/", AE_IFDIR, "", 0755});
        for (int index = 0; index < 1500; ++index)
            entries.push_back({"lib/quorvel/resources/part-" + std::to_string(index), AE_IFREG,
                               std::string(512, char('a' + index % 26))});
        ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(folder.path() / "update.tar.gz", entries));
    }

    /// Runs the helper to `killAfter` (or to its end), or, with a delay, kills it that long after it began to
    /// unpack. Returns whether it died by SIGKILL.
    bool runHelper(const std::string &killAfter, std::optional<std::chrono::milliseconds> delay = std::nullopt)
    {
        const char *shards = std::getenv("GTEST_TOTAL_SHARDS");
        const std::string savedShards = shards ? shards : "";
        const char *index = std::getenv("GTEST_SHARD_INDEX");
        const std::string savedIndex = index ? index : "";
        // The helper runs its one test whatever shard of the suite this run is.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::setenv(kKillAfterVariable, killAfter.c_str(), 1);
        ::setenv(kFolderVariable, fs::canonical(folder.path()).c_str(), 1);
        ChildProcess helper(
            {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=UpdateUnpackKillHelper.*"});
        ::unsetenv(kKillAfterVariable);
        ::unsetenv(kFolderVariable);
        if (shards)
            ::setenv("GTEST_TOTAL_SHARDS", savedShards.c_str(), 1);
        if (index)
            ::setenv("GTEST_SHARD_INDEX", savedIndex.c_str(), 1);
        helper.closeStdin();
        if (delay) {
            std::string output;
            while (output.find("unpacking\n") == std::string::npos) {
                const std::string byte = helper.read(1);
                if (byte.empty())
                    break;
                output += byte;
            }
            std::this_thread::sleep_for(*delay);
            helper.signal(SIGKILL);
        }
        helper.readToEnd();
        const auto exit = helper.wait();
        EXPECT_FALSE(exit.timedOut);
        EXPECT_TRUE(exit.signal == SIGKILL || (exit.exited && exit.code == 0))
            << "the helper failed: " << helper.standardError();
        return exit.signal == SIGKILL;
    }

    /// What a start does first.
    PrefixUpdateInstaller::Settlement start()
    {
        PrefixUpdateEngine::removeAbandonedDownloads(folder.path() / "cache", FlockUpdateClaims());
        return installer.settle();
    }

    std::set<std::string> namesIn(const fs::path &path) const
    {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }

    void reset()
    {
        fs::remove_all(folder.path() / "prefix");
        fs::remove_all(folder.path() / "cache");
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old";
        fs::create_directories(folder.path() / "cache");
    }

    /// Only the live tree, or the live tree and one whole staged tree that the journal names.
    void expectSettled(const std::string &context)
    {
        const auto names = namesIn(folder.path() / "prefix/lib");
        EXPECT_TRUE(namesIn(folder.path() / "cache").empty()) << context;
        const auto journal = installer.readJournal();
        if (!journal) {
            EXPECT_EQ(names, std::set<std::string>{"quorvel"}) << context;
            return;
        }
        EXPECT_EQ(names, (std::set<std::string>{"quorvel", "quorvel.update.json", journal->staging})) << context;
        // What the journal names is whole and installable.
        ASSERT_EQ(installer.swap(), std::nullopt) << context;
        EXPECT_TRUE(fs::is_regular_file(installer.liveTree() / "resources/part-1499")) << context;
    }

    TemporaryFolder folder;
    PrefixUpdateInstaller installer{folder.path() / "prefix"};
};

TEST_F(UpdateUnpackKillTest, AKillAfterEachStepLeavesNothingTheNextStartDoesNotSettle)
{
    struct Row
    {
        const char *killedAfter;
        PrefixUpdateInstaller::Settlement settlement;
        bool staged;
    };
    using Settlement = PrefixUpdateInstaller::Settlement;
    const Row rows[] = {
        {"downloaded", Settlement::nothing, false}, {"claimed", Settlement::nothing, false},
        {"unpacked", Settlement::nothing, false},   {"staged", Settlement::stagedKept, true},
        {"finished", Settlement::stagedKept, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.killedAfter);
        reset();
        EXPECT_EQ(runHelper(row.killedAfter), std::string(row.killedAfter) != "finished");
        EXPECT_EQ(start(), row.settlement);
        EXPECT_EQ(installer.readJournal().has_value(), row.staged);
        expectSettled(row.killedAfter);
    }
}

TEST_F(UpdateUnpackKillTest, AKillAtAnyMomentOfTheUnpackLeavesOnlyWholeTrees)
{
    for (const int milliseconds : {0, 1, 2, 5, 10, 20, 40, 80}) {
        const std::string context = "killed " + std::to_string(milliseconds) + " ms into the unpack";
        reset();
        runHelper("never", std::chrono::milliseconds(milliseconds));
        start();
        expectSettled(context);
    }
}

TEST_F(UpdateUnpackKillTest, AStartLeavesAnUnpackAndADownloadThatAreStillRunningAlone)
{
    // A second launch settles while the running instance unpacks: its claims are held.
    const fs::path download = folder.path() / "cache" / (ZazovoruVoda::Uuid::random().text() + ".download");
    auto downloadClaim = UpdateClaim::take(download);
    ASSERT_TRUE(downloadClaim);
    std::ofstream(download) << "partial";
    const fs::path staging = installer.newStagingFolder();
    auto stagingClaim = UpdateClaim::take(staging);
    ASSERT_TRUE(stagingClaim);
    fs::create_directories(staging / "lib/quorvel");
    // And what a killed one left beside them.
    const fs::path abandoned = installer.newStagingFolder();
    fs::create_directories(abandoned / "lib");
    std::ofstream(folder.path() / "cache/left-over.download") << "old";
    std::ofstream(UpdateClaim::lockPath(installer.newStagingFolder())) << "";

    EXPECT_EQ(start(), PrefixUpdateInstaller::Settlement::nothing);
    EXPECT_TRUE(fs::exists(download));
    EXPECT_TRUE(fs::exists(staging / "lib/quorvel"));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(folder.path() / "cache/left-over.download"));
    EXPECT_EQ(namesIn(folder.path() / "prefix/lib"),
              (std::set<std::string>{"quorvel", staging.filename().string(),
                                     UpdateClaim::lockPath(staging).filename().string()}));

    // Once the running instance lets go, the next start removes them too.
    stagingClaim.reset();
    downloadClaim.reset();
    start();
    expectSettled("after the claims ended");
}

TEST_F(UpdateUnpackKillTest, ADamagedJournalKeepsEveryFolderAsItIs)
{
    const fs::path abandoned = installer.newStagingFolder();
    fs::create_directories(abandoned / "lib/quorvel");
    std::ofstream(installer.journalPath()) << "{\"step\":";
    EXPECT_EQ(start(), PrefixUpdateInstaller::Settlement::journalDamaged);
    EXPECT_TRUE(fs::exists(abandoned / "lib/quorvel"));
}

} // namespace UpdateUnpackKillTestCases
