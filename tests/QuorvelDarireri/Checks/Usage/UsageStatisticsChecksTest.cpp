#include "QuorvelDarireri/Checks/Usage/UsageStatisticsChecks.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

namespace QuorvelDarireri {
namespace UsageStatisticsChecksTestCases {

namespace {

struct UsageRun
{
    CheckCounts counts;
    std::string output;
};

UsageRun runUsage(const UsageStatisticsChecks::Options &options)
{
    testing::internal::CaptureStdout();
    UsageRun run;
    run.counts = UsageStatisticsChecks::runWith(
        options, {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--usage-ui-check")});
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

/// A registry with only the presentation suite, standing in with fixed counts.
CheckSuiteRegistry presentationOnly(CheckCounts counts)
{
    CheckSuiteRegistry registry;
    registry.counted["UsagePresentationModelChecks.run"] = [counts](const QStringList &) { return counts; };
    return registry;
}

} // namespace

TEST(UsageStatisticsChecksTest, NestedSuitesCountFirstAndAMissingOneIsSkippedByName)
{
    struct Case
    {
        const char *name;
        bool rootBelowAFile;
        CheckCounts nested;
        CheckCounts expected;
        int fixtureFailures;
    };
    const Case cases[] = {
        {"the nested counts are the run's", false, {31, 0}, {31, 0}, 0},
        {"a nested failure fails the run", false, {31, 2}, {31, 2}, 0},
        {"a root below a regular file adds one fixture failure", true, {31, 0}, {32, 1}, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const std::filesystem::path folder = temporary.path().toStdString();
        UsageStatisticsChecks::Options options;
        options.temporaryFolder = folder;
        if (row.rootBelowAFile) {
            std::ofstream(folder / "plain-file") << "not a folder";
            options.temporaryFolder = folder / "plain-file";
        }
        const CheckCounts nested = row.nested;
        options.suites = [nested] { return presentationOnly(nested); };
        options.scenario = [](UsageStatisticsFixture &, const QStringList &) { return CheckCounts{}; };
        const UsageRun run = runUsage(options);

        EXPECT_EQ(run.counts, row.expected) << run.output;
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(
                      run.output, "SKIP nested suite UsageConnectionManagerChecks.run not in this build"),
                  1);
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL isolated usage fixture: "),
                  row.fixtureFailures);
        EXPECT_NE(run.output.find(CheckDispatch::summaryLine("Usage UI checks: ", row.expected) + "\n"),
                  std::string::npos)
            << run.output;
        // Nothing of the run is left beside what the case planted.
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  row.rootBelowAFile ? 1 : 0);
    }
}

TEST(UsageStatisticsChecksTest, TheBuiltInRunNestsTheRealPresentationSuite)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    UsageStatisticsChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    const UsageRun run = runUsage(options);
    EXPECT_EQ(run.counts.failures, 0) << run.output;
    EXPECT_NE(run.output.find("Usage presentation checks: "), std::string::npos);
    EXPECT_LT(run.output.find("Usage presentation checks: "), run.output.find("Usage UI checks: "));
    EXPECT_EQ(run.counts.checks, QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "));
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

} // namespace UsageStatisticsChecksTestCases
} // namespace QuorvelDarireri
