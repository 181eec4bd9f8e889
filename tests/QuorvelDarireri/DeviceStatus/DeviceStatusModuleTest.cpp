// The device module as the workbench shell drives it, on this machine's /proc and /sys with its real actors.
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"

#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "tests/QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>

using namespace QuorvelDarireri;

namespace DeviceStatusModuleTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

// One module goes through its whole life here, and the order matters: each stage starts from the
// visibility and the sampling state that the previous one left.
TEST(DeviceStatusModuleTest, SamplesThisMachineFollowsTheShellAndFlushesAtQuit)
{
    // Declared first and so destroyed last: the folder outlives the module that writes into it.
    // The same holds for the machine services, which are declared before the module that uses
    // them.
    QTemporaryDir folder;
    const std::filesystem::path directory = std::filesystem::path(folder.path().toStdString()) / "Workbench" / "Device";
    MachineDeviceServices machine;
    DeviceStatusModule module(directory, machine.platform());
    DeviceStatusModel &model = module.model();

    // A page with device cards but no processes (home, cleaning, network): full samples leave every process unread.
    const WorkbenchModuleVisibility cards{true, false, false};
    module.updateVisibility(cards);
    module.startSampling(1);
    // Real readings arrive in their own time, so the test runs the event loop until they are there
    // instead of advancing a fake clock.
    ASSERT_TRUE(processUntil(
        [&] { return model.snapshot().cpuPercent.has_value() && model.snapshot().performanceSampledAt.has_value(); }));
    EXPECT_TRUE(model.snapshot().memory);
    EXPECT_GT(model.snapshot().logicalCPUCount, 0);
    EXPECT_TRUE(model.snapshot().performanceSampledAt);
    EXPECT_TRUE(model.snapshot().disk);
    // At least this test is running, so a total of 0 can only mean that the processes were not
    // read, not that none were found.
    EXPECT_EQ(model.snapshot().processTotalCount, 0);
    EXPECT_TRUE(model.snapshot().processes.empty());
    EXPECT_TRUE(model.snapshot().thermalSampledAt);
    // The device page reads them at once.
    WorkbenchModuleVisibility devicePage = cards;
    devicePage.processesShown = true;
    module.updateVisibility(devicePage);
    // No new call to startSampling is needed: the change of visibility alone has to bring the
    // processes in.
    ASSERT_TRUE(processUntil([&] { return model.snapshot().processTotalCount > 0; }));
    EXPECT_FALSE(model.snapshot().processes.empty());
    EXPECT_EQ(model.liveSampleInterval(), 1);

    // With all three flags off the interval falls back from the requested 1 second to 10, so
    // sampling goes on at a slower pace instead of stopping.
    module.updateVisibility({false, false, false});
    EXPECT_FALSE(model.isWindowVisible());
    EXPECT_EQ(model.liveSampleInterval(), 10);
    // The second flag is enough to restore the 1 second interval, even with no device page shown.
    module.updateVisibility({false, true, false});
    EXPECT_EQ(model.liveSampleInterval(), 1);

    // Two levels again: the outer optional says that the answer came, the inner one holds an error
    // or nothing.
    std::optional<std::optional<QString>> answer;
    module.prepareForQuit([&answer](std::optional<QString> error) { answer = error; });
    ASSERT_TRUE(processUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(directory / "device-traffic.json"));
    // Getting ready to quit also stops sampling, so no new readings come in after the flush.
    EXPECT_FALSE(model.isSampling());

    // A cancelled quit must restart the sampling that the preparation stopped, without the shell
    // calling startSampling again.
    module.resumeAfterCancelledQuit();
    EXPECT_TRUE(model.isSampling());
    module.shutdown();
    EXPECT_FALSE(model.isSampling());

    // The module's process actions refuse this very process.
    ZazovoruVoda::DeviceProcess self;
    // The process id is the only field filled in, so the refusal has to rest on it. It is checked
    // even for the force mode.
    self.pid = static_cast<std::int32_t>(::getpid());
    const auto refused = module.processActions().perform(
        ZazovoruVoda::DeviceProcessActionRequest("self", {self}, ZazovoruVoda::DeviceProcessActionMode::force, false));
    EXPECT_TRUE(refused.isError);
}

