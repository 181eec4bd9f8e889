// The live network figures of the device model as the interface choice changes, read through the real live sampler
// over scripted counters.
#include "QuorvelDarireri/DeviceStatus/ReadingDeviceLiveSampler.h"

#include "DeviceStatusModelFixture.h"

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceStatusLiveSelectionTestCases {

namespace {

/// One wired adapter whose counters grow by 1000 bytes at each reading.
class WiredCounters final : public ZazovoruVoda::DeviceLiveReading
{
public:
    std::optional<ZazovoruVoda::DeviceCPUTickCounters> cpuTicks() const override
    {
        ticks.user += 30;
        ticks.idle += 70;
        return ticks;
    }
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory() const override
    {
        ZazovoruVoda::DeviceMemorySnapshot memory;
        memory.total = 8;
        memory.used = 2;
        return memory;
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>> interfaceCounters() const override
    {
        bytes += 1000;
        return std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>{{"eth0", {{bytes, bytes}, true}}};
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>> interfaceMetadata() const override
    {
        return std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>{
            {"eth0", {"有线", true, ZazovoruVoda::DeviceTrafficScope::ethernet}}};
    }

    mutable ZazovoruVoda::DeviceCPUTickCounters ticks;
    mutable std::uint64_t bytes = 0;
};

class DeviceStatusLiveSelectionTest : public DeviceStatusModelFixture
{
protected:
    WiredCounters counters;
    ReadingDeviceLiveSampler live{counters, clock};

    void SetUp() override
    {
        auto withLive = services();
        withLive.liveSampler = &live;
        model = std::make_unique<DeviceStatusModel>(directory(), withLive);
        model->setWindowVisible(true);
        model->startSampling(2);
    }
};

// Every change of the choice starts the live line over with one baseline reading, after which the rates come back:
// returning to the automatic choice after a single adapter, too (it once stayed at the baseline for good).
TEST_F(DeviceStatusLiveSelectionTest, EachChoiceOfInterfacesMeasuresAgainAfterItsBaseline)
{
    const std::optional<std::vector<std::string>> automatic;
    const std::optional<std::vector<std::string>> wired = std::vector<std::string>{"eth0"};
    for (const auto &choice : {automatic, wired, automatic, wired, automatic}) {
        SCOPED_TRACE(choice ? "eth0" : "automatic");
        model->selectInterfaces(choice);
        advance(6);
        EXPECT_EQ(model->snapshot().network.liveReadingStatus, std::nullopt);
        EXPECT_TRUE(model->snapshot().network.downloadBytesPerSecond.has_value());
    }
}

} // namespace

} // namespace DeviceStatusLiveSelectionTestCases
