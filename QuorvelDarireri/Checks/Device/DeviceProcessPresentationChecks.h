#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The process presentation model of the device page against synthetic readings: sort on the first reading, rows
/// and counts published together, order kept across samples, only the newest of rapid searches published, grouping,
/// a pending re-sort that survives a superseding reading, an empty reading and the view's observation key; then the
/// cached projection of 1,324 processes against a reference grouping, and both timed. Opens no window, writes no
/// file. Every wait for the model is bounded: a projection that never finishes fails its check.
class DeviceProcessPresentationChecks
{
public:
    struct LegacyGroup
    {
        std::string id;
        std::string name;
        std::vector<ZazovoruVoda::DeviceProcess> processes;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The 1,324-process comparison and the timed diagnostic line.
    static void runLegacyComparison(CheckCounts &counts);

    static ZazovoruVoda::DeviceProcess
    syntheticProcess(std::int32_t pid, const std::string &name, double cpuPercent,
                     std::optional<ZazovoruVoda::DeviceProcessApplication> application,
                     std::optional<double> sampledAt);
    /// The grouping, filtering, search and order the explorer had before projections were cached.
    static std::vector<LegacyGroup> legacyGroups(const std::vector<ZazovoruVoda::DeviceProcess> &processes,
                                                 ZazovoruVoda::DeviceProcessFilter filter, const std::string &query);
    static std::optional<double> legacyCPUPercent(const std::vector<ZazovoruVoda::DeviceProcess> &processes);
};

} // namespace QuorvelDarireri
