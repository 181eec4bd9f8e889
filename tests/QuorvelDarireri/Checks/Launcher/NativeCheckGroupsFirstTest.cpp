/*
 * Runs the first groups of native launcher checks and pins how many checks each records, with no
 * failures allowed. A shared runner gives the groups one run object and one temporary folder,
 * measures each group's share of the counts, then takes everything down and returns the printed
 * text. Later groups rely on the controller left by earlier ones, so the layout and grid tests run
 * their predecessors first and look only at the last entry.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace QuorvelDarireri;

namespace NativeCheckGroupsFirstTestCases {

namespace {

/// Runs `groups` in order over a fresh temporary root, as the frame does (each starts from the state the one
/// before leaves), and reports every group's own counts; `output` gets the printed lines and any thrown error.
std::vector<CheckCounts> runGroups(const std::vector<void (*)(NativeChecksRun &)> &groups, std::string &output)
{
    QTemporaryDir root;
    EXPECT_TRUE(root.isValid());
    CheckCounts total;
    // The run adds to total directly, so total can be read between groups without asking the run
    // for it.
    NativeChecksRun run{total,
                        {QStringLiteral("quorvel"), QStringLiteral("--self-check")},
                        std::filesystem::path(root.path().toStdString()),
                        nullptr,
                        {}};
    std::vector<CheckCounts> each;
    std::ostringstream thrown;
    testing::internal::CaptureStdout();
    for (auto group : groups) {
        // A copy taken before the group turns the running total into a share: after 12 checks, a
        // total of 25 gives the next group 13.
        const CheckCounts before = total;
        try {
            group(run);
        } catch (const std::exception &error) {
            // A throw is noted and the loop goes on, so the result has one entry per group and the
            // callers' fixed indexes stay valid.
            thrown << "THROWN " << error.what() << '\n';
        }
        each.push_back({total.checks - before.checks, total.failures - before.failures});
    }
    for (auto &tearDown : run.pendingTearDowns)
        tearDown();
    // The controller exists only if a group made one, and its panel only if it was opened, so both
    // are tested before hiding.
    if (run.configController && run.configController->views().panel)
        run.configController->views().panel->hide();
    run.configController.reset();
    // Capture ends after the take-downs and the controller's release, so anything they print is
    // included.
    output = testing::internal::GetCapturedStdout() + thrown.str();
    return each;
}

// Picks the lines worth showing in a failure message, including the THROWN lines, which the counts
// do not reflect.
std::string failedLines(const std::string &output)
{
    std::istringstream lines(output);
    std::string line;
    std::string failed;
    while (std::getline(lines, line))
        if (line.rfind("FAIL", 0) == 0 || line.rfind("THROWN", 0) == 0)
            failed += line + '\n';
    return failed;
}

TEST(NativeCheckGroupsFirstTest, searchFieldAndPagingRecordsThirteenPassingChecks)
{
    std::string output;
    const auto counts = runGroups({&NativeCheckGroups::searchFieldAndPaging}, output);
    EXPECT_EQ(counts[0].checks, 13);
    EXPECT_EQ(counts[0].failures, 0) << failedLines(output);
}

TEST(NativeCheckGroupsFirstTest, viewPolicyRecordsTwelvePassingChecks)
{
    std::string output;
    const auto counts = runGroups({&NativeCheckGroups::inputModeAndViewEnablement}, output);
    EXPECT_EQ(counts[0].checks, 12);
    EXPECT_EQ(counts[0].failures, 0) << failedLines(output);
}

TEST(NativeCheckGroupsFirstTest, quitProtectionRecordsTwelvePassingChecks)
{
    std::string output;
    const auto counts = runGroups({&NativeCheckGroups::quitProtection}, output);
    EXPECT_EQ(counts[0].checks, 12);
    EXPECT_EQ(counts[0].failures, 0) << failedLines(output);
}

TEST(NativeCheckGroupsFirstTest, layoutRecordsThirteenPassingChecksOverTheConfigController)
{
    std::string output;
    // quitProtection goes first to leave the controller that layout works on; its own 12 checks
    // are in counts[0].
    const auto counts = runGroups({&NativeCheckGroups::quitProtection, &NativeCheckGroups::layout}, output);
    EXPECT_EQ(counts[1].checks, 13);
    EXPECT_EQ(counts[1].failures, 0) << failedLines(output);
}

TEST(NativeCheckGroupsFirstTest, gridNavigationRecordsTwentySixPassingChecksAfterTheLayout)
{
    std::string output;
    const auto counts = runGroups(
        {&NativeCheckGroups::quitProtection, &NativeCheckGroups::layout, &NativeCheckGroups::gridNavigation}, output);
    EXPECT_EQ(counts[2].checks, 26);
    EXPECT_EQ(counts[2].failures, 0) << failedLines(output);
}

} // namespace

} // namespace NativeCheckGroupsFirstTestCases
