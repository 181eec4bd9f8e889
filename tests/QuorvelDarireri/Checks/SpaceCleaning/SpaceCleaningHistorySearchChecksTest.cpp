#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningHistorySearchChecks.h"

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

namespace QuorvelDarireri {
namespace {

using Operations = SpaceCleaningHistorySearchChecks::Operations;

const std::string kWidthTitle = "history search normalizes full-width case without changing stored text";

bool holdsFullWidthForm(std::string_view query)
{
    for (const QChar character : QString::fromUtf8(query.data(), qsizetype(query.size())))
        if (character.unicode() >= 0xFF01 && character.unicode() <= 0xFF5E)
            return true;
    return false;
}

// The fault the width check is there to catch: terms folded by case but not by width. A full-width term then
// stays full-width ("ｌｉｂｒａｒｙ") and meets no folded text of the index, which is all ASCII here; every other query
// takes the real projection, so only the width check can notice.
Operations foldingWithoutWidth()
{
    Operations operations = Operations::real();
    const auto real = operations.project;
    operations.project =
        [real](const CleaningHistorySearchIndex &index, std::string_view query,
               const CleaningHistorySearchCancelled &cancelled) -> std::optional<CleaningHistorySearchProjection> {
        if (holdsFullWidthForm(query))
            return cancelled && cancelled()
                       ? std::nullopt
                       : std::optional<CleaningHistorySearchProjection>(CleaningHistorySearchProjection{});
        return real(index, query, cancelled);
    };
    return operations;
}

struct FilterRun
{
    CheckCounts counts;
    std::string output;
};

FilterRun runFilter(const Operations &operations)
{
    testing::internal::CaptureStdout();
    FilterRun run;
    run.counts = SpaceCleaningHistorySearchChecks::runFilterChecks(operations);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

// The dispatch row of `--space-cleaning-model-check` whose filter group runs on `operations`.
int dispatchStatus(const Operations &operations)
{
    CheckSuiteRegistry registry;
    registry.counted["SpaceCleaningModelChecks.run"] = [](const QStringList &) { return CheckCounts{1, 0}; };
    registry.counted["SpaceCleaningHistorySearchChecks.runFilterChecks"] = [operations](const QStringList &) {
        return SpaceCleaningHistorySearchChecks::runFilterChecks(operations);
    };
    registry.counted["SpaceCleaningHistorySearchChecks.run"] = [](const QStringList &) { return CheckCounts{}; };
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const QStringList arguments{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--space-cleaning-model-check")};
    testing::internal::CaptureStdout();
    const int status = *dispatch.run(*CheckDispatch::rowFor(arguments), arguments);
    testing::internal::GetCapturedStdout();
    return status;
}

} // namespace

TEST(SpaceCleaningHistorySearchChecksTest, FilterChecksPassOnTheRealSearch)
{
    const FilterRun run = runFilter(Operations::real());
    EXPECT_EQ(run.counts.failures, 0) << run.output;
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(run.output)[kWidthTitle], "PASS");
    EXPECT_EQ(dispatchStatus(Operations::real()), 0);
}

TEST(SpaceCleaningHistorySearchChecksTest, FoldingWithoutWidthFailsTheWidthCheckAndTheSwitch)
{
    const FilterRun run = runFilter(foldingWithoutWidth());
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    ASSERT_EQ(verdicts.count(kWidthTitle), 1U) << run.output;
    EXPECT_EQ(verdicts.at(kWidthTitle), "FAIL");
    // The planted fault touches full-width terms only, so it is this check that catches it.
    EXPECT_EQ(run.counts.failures, 1) << run.output;
    EXPECT_EQ(dispatchStatus(foldingWithoutWidth()), 1);
}

} // namespace QuorvelDarireri
