#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <string>

using namespace QuorvelDarireri;

namespace CheckRecorderTestCases {

namespace {

struct RecordCase
{
    const char *name;
    bool passed;
    QString title;
    std::string line;
    std::int64_t checks;
    std::int64_t failures;
};

} // namespace

TEST(CheckRecorder, PrintsOneExactLineAndCountsByTheSuitesVerdict)
{
    const RecordCase cases[] = {
        {"passed", true, QStringLiteral("search field keeps focus"), "PASS search field keeps focus\n", 1, 0},
        {"failed", false, QStringLiteral("search field keeps focus"), "FAIL search field keeps focus\n", 1, 1},
        {"empty title keeps the blank", true, QString(), "PASS \n", 1, 0},
        {"empty failed title", false, QString(), "FAIL \n", 1, 1},
        {"title printed unchanged", false, QStringLiteral("  空格 \t tab  "), "FAIL   空格 \t tab  \n", 1, 1},
        {"word PASS in a failed title", false, QStringLiteral("PASS"), "FAIL PASS\n", 1, 1},
    };
    for (const RecordCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::int64_t checks = 0;
        std::int64_t failures = 0;
        testing::internal::CaptureStdout();
        recordCheckResult(row.passed, row.title, checks, failures);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.line);
        EXPECT_EQ(checks, row.checks);
        EXPECT_EQ(failures, row.failures);
    }
}

TEST(CheckRecorder, CountersAccumulateAcrossASuiteFromWhereverTheyStand)
{
    std::int64_t checks = 40;
    std::int64_t failures = 2;
    testing::internal::CaptureStdout();
    recordCheckResult(true, QStringLiteral("a"), checks, failures);
    recordCheckResult(false, QStringLiteral("b"), checks, failures);
    recordCheckResult(false, QStringLiteral("c"), checks, failures);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PASS a\nFAIL b\nFAIL c\n");
    EXPECT_EQ(checks, 43);
    EXPECT_EQ(failures, 4);
}

TEST(CheckRecorder, DetailLinesStartWithTheWordAndABlank)
{
    testing::internal::CaptureStdout();
    printCheckDetail(QStringLiteral("native UI fixture ready=true"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DETAIL native UI fixture ready=true\n");
}

TEST(CheckRecorder, DispatchSummaryComesFromTheCountersTheSuiteRecordedInto)
{
    CheckSuiteRegistry registry;
    registry.addCounted("WorkbenchControlSurfaceChecks.run", [](CheckCounts &counts, const QStringList &) {
        counts.record(true, QStringLiteral("one"));
        counts.record(false, QStringLiteral("two"));
        counts.record(true, QStringLiteral("three"));
    });
    std::string output;
    CheckHostEnvironment environment;
    environment.activationPolicy = [] { return ActivationPolicy::accessory; };
    environment.setActivationPolicy = [](ActivationPolicy) {};
    environment.probeBridge = [](bool) { return true; };
    environment.writeOutput = [&output](const std::string &text) { output += text; };
    environment.writeError = [](const std::string &) {};
    CheckDispatch dispatch(std::move(registry), environment);
    const QStringList arguments{QStringLiteral("quorvel"), QStringLiteral("--control-surface-check")};
    const CheckDispatch::Row *row = CheckDispatch::rowFor(arguments);
    ASSERT_NE(row, nullptr);

    testing::internal::CaptureStdout();
    const auto status = dispatch.run(*row, arguments);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PASS one\nFAIL two\nPASS three\n");
    EXPECT_EQ(output, "Control surface checks: 3 checks, 1 failures\n");
    EXPECT_EQ(status, std::optional<int>(1));
}

TEST(CheckRecorder, UnregisteredSuiteStillFailsByItsRowsExitRule)
{
    std::string output;
    CheckHostEnvironment environment;
    environment.activationPolicy = [] { return ActivationPolicy::accessory; };
    environment.setActivationPolicy = [](ActivationPolicy) {};
    environment.probeBridge = [](bool) { return true; };
    environment.writeOutput = [&output](const std::string &text) { output += text; };
    environment.writeError = [](const std::string &) {};
    CheckDispatch dispatch(CheckSuiteRegistry{}, environment);
    const QStringList arguments{QStringLiteral("quorvel"), QStringLiteral("--control-surface-check")};
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(arguments), arguments), std::optional<int>(1));
    EXPECT_EQ(output, "FAIL nested suite WorkbenchControlSurfaceChecks.run not in this build\n"
                      "Control surface checks: 1 checks, 1 failures\n");
}

} // namespace CheckRecorderTestCases