// Of the pages that show device data only the device page shows processes, and only while the window is shown.
TEST(DeviceStatusModuleTest, OnlyTheDevicePageAsksForTheProcesses)
{
    using ZazovoruVoda::WorkbenchRoute;
    // One row gives a route and the window's state, then the two visibility flags expected from
    // them.
    struct Case
    {
        const char *name;
        WorkbenchRoute route;
        bool windowVisible;
        bool shown;
        bool processesShown;
    };
    const Case cases[] = {
        {"the device page", WorkbenchRoute::device, true, true, true},
        {"home", WorkbenchRoute::overview, true, true, false},
        {"the network page", WorkbenchRoute::network, true, true, false},
        {"the cleaning page", WorkbenchRoute::cleaning, true, true, false},
        {"the calendar", WorkbenchRoute::calendar, true, false, false},
        {"the device page in a hidden window", WorkbenchRoute::device, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own shell and workbench, so a route or a window state cannot carry
        // over into the next case.
        QuorvelDarireriTests::WorkbenchAppModelFixture shell;
        std::unique_ptr<WorkbenchAppModel> workbench = shell.makeModel(false);
        workbench->navigate(c.route);
        workbench->setWindowVisible(c.windowVisible);
        // The visibility is worked out from the workbench model through the descriptor alone, with
        // no module instance needed.
        const WorkbenchModuleVisibility visibility = DeviceStatusModule::descriptor().visibility(*workbench);
        EXPECT_EQ(visibility.shown, c.shown);
        EXPECT_EQ(visibility.processesShown, c.processesShown);
    }
}

// Back goes up one level at a time and returns true as long as it had something to do. Leaving the
// network page or selecting it again closes the records in one go.
TEST(DeviceStatusModuleTest, TheNetworkPagesBackAndLeaveWalkTheRecordsPage)
{
    QTemporaryDir folder;
    // An empty platform is enough, because this test only navigates and never starts sampling.
    DeviceStatusModule module(std::filesystem::path(folder.path().toStdString()) / "Device", {});
    DeviceStatusModel &model = module.model();
    EXPECT_FALSE(module.stepBack()) << "nothing open: Escape is not the device module's";

    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    // 86,400 seconds from now, not a calendar day. Navigation only needs some range to open.
    const ZazovoruVoda::DeviceDateInterval day{now, now.addingSeconds(86'400)};
    model.setShowingNetworkHistory(true);
    model.openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain::day, day);
    // The first step closes the detail and leaves the records open, the second closes the records.
    // Both return true, so the shell does not act on the key as well.
    EXPECT_TRUE(module.stepBack());
    EXPECT_TRUE(model.showingNetworkHistory());
    EXPECT_TRUE(model.networkHistoryParents().empty());
    EXPECT_TRUE(module.stepBack());
    EXPECT_FALSE(model.showingNetworkHistory()) << "back from the top closes the records";

    model.setShowingNetworkHistory(true);
    model.openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain::day, day);
    // The module is told about other pages too, so it has to compare the route before it drops the
    // path.
    module.pageLeft(ZazovoruVoda::WorkbenchRoute::device);
    EXPECT_TRUE(model.showingNetworkHistory()) << "another page left: the records stay";
    module.pageLeft(ZazovoruVoda::WorkbenchRoute::network);
    EXPECT_FALSE(model.showingNetworkHistory());
    EXPECT_TRUE(model.networkHistoryParents().empty());

    model.setShowingNetworkHistory(true);
    module.resetToRoot(ZazovoruVoda::WorkbenchRoute::network);
    EXPECT_FALSE(model.showingNetworkHistory()) << "re-selecting the network page shows its cards";
}

} // namespace

} // namespace DeviceStatusModuleTestCases
