/*
 * Checks the modal suite three ways: as registered among the built-in suites, with a fault planted
 * in its editor, and through its flattenedSubviews helper on a small widget tree. The planted
 * suite is run again inside the umbrella suite to show that one failing check reaches the exit
 * status of the command-line switch. Verdicts are read from captured standard output, and one
 * capture must be ended before the next begins.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchModalChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <map>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchModalChecksTestCases {

namespace {

// Counts only visible top-level widgets, so hidden ones that still exist do not matter.
std::size_t modalTopLevelCount()
{
    std::size_t count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

} // namespace

TEST(WorkbenchModalChecksTest, TheRegisteredSuitePassesItsTenChecksAndLeavesNoWindowShown)
{
    const std::size_t before = modalTopLevelCount();
    // Kept in a local because the iterator found below points into it.
    const CheckSuiteRegistry registry = builtInCheckSuites();
    const auto suite = registry.counted.find("WorkbenchModalChecks.run");
    ASSERT_NE(suite, registry.counted.end());
    testing::internal::CaptureStdout();
    const CheckCounts counts = suite->second({});
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts, (CheckCounts{10, 0})) << output;
    // Compared with the earlier count rather than with zero, so windows left by other tests in the
    // process do not matter.
    EXPECT_EQ(modalTopLevelCount(), before);
}

TEST(WorkbenchModalChecksTest, AnEditorStretchedToTheWindowFailsTheCompactMaterialCheckAndTheSelfCheck)
{
    WorkbenchModalChecks::Options planted;
    planted.plantEditor = [](QWidget &editor) { editor.setMinimumHeight(560); };
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchModalChecks::runWith(planted);
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    EXPECT_EQ(counts, (CheckCounts{10, 1}));
    EXPECT_EQ(verdicts.at("shared modal material follows compact content instead of stretching to the window height"),
              "FAIL");

    // Nested in the umbrella suite alone, the planted suite makes `--self-check` exit 1.
    NativeChecks::Environment environment;
    environment.suites.addCounted("WorkbenchModalChecks.run", [planted](CheckCounts &total, const QStringList &) {
        total += WorkbenchModalChecks::runWith(planted);
    });
    environment.temporaryFolder = QDir::tempPath().toStdString();
    CheckSuiteRegistry registry;
    // environment is copied into the lambda, so its suites and folder must be filled in first.
    registry.addCounted("NativeChecks.run", [environment](CheckCounts &total, const QStringList &arguments) {
        NativeChecks::run(total, arguments, environment);
    });
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const CheckDispatch::Row *row = CheckDispatch::rowFor({QStringLiteral("--self-check")});
    ASSERT_NE(row, nullptr);
    testing::internal::CaptureStdout();
    const std::optional<int> status = dispatch.run(*row, {QStringLiteral("--self-check")});
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << output;
}

TEST(WorkbenchModalChecksTest, FlatteningPutsEachViewBeforeItsChildren)
{
    QWidget root;
    auto *first = new QWidget(&root);
    auto *inner = new QWidget(first);
    auto *second = new QWidget(&root);
    // Depth-first: inner comes straight after its parent, first. A level-by-level walk would give
    // root, first, second, inner and fail.
    const std::vector<QWidget *> expected{&root, first, inner, second};
    EXPECT_EQ(WorkbenchModalChecks::flattenedSubviews({&root}), expected);
}

} // namespace WorkbenchModalChecksTestCases
} // namespace QuorvelDarireri
