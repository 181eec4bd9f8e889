// The connection manager suite as its nesting suite will run it, in a temporary folder: every check passes and
// the folder goes; a planted fault (a damaged display document that the display model never sees) fails the named
// check; a run folder below a regular file gives its one fixture line and a clean end.
#include "QuorvelDarireri/Checks/Usage/UsageConnectionManagerChecks.h"

#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace UsageConnectionManagerChecksTestCases {

namespace {

struct SuiteRun
{
    CheckCounts counts;
    std::string output;
};

SuiteRun run(const UsageConnectionManagerChecks::Options &options)
{
    SuiteRun result;
    testing::internal::CaptureStdout();
    result.counts = UsageConnectionManagerChecks::runWith(options);
    result.output = testing::internal::GetCapturedStdout();
    return result;
}

std::vector<std::string> lines(const std::string &output, const std::string &prefix)
{
    std::vector<std::string> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace

TEST(UsageConnectionManagerChecksTest, EveryCheckPassesAndTheRunFolderGoes)
{
    TemporaryFolder folder;
    UsageConnectionManagerChecks::Options options;
    options.temporaryFolder = folder.path();
    const SuiteRun result = run(options);
    EXPECT_EQ(result.counts.failures, 0) << result.output;
    EXPECT_EQ(result.counts.checks, 39);
    EXPECT_TRUE(lines(result.output, "FAIL").empty()) << result.output;
    EXPECT_EQ(lines(result.output, "PASS connection manager: ").size(), 39u);
    EXPECT_NE(result.output.find("Connection manager checks: 39 checks, 0 failures\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the run folder is removed";
}

TEST(UsageConnectionManagerChecksTest, APlantedFaultFailsItsNamedCheck)
{
    TemporaryFolder folder;
    UsageConnectionManagerChecks::Options options;
    options.temporaryFolder = folder.path();
    // The damaged display document disappears before its model loads: the model writes a fresh one instead of
    // protecting the file, which the suite must catch.
    options.beforeDisplayModel = [](const std::filesystem::path &directory) {
        std::filesystem::remove(directory / "display-preferences.json");
    };
    const SuiteRun result = run(options);
    const auto failed = lines(result.output, "FAIL");
    ASSERT_EQ(failed.size(), 1u) << result.output;
    EXPECT_EQ(failed[0], "FAIL connection manager: known corrupt display storage blocks connection writes before "
                         "contacting a service");
    EXPECT_EQ(result.counts.failures, 1);
}

TEST(UsageConnectionManagerChecksTest, APlanCarriedOverAServiceSwitchFailsTheSwitchCheck)
{
    TemporaryFolder folder;
    UsageConnectionManagerChecks::Options options;
    options.temporaryFolder = folder.path();
    // As if switching services kept the plan chosen for Claude: the Codex connection must not take it.
    options.beforeSwitchedConnection = [](UsageConnectionManager &form) {
        UsageConnectionDraft draft = form.draft();
        draft.declaredPlan = ZazovoruVoda::AIAccountPlan::plus;
        form.setDraft(std::move(draft));
    };
    const SuiteRun result = run(options);
    const auto failed = lines(result.output, "FAIL");
    ASSERT_EQ(failed.size(), 1u) << result.output;
    EXPECT_EQ(failed[0], "FAIL connection manager: a different service's optional plan cannot clear the existing "
                         "subscription plan");
}

TEST(UsageConnectionManagerChecksTest, AnUnbuildableFixtureGivesOneLineAndACleanEnd)
{
    TemporaryFolder folder;
    const auto file = folder / "not-a-folder";
    {
        std::ofstream(file) << "x";
    }
    UsageConnectionManagerChecks::Options options;
    options.temporaryFolder = file;
    const SuiteRun result = run(options);
    EXPECT_EQ(result.counts.checks, 1);
    EXPECT_EQ(result.counts.failures, 1);
    const auto failed = lines(result.output, "FAIL connection manager: fixture setup or save failed: ");
    EXPECT_EQ(failed.size(), 1u) << result.output;
    EXPECT_NE(result.output.find("Connection manager checks: 1 checks, 1 failures\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::directory_iterator(folder.path())->path(), file) << "nothing else was left";
}

} // namespace UsageConnectionManagerChecksTestCases
