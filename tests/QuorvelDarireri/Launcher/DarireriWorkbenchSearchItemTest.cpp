/*
 * Drives the controller's registration of its workbench search item, first against a recording
 * index and then against the real desktop-entry index writing into a temporary data home. An
 * environment and an index are prepared, the controller is made from that environment, and one
 * call to indexWorkbenchSearchItem answers whether the item was stored. The controller settles its
 * conditions when it is made, so whatever a case changes in the environment has to be changed
 * before that. The later cases compare the answer with the files left on disk, which is how an
 * installed program is told from a build tree.
 */
#include "QuorvelDarireri/Fakes/FakeSearchableIndex.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/Linux/DesktopEntrySearchableIndex.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeSearchableIndex;
using ZazovoruVodaTests::TemporaryFolder;

namespace DarireriWorkbenchSearchItemTestCases {

namespace {

/// A production installation with its own data in a temporary data home; each case spoils one condition.
struct SearchItemFixture
{
    // Holds the files a case writes. The fixture is declared first in each test, so the controller
    // and index built on this folder are destroyed before the folder is.
    TemporaryFolder folder;

    DarireriControllerEnvironment environment() const
    {
        // The bundle keeps its default value here. The row "all conditions hold" registers with
        // exactly this environment, so the default already carries the accepted identifier and no
        // flags.
        DarireriControllerEnvironment result;
        result.screens = &displayScreens();
        useEventLoopServices(result);
        result.arguments = {"/usr/bin/quorvel"};
        result.applicationSupport = folder.path();
        // Ignores the path and reports that there was nothing to carry over, so making the
        // controller does not depend on data from an earlier installation.
        result.migrate = [](const std::filesystem::path &) {
            return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
        };
        return result;
    }
};

} // namespace

TEST(DarireriWorkbenchSearchItem, RegistersOnlyTheProductionInstallationWithItsOwnData)
{
    // A row gets both the environment and the index by reference, because one of the conditions,
    // availability, belongs to the index and the rest to the environment.
    const struct
    {
        const char *name;
        std::function<void(DarireriControllerEnvironment &, FakeSearchableIndex &)> spoil;
        bool registers;
    } cases[] = {
        {"all conditions hold", [](DarireriControllerEnvironment &, FakeSearchableIndex &) {}, true},
        {"another identifier",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             environment.bundle.identifier = "local.quorvel.darireri.dev";
         },
         false},
        {"no identifier",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             environment.bundle.identifier.reset();
         },
         false},
        {"interface review",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             // A JSON boolean. The next row puts the text "true" under the same key and still
             // registers, so the value's type matters as well as the key being there.
             environment.bundle.info["QuorvelUIReview"] = true;
         },
         false},
        {"interface review given as text is not a flag",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             environment.bundle.info["QuorvelUIReview"] = "true";
         },
         true},
        {"device acceptance",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             environment.bundle.info["QuorvelDeviceAcceptance"] = true;
         },
         false},
        {"device acceptance switched off",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             // The key being present is not enough to hold registration back: with the value false
             // the item is stored as if the key were absent.
             environment.bundle.info["QuorvelDeviceAcceptance"] = false;
         },
         true},
        {"QUORVEL_DATA_DIRECTORY set",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             // What counts is that the optional holds a value. This row and the next hold
             // different ones and neither registers; only an unset optional leaves the program
             // with its own data.
             environment.environmentDirectory = "/tmp/quorvel-elsewhere";
         },
         false},
        {"QUORVEL_DATA_DIRECTORY set but empty",
         [](DarireriControllerEnvironment &environment, FakeSearchableIndex &) {
             environment.environmentDirectory = "";
         },
         false},
        {"index not available",
         [](DarireriControllerEnvironment &, FakeSearchableIndex &index) { index.available = false; }, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SearchItemFixture fixture;
        // A new index for each row, since the size and emptiness checks below would otherwise see
        // items from earlier rows.
        FakeSearchableIndex index;
        auto environment = fixture.environment();
        // Has to run before the controller is made; a change to the environment after that would
        // no longer reach the decision.
        testCase.spoil(environment, index);
        const DarireriController controller(environment, std::nullopt);

        EXPECT_EQ(controller.indexWorkbenchSearchItem(index), testCase.registers);
        if (!testCase.registers) {
            // A refusal must leave no trace in the index as well as answer false. The remaining
            // checks read a stored item, so the row ends here.
            EXPECT_TRUE(index.indexed.empty());
            continue;
        }
        EXPECT_TRUE(index.removed.empty()) << "a program that stores its item removes none";
        // Stops the test on a wrong count, because front() on an empty vector is undefined.
        ASSERT_EQ(index.indexed.size(), 1u);
        const SearchableItem &item = index.indexed.front();
        // The same identifier is the stem of the .desktop file name that the cases with the real
        // index look for, so changing it changes that path too.
        EXPECT_EQ(item.uniqueIdentifier, "local.quorvel.darireri.open-workbench");
        EXPECT_EQ(item.title, "Quorvel");
        EXPECT_EQ(item.alternateNames, std::vector<std::string>{"佩尔维克"});
        EXPECT_EQ(item.keywords, std::vector<std::string>{"佩尔维克"});
    }
}

