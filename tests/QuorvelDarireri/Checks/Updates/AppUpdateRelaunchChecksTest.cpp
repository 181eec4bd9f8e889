#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include "Support/TemporaryFolder.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace QuorvelDarireri {
namespace AppUpdateRelaunchChecksTestCases {

using ZazovoruVodaTests::TemporaryFolder;

namespace {

QuorvelDarireriTests::PrintedRun printedRelaunch(const AppUpdateChecks::RelaunchOptions &options)
{
    testing::internal::CaptureStdout();
    QuorvelDarireriTests::PrintedRun run;
    run.counts = AppUpdateChecks::runRelaunchChecks(options);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

bool isEmptyFolder(const std::filesystem::path &folder)
{
    return std::filesystem::is_empty(folder);
}

const std::vector<std::string> kTitles = {
    "cancelled installation authorization also revokes the earlier install-and-relaunch consent",
    "install-and-relaunch preserves an active dialog and cancels termination without a second generic quit "
    "confirmation",
    "after the blocking dialog closes, update engine's same relaunch intent retries the safety chain without a new "
    "delegate notification or generic quit prompt",
    "install-and-relaunch honors Continue Editing and preserves a dirty launcher form and its persisted source",
    "finishing a refused update cycle revokes its relaunch consent, so the next ordinary quit requires cancellable "
    "confirmation and preserves the unsaved draft",
    "install-and-relaunch cannot discard encrypted pending text when a real atomic write fails and the user returns "
    "to retry",
    "a cancelled update relaunch preserves the latest encrypted revision for a successful save retry",
    "after the encrypted save succeeds, update engine retries its retained relaunch intent and replies once without "
    "another save or generic quit prompt",
    "explicit Install and Relaunch skips generic quit consent but waits for the current cleaning transaction before "
    "notifications",
    "a repeated native termination request during update preparation cannot start another confirmation or reply "
    "early",
    "update relaunch waits for a durable cleaning receipt, cancels the next file and still defers its OS reply for "
    "notification clearing",
    "safe update preparation approves its pending native termination exactly once without another terminate call or "
    "installer",
    "returning from the injected update termination boundary cannot duplicate replies or recreate pending "
    "notifications",
    "all update relaunch fixtures avoid real sensors, system reminder authorization, notifications and OS "
    "termination",
};

/// A fault the private space's file calls could have: a rename that makes room by removing a folder in its way.
class MakingRoomFileSystem final : public ZazovoruVoda::PosixVaultFileSystem
{
public:
    void rename(const std::filesystem::path &from, const std::filesystem::path &to) override
    {
        if (std::filesystem::is_directory(to))
            std::filesystem::remove_all(to);
        PosixVaultFileSystem::rename(from, to);
    }
};

/// Private-space file calls that can make no new file, so no private space can be created.
class NoNewFilesFileSystem final : public ZazovoruVoda::PosixVaultFileSystem
{
public:
    ZazovoruVoda::FileDescriptor createExclusively(const std::filesystem::path &) override
    {
        throw std::system_error(EACCES, std::generic_category());
    }
};

} // namespace

// The whole suite over real stacks, a real private space and a real cleaning run: every check passes in its
// order and the run leaves nothing behind.
TEST(AppUpdateRelaunchChecksTest, EveryCheckPassesInOrderAndTheStacksAreRemoved)
{
    TemporaryFolder folder;
    AppUpdateChecks::RelaunchOptions options;
    options.temporaryFolder = folder.path();

    const auto run = printedRelaunch(options);

    std::vector<std::string> printed;
    for (const std::string &line : run.lines)
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            printed.push_back(line);
    std::vector<std::string> expected;
    for (const std::string &title : kTitles)
        expected.push_back("PASS " + title);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(run.counts, (CheckCounts{std::int64_t(kTitles.size()), 0}));
    EXPECT_TRUE(isEmptyFolder(folder.path()));
}

// Each planted fault is one the program could have; the checks that catch it fail, and the others still pass.
// (Two whole runs: the optimized build runs them, beside the other planted-fault runs.)
TEST(AppUpdateRelaunchChecksFaults, PlantedFaultsFailTheChecksThatCatchThem)
{
    struct Case
    {
        const char *name;
        std::function<void(AppUpdateChecks::RelaunchOptions &)> plant;
        std::vector<std::string> caught;
        /// Checks the fault may fail too, depending on how far the quit got when they look.
        std::vector<std::string> mayAlsoFail;
    };
    MakingRoomFileSystem makingRoom;
    const std::vector<Case> cases = {
        {"an update controller that never takes the relaunch consent back",
         [](AppUpdateChecks::RelaunchOptions &options) {
             options.adjustController = [](AppUpdateController::Options &controller) {
                 auto grant = std::move(controller.owner.setPreparingUpdateRelaunch);
                 controller.owner.setPreparingUpdateRelaunch = [grant](bool preparing) {
                     if (preparing)
                         grant(true);
                 };
             };
         },
         {kTitles[0], kTitles[4]},
         {}},
        // The save goes through, so the relaunch goes on without asking and the retry finds nothing to ask about.
        {"file calls that clear a folder out of a replacement's way",
         [&makingRoom](AppUpdateChecks::RelaunchOptions &options) { options.vaultFileSystem = &makingRoom; },
         {kTitles[5], kTitles[7]},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        AppUpdateChecks::RelaunchOptions options;
        options.temporaryFolder = folder.path();
        c.plant(options);

        const auto run = printedRelaunch(options);

        const std::vector<std::string> failed = run.failed();
        for (const std::string &title : c.caught)
            EXPECT_NE(std::find(failed.begin(), failed.end(), title), failed.end()) << title;
        for (const std::string &title : failed)
            EXPECT_TRUE(std::find(c.caught.begin(), c.caught.end(), title) != c.caught.end() ||
                        std::find(c.mayAlsoFail.begin(), c.mayAlsoFail.end(), title) != c.mayAlsoFail.end())
                << title;
        EXPECT_EQ(run.counts, (CheckCounts{std::int64_t(kTitles.size()), std::int64_t(failed.size())}));
        EXPECT_TRUE(isEmptyFolder(folder.path()));
    }
}

// A root below a regular file fails the first stack: one fixture line, no check after it.
TEST(AppUpdateRelaunchChecksTest, AFixtureThatCannotBeBuiltEndsTheSuiteWithOneLine)
{
    TemporaryFolder folder;
    const std::filesystem::path blocker = folder.path() / "file";
    std::ofstream(blocker) << "not a folder";
    AppUpdateChecks::RelaunchOptions options;
    options.temporaryFolder = blocker;

    const auto run = printedRelaunch(options);

    EXPECT_EQ(run.counts, (CheckCounts{1, 1}));
    EXPECT_EQ(run.failed().size(), 1u);
    EXPECT_EQ(run.failed().front().rfind("update relaunch fixture: ", 0), 0u) << run.failed().front();
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [](const std::string &line) { return line.rfind("PASS ", 0) == 0; }),
              0);
}

// A private space that cannot be created is a missing fixture of the "pending-vault" stack: the run ends there with
// the one fixture line, which names that failure by its own case.
TEST(AppUpdateRelaunchChecksTest, AMissingFixtureIsNamedByItsOwnCase)
{
    TemporaryFolder folder;
    NoNewFilesFileSystem noNewFiles;
    AppUpdateChecks::RelaunchOptions options;
    options.temporaryFolder = folder.path();
    options.vaultFileSystem = &noNewFiles;

    const auto run = printedRelaunch(options);

    ASSERT_FALSE(run.failed().empty());
    EXPECT_EQ(run.failed().back(), "update relaunch fixture: The operation could not be completed. "
                                   "(QuorvelDarireri.UpdateCheckError error 1.)");
    EXPECT_TRUE(isEmptyFolder(folder.path()));
}

// The flow suite adds the relaunch suite's counts before its one summary line.
TEST(AppUpdateRelaunchChecksTest, TheFlowSuiteSumsTheRelaunchCountsIntoItsSummary)
{
    TemporaryFolder folder;
    AppUpdateChecks::Options options;
    bool ran = false;
    options.relaunch = [&ran] {
        ran = true;
        return CheckCounts{2, 1};
    };
    const std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    testing::internal::CaptureStdout();
    const CheckCounts counts = AppUpdateChecks::runWith(options);
    const std::string output = testing::internal::GetCapturedStdout();
    if (saved.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", saved.c_str(), 1);

    EXPECT_TRUE(ran);
    EXPECT_EQ(counts, (CheckCounts{66, 1}));
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "App update checks: "), 1);
    EXPECT_NE(output.find("\nApp update checks: 65/66 passed\n"), std::string::npos) << output;
}

