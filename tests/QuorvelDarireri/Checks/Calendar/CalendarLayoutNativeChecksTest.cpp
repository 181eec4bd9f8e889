// The calendar layout suite's list of scenarios and module models it cannot run in this build: it may only shrink
// as the missing parts land, never grow unnoticed.

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"

#include <gtest/gtest.h>

namespace CalendarLayoutNativeChecksTestCases {

TEST(CalendarLayoutNativeChecks, PendingScenariosOnlyShrink)
{
    const std::vector<std::string> known = {};
    for (const std::string &name : QuorvelDarireri::CalendarLayoutNativeChecks::pendingScenarios())
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name;
    const std::vector<std::string> models = {"AIUsageModel"};
    for (const std::string &name : QuorvelDarireri::CalendarLayoutNativeChecks::pendingModuleModels())
        EXPECT_NE(std::find(models.begin(), models.end(), name), models.end()) << name;
}

} // namespace CalendarLayoutNativeChecksTestCases
