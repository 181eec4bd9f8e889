// The monitoring form suite's windowless groups on a real device model in a temporary folder: a clean run passes
// every check in its order, and faults planted in the fixture (a provider that already prompted, a rules file
// that cannot be written, a status line that refuses to wrap) fail exactly the checks that meet them.
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormFixture.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace DeviceMonitoringFormChecksTestCases {

namespace {

const char *const kTemperatureTitles[] = {
    "invalid temperature values never become active monitoring rules",
    "temperature editor saves visual thresholds with notifications disabled",
    "changing visual temperature thresholds never requests notification permission",
    "temperature cancel restores the saved rule",
    "restore defaults only updates the temperature draft until saved",
    "rules saved by forms survive model recreation",
    "explicit notification enabling saves rules even when authorization is denied",
    "permission status recovers after a system-settings change",
    "budget form remains horizontally contained at 365 pt",
    "budget form remains horizontally contained at 438 pt",
    "budget form remains horizontally contained at 554 pt",
    "week budget form and cycle help remain contained at 365 pt",
    "month budget form and cycle help remain contained at 365 pt",
    "quarter budget form and cycle help remain contained at 365 pt",
    "year budget form and cycle help remain contained at 365 pt",
    "custom 2020 budget status explanation remains contained at 365 pt",
    "custom 2030 budget status explanation remains contained at 365 pt",
};

/// The budget group, then `plant`, then the temperature group, on one fresh fixture; the printed lines.
std::string runGroups(const std::function<void(DeviceMonitoringFormFixture &)> &plant, CheckCounts &counts)
{
    testing::internal::CaptureStdout();
    {
        DeviceMonitoringFormFixture fixture;
        FormCheckRecorder record{counts};
        DeviceMonitoringFormGroups::runBudgetDraftChecks(fixture, record);
        if (plant)
            plant(fixture);
        DeviceMonitoringFormGroups::runTemperatureRuleChecks(fixture, record);
    }
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(DeviceMonitoringFormChecksTest, TheWindowlessGroupsPassOnARealModelInTheirOrder)
{
    CheckCounts counts;
    testing::internal::CaptureStdout();
    DeviceMonitoringFormChecks::runWindowless(counts, {});
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(counts.failures, 0) << output;
    // The battery check, 26 budget checks and 17 temperature, permission and containment checks.
    EXPECT_EQ(counts.checks, 1 + 26 + 17) << output;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    std::size_t previous = 0;
    for (const char *title : kTemperatureTitles) {
        SCOPED_TRACE(title);
        ASSERT_EQ(verdicts.count(title), 1U) << output;
        EXPECT_EQ(verdicts.at(title), "PASS");
        const std::size_t at = output.find(title);
        EXPECT_GT(at, previous) << "the temperature group runs in its order";
        previous = at;
    }
    EXPECT_EQ(output.find("Budget form measured"), std::string::npos) << "no width failed";
}

TEST(DeviceMonitoringFormChecksTest, PlantedFaultsFailTheChecksThatMeetThem)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceMonitoringFormFixture &)> plant;
        std::vector<const char *> failing;
        bool measuresWidth = false;
    };
    const Case cases[] = {
        {"a provider that already prompted",
         [](DeviceMonitoringFormFixture &fixture) { fixture.notifications.authorizationRequests = 1; },
         {"changing visual temperature thresholds never requests notification permission",
          "explicit notification enabling saves rules even when authorization is denied"}},
        {"a rules file that cannot be replaced",
         [](DeviceMonitoringFormFixture &fixture) {
             // A folder where the rules file belongs: every save fails, and a new model cannot read the rules.
             std::filesystem::remove(fixture.directory / "monitoring-rules.json");
             std::filesystem::create_directories(fixture.directory / "monitoring-rules.json" / "blocked");
         },
         {"temperature editor saves visual thresholds with notifications disabled",
          "temperature cancel restores the saved rule", "rules saved by forms survive model recreation",
          "explicit notification enabling saves rules even when authorization is denied"}},
        {"a status line that refuses to wrap",
         [](DeviceMonitoringFormFixture &fixture) { fixture.drafts.budgetStatus = QString(160, QLatin1Char('W')); },
         {"budget form remains horizontally contained at 365 pt",
          "budget form remains horizontally contained at 438 pt",
          "week budget form and cycle help remain contained at 365 pt",
          "custom 2030 budget status explanation remains contained at 365 pt"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckCounts counts;
        const std::string output = runGroups(c.plant, counts);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
        for (const char *title : c.failing) {
            ASSERT_EQ(verdicts.count(title), 1U) << title << "\n" << output;
            EXPECT_EQ(verdicts.at(title), "FAIL") << title;
        }
        EXPECT_EQ(verdicts.at("form validation rejects numeric suffixes and fractional warning percentages"), "PASS")
            << "the budget group ran before the fault";
        EXPECT_EQ(counts.checks, 26 + 17) << "every check is still recorded";
        EXPECT_EQ(output.find("Budget form measured ") != std::string::npos, c.measuresWidth) << output;
    }
}

TEST(DeviceMonitoringFormChecksTest, TheFormFitsEveryCyclePeriodAtItsNarrowestWidth)
{
    DeviceMonitoringFormFixture fixture;
    for (const auto period : {ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceBudgetPeriod::week,
                              ZazovoruVoda::DeviceBudgetPeriod::month, ZazovoruVoda::DeviceBudgetPeriod::quarter,
                              ZazovoruVoda::DeviceBudgetPeriod::year, ZazovoruVoda::DeviceBudgetPeriod::custom}) {
        for (const bool enabled : {false, true}) {
            ZazovoruVoda::DeviceBudgetDraft draft = fixture.drafts.budget;
            draft.enabled = enabled;
            draft.usesAnchor = true;
            draft.period = period;
            fixture.drafts.setBudget(draft);
            const double width = DeviceMonitoringFormGroups::budgetFormFittingWidth(fixture, 365, 900);
            EXPECT_GT(width, 100) << "the form measures something";
            EXPECT_LE(width, 366) << static_cast<int>(period) << (enabled ? " on" : " off");
        }
    }
}

} // namespace DeviceMonitoringFormChecksTestCases
} // namespace QuorvelDarireri
