#include "QuorvelDarireri/Checks/Device/DeviceModuleCheckRun.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"

#include <QElapsedTimer>

namespace QuorvelDarireri {

namespace DeviceModuleChecksTrendParts {
namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceHistoryPoint;
using ZazovoruVoda::Uuid;

/// The newest history point's fields, each absent while the history is empty.
struct Newest
{
    std::optional<Date> date;
    std::optional<Uuid> segment;
    std::optional<Uuid> allNetworkSegment;
    std::optional<Uuid> selectedNetworkSegment;

    explicit Newest(const DeviceStatusModel &model)
    {
        if (model.history().empty())
            return;
        const DeviceHistoryPoint &point = model.history().back();
        date = point.date;
        segment = point.segment;
        allNetworkSegment = point.allNetworkSegment;
        selectedNetworkSegment = point.selectedNetworkSegment;
    }
};

/// Runs the event loop, so the model's sampling publishes, until the condition holds or the limit has passed,
/// looking every 0.1 s; the caller judges its own pass condition afterwards either way.
void waitFor(double seconds, const std::function<bool()> &condition)
{
    const std::chrono::milliseconds limit = DeviceModuleChecks::waitLimit(seconds);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < limit.count())
        CheckWait::settle(std::chrono::milliseconds(100));
}

bool emptySelection(const DeviceStatusModel &model)
{
    return model.selectedInterfaceIDs() && model.selectedInterfaceIDs()->empty();
}

} // namespace
} // namespace DeviceModuleChecksTrendParts

using namespace DeviceModuleChecksTrendParts;

void runDeviceTrendChecks(DeviceModuleCheckRun &run)
{
    if (!run.suiteModel)
        return;
    DeviceStatusModel &model = *run.suiteModel;

    // Only the top-entry summary watches: sampling must start and keep its series without any workbench page.
    run.startTime = Date::now();
    model.setWindowVisible(false);
    model.setQuickSummaryVisible(true);
    model.startSampling(1);
    waitFor(8, [&model] { return model.history().size() >= 2 && model.snapshot().performanceSampledAt; });
    run.record(!model.isWindowVisible() && model.history().size() >= 2,
               "Mini alone records real trend samples before any workbench page is opened");
    run.miniNetworkSegment = Newest(model).allNetworkSegment;

    {
        const std::optional<Date> before = Newest(model).date;
        model.setWindowVisible(true);
        model.setWindowVisible(false);
        waitFor(3, [&model, before] { return Newest(model).date != before; });
        const Newest newest(model);
        run.record(run.miniNetworkSegment && newest.allNetworkSegment == run.miniNetworkSegment &&
                       newest.date != before,
                   "closing the workbench preserves the independent Mini sampling segment");
    }

    {
        const Newest baseline(model);
        run.cpuSegment = baseline.segment;
        model.selectInterfaces(std::vector<std::string>{});
        waitFor(3, [&model, &baseline] {
            const Newest newest(model);
            return newest.date != baseline.date && newest.selectedNetworkSegment != baseline.selectedNetworkSegment &&
                   emptySelection(model) && !model.snapshot().network.downloadBytesPerSecond;
        });
        const Newest newest(model);
        run.record(run.miniNetworkSegment && newest.allNetworkSegment == run.miniNetworkSegment &&
                       newest.selectedNetworkSegment != baseline.selectedNetworkSegment &&
                       newest.date != baseline.date && newest.segment == run.cpuSegment && emptySelection(model) &&
                       !model.snapshot().network.downloadBytesPerSecond,
                   "changing the interface filter starts only its own segment and preserves CPU and all-network "
                   "history");
    }

    {
        const std::optional<Date> before = Newest(model).date;
        model.selectInterfaces(std::nullopt);
        waitFor(3, [&model, before] { return Newest(model).date != before && !model.selectedInterfaceIDs(); });
        const Newest newest(model);
        run.record(!model.selectedInterfaceIDs() && newest.allNetworkSegment == run.miniNetworkSegment &&
                       newest.date != before,
                   "restoring automatic interface selection also leaves the Mini network segment continuous");
    }

    if (run.options.beforeCadence)
        run.options.beforeCadence(model);

    {
        // No consumer at all: the history goes on at the background cadence of one point every 10 s.
        const std::optional<Date> before = Newest(model).date;
        model.setQuickSummaryVisible(false);
        waitFor(14, [&model, before] { return Newest(model).date != before; });
        const Newest newest(model);
        run.record(newest.date != before && newest.segment == run.cpuSegment &&
                       newest.allNetworkSegment == run.miniNetworkSegment,
                   "CPU and network history continue at background cadence without a visible consumer");
    }

    {
        const std::optional<Date> before = Newest(model).date;
        model.setQuickSummaryVisible(true);
        waitFor(3, [&model, before] { return Newest(model).date != before; });
        const Newest newest(model);
        run.record(run.miniNetworkSegment && newest.allNetworkSegment == run.miniNetworkSegment &&
                       newest.date != before && newest.segment == run.cpuSegment,
                   "restoring an active consumer changes cadence without splitting the live series");
    }

    {
        // The Mini's sixty seconds of network come from the history the model kept on its own, chosen by the
        // current time: the drawn-for date, the start of sampling, is older than every point.
        WorkbenchMiniDeviceData::Inputs in;
        in.snapshot = model.snapshot();
        in.openedAt = run.startTime;
        in.history = model.history();
        if (run.options.beforeMiniProjection)
            run.options.beforeMiniProjection(in.history);
        in.unit = ZazovoruVoda::WeatherTemperatureUnit::celsius;
        in.now = Date::now();
        const WorkbenchMiniDeviceData mini = WorkbenchMiniDeviceData::make(in);
        run.record(mini.networkPoints.size() >= 2 && DeviceModuleChecks::networkPointsAreRecent(mini.networkPoints),
                   "Mini's sixty-second projection receives independently collected real history");
    }
}

} // namespace QuorvelDarireri
