#include "QuorvelDarireri/Checks/Device/DeviceModuleCheckRun.h"
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"

#include <cstdio>

namespace QuorvelDarireri {

void runDeviceSamplerChecks(DeviceModuleCheckRun &run)
{
    if (!run.suiteModel)
        return;
    DeviceStatusModel &model = *run.suiteModel;
    // The processes are read while a view shows them, as the device page does; its arrival takes a sample at once.
    const auto previous = model.snapshot().performanceSampledAt;
    model.setProcessesVisible(true);
    model.setWindowVisible(true);
    CheckWait::until(
        [&model, previous] {
            return model.snapshot().performanceSampledAt != previous && !model.snapshot().processes.empty();
        },
        DeviceModuleChecks::waitLimit(5));
    // One snapshot for every check below: a sample still in flight may land later, but not in this copy.
    model.stopSampling();
    const ZazovoruVoda::DeviceSnapshot snapshot = model.snapshot();

    run.record(snapshot.sampledAt && snapshot.memory && snapshot.physicalCPUCount > 0,
               "real CPU / memory / identity sampler returns data");
    run.record(!snapshot.processes.empty() && DeviceModuleChecks::processRowsArePopulated(snapshot.processes),
               "real process sampler captures start identities and ownership");
    const auto own = DeviceModuleChecks::ownProcessRow(snapshot.processes);
    run.record(own && DeviceModuleChecks::isProtectedProcess(*own),
               "real own process remains protected from termination");
    const ZazovoruVoda::DeviceProcessPresentation grouped =
        ZazovoruVoda::DeviceProcessExplorer::groups(snapshot.processes, true, ZazovoruVoda::DeviceProcessFilter::all,
                                                    "", ZazovoruVoda::DeviceProcessSort::cpu, false);
    run.record(DeviceModuleChecks::countMatchingRecords(0, grouped.rows) ==
                   static_cast<std::int64_t>(snapshot.processes.size()),
               "real app grouping preserves every readable process without pagination");

    // A machine without readable sensors passes by reporting them absent, never by a made-up figure.
    run.record(!snapshot.cpuTemperature || DeviceModuleChecks::isPlausibleTemperature(*snapshot.cpuTemperature),
               "temperature is valid or explicitly unavailable");
    run.record(snapshot.thermalSampledAt &&
                   snapshot.thermalPresentation(ZazovoruVoda::DeviceTemperatureRule{}).title != "读取中",
               "a completed real thermal read leaves initialization even when a sensor is unavailable");
    run.record(!snapshot.fanRPM || DeviceModuleChecks::readingsAreInRange(*snapshot.fanRPM),
               "fan values preserve unavailable versus zero RPM");

    const std::string evidence = DeviceModuleChecks::sensorEvidenceLine(snapshot);
    std::fwrite(evidence.data(), 1, evidence.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace QuorvelDarireri
