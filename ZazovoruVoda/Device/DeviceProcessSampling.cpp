#include "ZazovoruVoda/Device/DeviceProcessSampling.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceProcessCPU.h"
#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"
#include "ZazovoruVoda/Device/DeviceProcessListReading.h"

#include <algorithm>
#include <climits>

namespace ZazovoruVoda {
namespace DeviceProcessSamplingParts {
namespace {

std::optional<DeviceProcessApplication> applicationOf(const DeviceProcessRecord &record,
                                                      const DeviceApplicationCatalog &catalog)
{
    if (record.launchedApplicationID) {
        const std::string &id = *record.launchedApplicationID;
        if (auto application = catalog.byIdentifier(id))
            return application;
        // The unit may name the launcher first ("gnome-org.gnome.Terminal").
        if (const std::size_t dash = id.find('-'); dash != std::string::npos)
            if (auto application = catalog.byIdentifier(std::string_view(id).substr(dash + 1)))
                return application;
    }
    if (record.executablePath)
        return catalog.byExecutable(*record.executablePath);
    return std::nullopt;
}

} // namespace
} // namespace DeviceProcessSamplingParts

DeviceProcessSampling::Result DeviceProcessSampling::read(const DeviceProcessListReading &reader, Date now,
                                                          std::optional<double> elapsedSeconds,
                                                          std::int64_t logicalCPUCount,
                                                          const DeviceApplicationCatalog &catalog)
{
    Result result;
    auto listing = reader.readProcesses();
    if (!listing)
        return result;
    const double tick = reader.nanosecondsPerTick();
    const int cores = static_cast<int>(std::clamp<std::int64_t>(logicalCPUCount, 0, INT_MAX));

    // The baselines are gathered into the list kept from the reading before last, so no sample allocates one.
    std::vector<std::pair<std::int32_t, Baseline>> &fresh = m_fresh;
    fresh.clear();
    fresh.reserve(listing->records.size());
    result.processes.reserve(listing->records.size());
    for (DeviceProcessRecord &record : listing->records) {
        DeviceProcess process;
        process.pid = record.pid;
        process.residentBytes = record.residentBytes;
        process.threadCount = record.threadCount;
        process.sampledAt = now;
        process.startedMicroseconds = record.startedMicroseconds;
        process.parentPID = record.parentPID;
        process.ownerUID = record.ownerUID;
        // A share needs the same process (same pid and start time) in the previous reading, time that did not run
        // backwards, and an interval that counts.
        auto previous = std::upper_bound(m_previous.begin(), m_previous.end(), record.pid,
                                         [](std::int32_t pid, const auto &entry) { return pid < entry.first; });
        const bool known = previous != m_previous.begin() && (--previous)->first == record.pid;
        if (elapsedSeconds && known && previous->second.started == record.startedMicroseconds &&
            record.ticks >= previous->second.ticks)
            process.cpuPercent =
                DeviceProcessCPU::percent(record.ticks - previous->second.ticks, tick, *elapsedSeconds, cores);
        process.application = DeviceProcessSamplingParts::applicationOf(record, catalog);
        process.name = std::move(record.name);
        process.executablePath = std::move(record.executablePath);
        fresh.emplace_back(record.pid, Baseline{record.startedMicroseconds, record.ticks});
        result.processes.push_back(std::move(process));
    }
    // Listings come in pid order; a reader that lists otherwise is sorted here. A pid listed twice keeps its last
    // reading as its baseline.
    if (!std::is_sorted(fresh.begin(), fresh.end(), [](const auto &a, const auto &b) { return a.first < b.first; }))
        std::stable_sort(fresh.begin(), fresh.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::swap(m_previous, m_fresh);
    result.totalCount = listing->total;
    result.readCount = static_cast<std::int64_t>(result.processes.size());
    DeviceProcessExplorer::inheritApplicationsInPlace(result.processes);
    DeviceProcess::sort(result.processes, DeviceProcessSort::cpu);
    return result;
}

} // namespace ZazovoruVoda
