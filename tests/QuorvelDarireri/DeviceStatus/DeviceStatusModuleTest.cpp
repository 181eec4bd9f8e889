// The device module as the workbench shell drives it, on this machine's /proc and /sys with its real actors.
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"

#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>

using namespace QuorvelDarireri;

namespace DeviceStatusModuleTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

TEST(DeviceStatusModuleTest, SamplesThisMachineFollowsTheShellAndFlushesAtQuit)
{
    QTemporaryDir folder;
    const std::filesystem::path directory = std::filesystem::path(folder.path().toStdString()) / "Workbench" / "Device";
    MachineDeviceServices machine;
    DeviceStatusModule module(directory, machine.platform());
    DeviceStatusModel &model = module.model();

    module.updateVisibility({true, false, false});
    module.startSampling(1);
    ASSERT_TRUE(processUntil(
        [&] { return model.snapshot().cpuPercent.has_value() && model.snapshot().performanceSampledAt.has_value(); }));
    EXPECT_TRUE(model.snapshot().memory);
    EXPECT_GT(model.snapshot().logicalCPUCount, 0);
    EXPECT_TRUE(model.snapshot().performanceSampledAt);
    EXPECT_GT(model.snapshot().processTotalCount, 0);
    EXPECT_TRUE(model.snapshot().thermalSampledAt);
    EXPECT_EQ(model.liveSampleInterval(), 1);

    module.updateVisibility({false, false, false});
    EXPECT_FALSE(model.isWindowVisible());
    EXPECT_EQ(model.liveSampleInterval(), 10);
    module.updateVisibility({false, true, false});
    EXPECT_EQ(model.liveSampleInterval(), 1);

    std::optional<std::optional<QString>> answer;
    module.prepareForQuit([&answer](std::optional<QString> error) { answer = error; });
    ASSERT_TRUE(processUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(directory / "device-traffic.json"));
    EXPECT_FALSE(model.isSampling());

    module.resumeAfterCancelledQuit();
    EXPECT_TRUE(model.isSampling());
    module.shutdown();
    EXPECT_FALSE(model.isSampling());

    // The module's process actions refuse this very process.
    ZazovoruVoda::DeviceProcess self;
    self.pid = static_cast<std::int32_t>(::getpid());
    const auto refused = module.processActions().perform(
        ZazovoruVoda::DeviceProcessActionRequest("self", {self}, ZazovoruVoda::DeviceProcessActionMode::force, false));
    EXPECT_TRUE(refused.isError);
}

TEST(DeviceStatusModuleTest, TheNetworkPagesBackAndLeaveWalkTheRecordsPage)
{
    QTemporaryDir folder;
    DeviceStatusModule module(std::filesystem::path(folder.path().toStdString()) / "Device", {});
    DeviceStatusModel &model = module.model();
    EXPECT_FALSE(module.stepBack()) << "nothing open: Escape is not the device module's";

    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    const ZazovoruVoda::DeviceDateInterval day{now, now.addingSeconds(86'400)};
    model.setShowingNetworkHistory(true);
    model.openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain::day, day);
    EXPECT_TRUE(module.stepBack());
    EXPECT_TRUE(model.showingNetworkHistory());
    EXPECT_TRUE(model.networkHistoryParents().empty());
    EXPECT_TRUE(module.stepBack());
    EXPECT_FALSE(model.showingNetworkHistory()) << "back from the top closes the records";

    model.setShowingNetworkHistory(true);
    model.openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain::day, day);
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
