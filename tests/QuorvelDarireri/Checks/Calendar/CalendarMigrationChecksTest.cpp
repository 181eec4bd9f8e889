// The calendar migration suite's steps over the real model: a sound fixture passes all 54 of its own checks; a
// fixture folder that cannot be written ends the steps after the badge matrix with one failed fixture check.

#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace CalendarMigrationChecksTestCases {

using QuorvelDarireri::CalendarMigrationChecks;
using QuorvelDarireri::CheckCounts;

TEST(CalendarMigrationChecks, TheStepsPassOverASoundFixtureAndStopAtAnUnwritableOne)
{
    struct Case
    {
        const char *name;
        bool blocked;
        CheckCounts expected;
        bool continues;
        const char *lastLine;
    };
    const Case cases[] = {
        {"sound fixture", false, {54, 0}, true, "PASS month navigation selects a valid first day in the new month"},
        // The folder lies below a regular file, so the reminder document cannot be written even as root.
        {"folder below a regular file", true, {31, 1}, false, "FAIL calendar migration fixture: "},
    };
    for (const Case &testCase : cases) {
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "migration";
        if (testCase.blocked) {
            std::ofstream(std::filesystem::path(temporary.path().toStdString()) / "file") << "x";
            folder = std::filesystem::path(temporary.path().toStdString()) / "file" / "migration";
        }
        CheckCounts counts;
        testing::internal::CaptureStdout();
        const bool continues = CalendarMigrationChecks::runPageSteps(counts, folder);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, testCase.expected) << testCase.name << "\n" << output;
        EXPECT_EQ(continues, testCase.continues) << testCase.name;
        const std::size_t lastStart = output.rfind('\n', output.size() - 2);
        const std::string last = output.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
        EXPECT_EQ(last.rfind(testCase.lastLine, 0), 0u) << testCase.name << ": " << last;
    }
}

} // namespace CalendarMigrationChecksTestCases