// The environment is spoiled, the controller made, and the spoiling undone. If the controller
// looked at the caller's object at call time, it would now register.
TEST(DarireriWorkbenchSearchItem, ConditionsAreTheOnesTheControllerWasMadeWith)
{
    SearchItemFixture fixture;
    auto environment = fixture.environment();
    environment.environmentDirectory = "/tmp/quorvel-elsewhere";
    const DarireriController controller(environment, std::nullopt);
    // The caller's environment changing afterwards does not change what the controller decided to be.
    environment.environmentDirectory.reset();
    FakeSearchableIndex index;
    EXPECT_FALSE(controller.indexWorkbenchSearchItem(index));
    EXPECT_TRUE(index.indexed.empty());
}

// The controller keeps no memory of having registered: two calls give two equal records, both
// equal to what the static workbenchSearchItem() builds. Calling again is therefore a way to
// refresh the item.
TEST(DarireriWorkbenchSearchItem, EachCallRegistersTheSameItemAgain)
{
    SearchItemFixture fixture;
    const DarireriController controller(fixture.environment(), std::nullopt);
    FakeSearchableIndex index;
    EXPECT_TRUE(controller.indexWorkbenchSearchItem(index));
    EXPECT_TRUE(controller.indexWorkbenchSearchItem(index));
    ASSERT_EQ(index.indexed.size(), 2u);
    EXPECT_EQ(index.indexed[0], index.indexed[1]);
    EXPECT_EQ(index.indexed[0], DarireriController::workbenchSearchItem());
}

TEST(DarireriWorkbenchSearchItem, AnInstalledProgramLeavesTheSearchItemToItsInstalledEntry)
{
    // The real index over a real program tree: an install ships quorvel.desktop, so a second entry in the user's
    // applications folder would list the program twice; a build tree has only the one the program writes.
    const struct
    {
        // In the rows below, no info means that no info file is written at all. The damaged row's
        // text breaks off inside the string, so it is not valid JSON, and the result is the same
        // as with no file.
        const char *name;
        std::optional<std::string> info;
        bool writesEntry;
    } cases[] = {
        {"build tree", std::nullopt, true},
        {"per-user prefix", R"({"QuorvelInstallKind":"prefix"})", false},
        {"system package", R"({"QuorvelInstallKind":"package"})", false},
        {"unknown kind counts as a build tree", R"({"QuorvelInstallKind":"snap"})", true},
        {"damaged info file counts as a build tree", R"({"QuorvelInstallKind":"package)", true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SearchItemFixture fixture;
        // Has to be on disk before the bundle info is made for the executable, since the install
        // kind is found through the executable's path.
        if (testCase.info)
            fixture.folder.write("lib/quorvel/quorvel-info.json", *testCase.info);
        // Only the path is used; the test puts no program there.
        const std::filesystem::path executable = fixture.folder / "lib/quorvel/quorvel";
        auto environment = fixture.environment();
        environment.bundle = BundleInfo::forExecutable(executable);
        // The index gets the same bundle info as the controller's environment, so both judge the
        // same kind of installation.
        auto index = DesktopEntrySearchableIndex::forProcess(fixture.folder / "data", executable, std::nullopt,
                                                             environment.bundle, "desk");
        const DarireriController controller(environment, std::nullopt);

        EXPECT_EQ(controller.indexWorkbenchSearchItem(index), testCase.writesEntry);
        const std::filesystem::path entry =
            fixture.folder / "data/applications/local.quorvel.darireri.open-workbench.desktop";
        EXPECT_EQ(std::filesystem::exists(entry), testCase.writesEntry);
        // Stricter than a missing entry: an installed program must not even create the
        // applications folder.
        if (!testCase.writesEntry) {
            EXPECT_FALSE(std::filesystem::exists(fixture.folder / "data/applications"));
        }
    }
}

