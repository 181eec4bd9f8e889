/*
 * Runs the registered settings check suite and tests the helper that waits for an application
 * scan. The suite is looked up by name in the registry and called in this process, with the
 * temporary directory listed before and after so that a folder left behind shows. The scan cases
 * build a controller with a stub for its migration step, then wait once with no scan running and
 * once with a scan under way.
 */
#include "QuorvelDarireri/Checks/WorkbenchDarireriSettingsChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <QDir>

namespace QuorvelDarireri {
namespace WorkbenchDarireriSettingsChecksTestCases {

std::vector<std::string> settingsCheckDirectories()
{
    std::vector<std::string> names;
    for (const QString &name : QDir(QDir::tempPath()).entryList({QStringLiteral("quorvel-launcher-settings-checks-*")}))
        names.push_back(name.toStdString());
    return names;
}

TEST(WorkbenchDarireriSettingsChecksTest, TheRegisteredSuiteRunsEveryCheckWithoutAFailureAndLeavesNoFolder)
{
    const std::vector<std::string> before = settingsCheckDirectories();
    const CheckSuiteRegistry registry = CheckSuiteRegistry::builtIn();
    const auto suite = registry.counted.find("WorkbenchDarireriSettingsChecks.run");
    // Stops the case here when the name is not registered, because the end iterator must not be
    // dereferenced below.
    ASSERT_NE(suite, registry.counted.end());
    const CheckCounts counts = suite->second({});
    // 14 of the settings model, the list view and the hot keys, and 17 of the binding manager's dialogs.
    constexpr std::int64_t kSettingsChecks = 31;
    EXPECT_EQ(counts.failures, 0);
    EXPECT_EQ(counts.checks, kSettingsChecks);
    EXPECT_EQ(settingsCheckDirectories(), before);
}

TEST(WorkbenchDarireriSettingsChecksTest, WaitingForAScanReturnsAtOnceWhenNoneRuns)
{
    DarireriControllerEnvironment environment;
    // The stub reports that there is no old data, so the case does not depend on what the machine
    // holds.
    environment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    DarireriController controller(environment, std::filesystem::path(QDir::tempPath().toStdString()) / "unused");
    ASSERT_FALSE(controller.scanning);
    // One millisecond is enough because the helper has nothing to wait for; true means "no scan is
    // running", not "a scan has finished".
    EXPECT_TRUE(WorkbenchDarireriSettingsChecks::waitForApplicationScan(controller, std::chrono::milliseconds(1)));
}

TEST(WorkbenchDarireriSettingsChecksTest, WaitingForAScanEndsWithTheScanThatRuns)
{
    DarireriControllerEnvironment environment;
    environment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    DarireriController controller(environment, std::filesystem::path(QDir::tempPath().toStdString()) / "unused");
    controller.scanApplications(true);
    ASSERT_TRUE(controller.scanning) << "the scan runs on a worker, so it is still running here";
    EXPECT_TRUE(WorkbenchDarireriSettingsChecks::waitForApplicationScan(controller, std::chrono::seconds(30)));
    EXPECT_FALSE(controller.scanning);
}

} // namespace WorkbenchDarireriSettingsChecksTestCases
} // namespace QuorvelDarireri
