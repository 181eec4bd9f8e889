// The isolated home stack of the home switches with its cleaning module and private space: both live inside the
// fixture's folder, visiting their pages keeps the isolation check passing, and a scan started inside the fixture
// fails it. The fixture's Trash mover moves only into the Trash of the fixture's own home.

#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"

#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Support/CheckRunOutput.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>

namespace QuorvelDarireri {
namespace HomeResizeFixtureTestCases {

using ZazovoruVoda::WorkbenchRoute;

const QString kIsolation =
    QStringLiteral("isolated Home resize fixture keeps sampling, real sources and permission requests disabled");

bool isBelow(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

struct FixtureRun
{
    CheckCounts counts;
    std::map<std::string, std::string> verdicts;
    bool ran = false;
};

FixtureRun runFixture(const std::function<void(WorkbenchAppModel &)> &scenarioBody)
{
    FixtureRun run;
    HomeResizeScenario scenario;
    scenario.withCleaning = true;
    scenario.withVault = true;
    scenario.run = [&](WorkbenchAppModel &model, QWidget *, QWidget *) {
        run.ran = true;
        scenarioBody(model);
        return CheckCounts{};
    };
    testing::internal::CaptureStdout();
    runHomeResizeFixture(run.counts, scenario);
    run.verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    return run;
}

TEST(HomeResizeFixtureTest, CleaningAndVaultLiveInsideTheFixtureAndVisitingTheirPagesKeepsItIsolated)
{
    std::filesystem::path root;
    const FixtureRun run = runFixture([&](WorkbenchAppModel &model) {
        const auto cleaning = checkWorkbenchModule<SpaceCleaningModule>(model);
        const auto vault = checkWorkbenchModule<VaultModule>(model);
        ASSERT_NE(cleaning, nullptr);
        ASSERT_NE(vault, nullptr);
        root = cleaning->model().homeDirectory().parent_path();
        EXPECT_EQ(root.filename().string().rfind("quorvel-home-resize-", 0), 0u) << root;
        EXPECT_TRUE(isBelow(vault->model().sessionModel().vaultDataURL(), root))
            << vault->model().sessionModel().vaultDataURL();
        EXPECT_TRUE(std::filesystem::is_directory(root / "home" / ".local" / "share" / "Trash" / "files"));
        for (const WorkbenchRoute route : {WorkbenchRoute::cleaning, WorkbenchRoute::vault, WorkbenchRoute::overview}) {
            model.navigate(route);
            QCoreApplication::processEvents();
        }
    });
    ASSERT_TRUE(run.ran) << "the isolated home stack never came up";
    EXPECT_EQ(run.counts.checks, 1);
    EXPECT_EQ(run.counts.failures, 0);
    EXPECT_EQ(run.verdicts.at(kIsolation.toStdString()), "PASS");
    EXPECT_FALSE(std::filesystem::exists(root)) << "the fixture's folder goes at the end";
}

TEST(HomeResizeFixtureTest, AScanStartedInsideTheFixtureFailsTheIsolationCheck)
{
    const FixtureRun run = runFixture([](WorkbenchAppModel &model) {
        const auto cleaning = checkWorkbenchModule<SpaceCleaningModule>(model);
        ASSERT_NE(cleaning, nullptr);
        cleaning->model().scan().startScan();
    });
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.counts.failures, 1);
    EXPECT_EQ(run.verdicts.at(kIsolation.toStdString()), "FAIL");
}

TEST(HomeResizeFixtureTest, TheMoverTrashesIntoTheFixturesHomeOnlyAndCountsEveryMove)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directories(home / "Downloads");
    const std::filesystem::path file = home / "Downloads" / "old.deb";
    std::ofstream(file) << "package";

    HomeResizeFixtureMover mover(home);
    EXPECT_EQ(mover.moves(), 0);
    const ZazovoruVoda::SpaceCleaningURL trashed =
        mover.moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(file.string()));
    EXPECT_EQ(mover.moves(), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(isBelow(trashed.path(), home / ".local" / "share" / "Trash" / "files")) << trashed.path();
    EXPECT_TRUE(std::filesystem::exists(home / ".local" / "share" / "Trash" / "info" / "old.deb.trashinfo"));

    // A failed move is still a move the isolation check hears of.
    EXPECT_THROW(mover.moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL((home / "missing").string())),
                 ZazovoruVoda::SpaceCleaningFilesystem::Failure);
    EXPECT_EQ(mover.moves(), 2);

    // No simulator tool is ever run from the fixture.
    try {
        mover.deleteSimulator("ABCD");
        ADD_FAILURE() << "a simulator deletion went through";
    } catch (const ZazovoruVoda::SpaceCleaningFilesystem::Failure &failure) {
        EXPECT_EQ(failure.message(),
                  std::string(ZazovoruVoda::SpaceCleaningFileOperating::kSimulatorsNotHandledMessage));
    }
}

} // namespace HomeResizeFixtureTestCases
} // namespace QuorvelDarireri