TEST(DarireriWorkbenchSearchItem, AnInstalledProgramRemovesTheItemABuildTreeLeftInTheSameHome)
{
    // A build tree was tried first and wrote its item; then the program was installed over the same home. The
    // installed program's menu entry is its own, so the build tree's item would make a second "Quorvel".
    const struct
    {
        const char *name;
        std::optional<std::string> info;
        bool keepsItem;
    } cases[] = {
        {"the build tree again", std::nullopt, true},
        {"per-user prefix", R"({"QuorvelInstallKind":"prefix"})", false},
        {"system package", R"({"QuorvelInstallKind":"package"})", false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SearchItemFixture fixture;
        const std::filesystem::path entry =
            fixture.folder / "data/applications/local.quorvel.darireri.open-workbench.desktop";
        {
            // The first run lives in its own scope. Its controller and index are gone before the
            // second run starts, so the entry file is all that the second run can find of it.
            const std::filesystem::path tree = fixture.folder / "build/quorvel";
            auto environment = fixture.environment();
            environment.bundle = BundleInfo::forExecutable(tree);
            auto index = DesktopEntrySearchableIndex::forProcess(fixture.folder / "data", tree, std::nullopt,
                                                                 environment.bundle, "desk");
            ASSERT_TRUE(DarireriController(environment, std::nullopt).indexWorkbenchSearchItem(index));
            ASSERT_TRUE(std::filesystem::exists(entry));
        }
        // The installed program's own menu entry, which a per-user install puts in the same folder.
        fixture.folder.write("data/applications/quorvel.desktop", "[Desktop Entry]\nName=Quorvel\n");
        if (testCase.info)
            fixture.folder.write("lib/quorvel/quorvel-info.json", *testCase.info);
        // Without an info file the second run uses the very path of the first, build/quorvel, and
        // must keep its item. With one, the program sits in lib/quorvel beside that file.
        const std::filesystem::path executable =
            testCase.info ? fixture.folder / "lib/quorvel/quorvel" : fixture.folder / "build/quorvel";
        auto environment = fixture.environment();
        environment.bundle = BundleInfo::forExecutable(executable);
        auto index = DesktopEntrySearchableIndex::forProcess(fixture.folder / "data", executable, std::nullopt,
                                                             environment.bundle, "desk");
        const DarireriController controller(environment, std::nullopt);

        // False here means more than "not stored": the entry that the first run wrote must be gone
        // from disk afterwards.
        EXPECT_EQ(controller.indexWorkbenchSearchItem(index), testCase.keepsItem);
        EXPECT_EQ(std::filesystem::exists(entry), testCase.keepsItem);
        // Checked in every row, because the removal works in the folder that also holds the
        // installed menu entry and must take only the item's own file.
        EXPECT_TRUE(std::filesystem::exists(fixture.folder / "data/applications/quorvel.desktop"));
    }
}

} // namespace DarireriWorkbenchSearchItemTestCases