// Each stack's update controller keeps its defaults in the stack's own folder: what one stack's controller
// writes, no other stack reads, and nothing reaches the user's defaults.
TEST(AppUpdateRelaunchChecksTest, EachStackKeepsItsUpdateDefaultsInItsOwnFolder)
{
    TemporaryFolder folder;
    QuitCheckStacks stacks(folder.path() / "root");
    QuitCheckApp &first = stacks.build("first");
    QuitCheckApp &second = stacks.build("second");

    // The policy the schedule writes, as a chosen mode would.
    first.updates().schedule().setMode(ZazovoruVoda::UpdateMode::install);

    EXPECT_EQ(first.updateDefaults->url().parent_path().parent_path(), folder.path() / "root" / "first");
    const UserDefaults reread(UserDefaults::locationIn(folder.path() / "root" / "first" / "Updates"));
    const UserDefaults other(UserDefaults::locationIn(folder.path() / "root" / "second" / "Updates"));
    EXPECT_FALSE(reread.dictionary().empty());
    EXPECT_TRUE(other.dictionary().empty());
    EXPECT_NE(second.updates().schedule().mode(), ZazovoruVoda::UpdateMode::install);
    EXPECT_FALSE(first.updates().hasEngine());
    // The controller grants and revokes the launcher's own consent.
    first.owner->state().setPreparingUpdateRelaunch(true);
    first.updates().didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(first.owner->state().preparingUpdateRelaunch());
    stacks.tearDown();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "root"));
}

} // namespace AppUpdateRelaunchChecksTestCases
} // namespace QuorvelDarireri
