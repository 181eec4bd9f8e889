/*
 * Checks how a launcher controller picks its data directory at construction, when it runs or skips
 * the migration of an earlier application's data, and how it sizes and scrolls its canvas. A test
 * builds a fixture, takes an environment from it, adjusts that environment or plants files in a
 * temporary folder, and then constructs the controller. Files and flags have to be in place before
 * construction, because the migration outcome is read straight afterwards. The environment points
 * back into the fixture, so the fixture must outlive the controller.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"

#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace DarireriControllerTestCases {

namespace {

class FakeRunningApplications : public RunningApplicationProbing
{
public:
    // Read at call time through the pointer in the environment, so a test sets it before
    // constructing the controller.
    bool legacyRunning = false;
    bool isRunning(std::string_view identifier) const override
    {
        // Matching the identifier as well as the flag means a probe for a different application
        // still answers false.
        return legacyRunning && identifier == LegacyIdentityMigration::legacyDefaultsDomain;
    }
};

struct ControllerFixture
{
    // Declared before the defaults, whose initializer builds its path from this folder; members
    // initialize in declaration order.
    TemporaryFolder folder;
    FakeRunningApplications running;
    UserDefaults defaults{folder / "Quorvel/Darireri/user-defaults.json"};
    int migrations = 0;

    DarireriControllerEnvironment environment()
    {
        DarireriControllerEnvironment result;
        result.screens = &displayScreens();
        useEventLoopServices(result);
        result.arguments = {"/usr/bin/quorvel"};
        result.applicationSupport = folder.path();
        result.runningApplications = &running;
        result.standardDefaults = &defaults;
        // The lambda captures this fixture and counts calls without touching the disk. Copying the
        // fixture would leave the count going to the original object.
        result.migrate = [this](const std::filesystem::path &) {
            ++migrations;
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        return result;
    }
};

} // namespace

TEST(DarireriController, StartsWithTheDefaultConfigurationAndTouchesNoFile)
{
    ControllerFixture fixture;
    DarireriController controller(fixture.environment(), std::nullopt);
    EXPECT_EQ(controller.dataDirectory(), fixture.folder / "Quorvel/Darireri");
    EXPECT_EQ(controller.store().url(), fixture.folder / "Quorvel/Darireri/configuration.json");
    EXPECT_EQ(controller.configuration(), DarireriConfiguration());
    // Construction with nothing to migrate must leave the disk alone, although the migration
    // function was called once.
    EXPECT_FALSE(std::filesystem::exists(fixture.folder / "Quorvel"));
    EXPECT_FALSE(controller.identityMigrationFailure());
    EXPECT_EQ(fixture.migrations, 1);
    EXPECT_FALSE(controller.isQuitting());
}

// Three conditions meet here: old data exists, the new data directory does not, and the earlier
// application is running. The controller reports the running application and does not call the
// migration, so the count stays 0.
TEST(DarireriController, RunningEarlierApplicationBlocksTheMigrationOfANewInstallation)
{
    ControllerFixture fixture;
    fixture.folder.write("Pelwick/Darireri/configuration.json", "{}");
    fixture.running.legacyRunning = true;
    DarireriController controller(fixture.environment(), std::nullopt);
    EXPECT_EQ(controller.identityMigrationFailure(), std::string(LegacyIdentityMigration::legacyRunningMessage));
    EXPECT_EQ(fixture.migrations, 0);
}

TEST(DarireriController, ExistingDataDirectoryIsNotBlockedByTheRunningEarlierApplication)
{
    ControllerFixture fixture;
    fixture.folder.write("Pelwick/Darireri/configuration.json", "{}");
    // This directory is the sole difference from the blocked case above; with it present, the
    // migration function is called even while the earlier application runs.
    std::filesystem::create_directories(fixture.folder / "Quorvel/Darireri");
    fixture.running.legacyRunning = true;
    DarireriController controller(fixture.environment(), std::nullopt);
    EXPECT_FALSE(controller.identityMigrationFailure());
    EXPECT_EQ(fixture.migrations, 1);
}

TEST(DarireriController, ExplicitDirectoryNeverMigrates)
{
    ControllerFixture fixture;
    DarireriController controller(fixture.environment(), fixture.folder / "own");
    EXPECT_EQ(controller.dataDirectory(), fixture.folder / "own");
    // The same empty folder gives a count of 1 when no directory is passed, so 0 here comes from
    // the explicit path.
    EXPECT_EQ(fixture.migrations, 0);
}

TEST(DarireriController, MigrationFailureIsKeptNotThrown)
{
    ControllerFixture fixture;
    auto environment = fixture.environment();
    environment.migrate = [](const std::filesystem::path &) -> LegacyIdentityMigration::Outcome {
        throw LegacyIdentityMigration::Failure::changedSource();
    };
    DarireriController controller(environment, std::nullopt);
    // A fatal check, since the next line dereferences the optional.
    ASSERT_TRUE(controller.identityMigrationFailure());
    EXPECT_EQ(*controller.identityMigrationFailure(), LegacyIdentityMigration::Failure::changedSource().message());
}

TEST(DarireriController, AnAccountWithoutItsDataFolderStartsWithoutAMigrationFailure)
{
    // A new account whose data folder nothing has made yet: the real migration would refuse the missing folder as an
    // unsafe location, and the program would end at its first start. A file or a link there is still refused.
    struct Row
    {
        // Names the row in failure output through the scoped trace.
        const char *name;
        std::function<void(const std::filesystem::path &)> plant;
        bool refused;
    };
    const std::vector<Row> rows{
        {"missing", [](const std::filesystem::path &) {}, false},
        {"a file", [](const std::filesystem::path &base) { std::ofstream(base) << "x"; }, true},
        {"a dangling link",
         [](const std::filesystem::path &base) { std::filesystem::create_symlink(base.string() + "-gone", base); },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture fixture;
        auto environment = fixture.environment();
        // Empties the counting stub so that it cannot supply the outcome.
        environment.migrate = nullptr;
        // A child path that the fixture has not created; each row's plant function decides what,
        // if anything, sits there.
        environment.applicationSupport = fixture.folder / "share";
        row.plant(environment.applicationSupport);
        DarireriController controller(environment, std::nullopt);
        EXPECT_EQ(controller.identityMigrationFailure().has_value(), row.refused);
        EXPECT_FALSE(std::filesystem::exists(fixture.folder / "share/Quorvel"));
    }
}

TEST(DarireriController, MarkedMigrationCarriesTheUpdatePreferencesOnce)
{
    ControllerFixture fixture;
    // Plants the marker in the new data directory before construction, while the old preferences
    // remain in the earlier application's folder.
    fixture.folder.write("Quorvel/Darireri/" + std::string(LegacyIdentityMigration::markerName),
                         std::string(LegacyIdentityMigration::markerBytes));
    UserDefaultsDocument::save(
        {{std::string(LegacyIdentityMigration::automaticUpdateChecksKey), PropertyListValue::boolean(false)}},
        fixture.folder / "Pelwick/Darireri/user-defaults.json");
    {
        // The inner scope destroys the controller before the defaults are examined, so the checks
        // see what remains after its lifetime.
        DarireriController controller(fixture.environment(), std::nullopt);
        EXPECT_FALSE(controller.identityMigrationFailure());
    }
    EXPECT_EQ(fixture.defaults.value(std::string(LegacyIdentityMigration::automaticUpdateChecksKey)),
              PropertyListValue::boolean(false));
    EXPECT_EQ(fixture.defaults.value(std::string(LegacyIdentityMigration::preferencesMigratedKey)),
              PropertyListValue::boolean(true));
    // Reads the file afresh and compares it with the in-memory dictionary, which shows that the
    // carried values reached the disk too.
    const auto stored = UserDefaultsDocument::load(fixture.defaults.url());
    EXPECT_EQ(stored, fixture.defaults.dictionary());
}

TEST(DarireriController, CanvasAndFirstVisibleResult)
{
    ControllerFixture fixture;
    DarireriController controller(fixture.environment(), fixture.folder / "own");
    const QSizeF screen(2560, 1400);
    EXPECT_EQ(controller.canvasSize(screen), QSizeF(1080, 560));
    EXPECT_EQ(controller.tileScale(screen), 1.0);
    controller.state().setExpanded(true);
    EXPECT_EQ(controller.canvasSize(screen), screen);
    // The width ratio 2560 / 1080 is about 2.37 and the height ratio 1400 / 560 is 2.5; the
    // expected scale is the smaller, so the scaled canvas fits the screen both ways.
    EXPECT_DOUBLE_EQ(controller.tileScale(screen), 2560.0 / 1080.0);

    struct Case
    {
        double y;
        int results;
        int expected;
    };
    // The expected values fit rows of 7 results, 138 units high, with a partly scrolled row
    // counted as passed: 138 gives 7, but 138.5 rounds up to two rows and gives 14. Negative
    // offsets clamp to 0. At 1000 the rounding gives 8 rows, or 56, which is capped at the 20
    // results.
    const Case cases[] = {{0, 100, 0},    {1, 100, 7},   {138, 100, 7}, {138.5, 100, 14},
                          {276, 100, 14}, {-50, 100, 0}, {1000, 20, 20}};
    for (const Case &testCase : cases)
        EXPECT_EQ(DarireriController::firstVisibleResultIndex(testCase.y, testCase.results), testCase.expected)
            << testCase.y;
}

} // namespace DarireriControllerTestCases
