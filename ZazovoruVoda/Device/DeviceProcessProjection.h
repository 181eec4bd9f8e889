#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"
#include "ZazovoruVoda/Device/DeviceProcessFilterCount.h"
#include "ZazovoruVoda/Device/DeviceProcessGroup.h"
#include "ZazovoruVoda/Device/DeviceProcessPresentation.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// One process reading, grouped and aggregated once. Build it once per reading and grouping mode, then ask it for
/// presentations as often as the filter, query, sort key or direction change: a presentation only filters, searches
/// and sorts the prepared rows, it never regroups.
class DeviceProcessProjection
{
public:
    /// With `grouped` the processes of one application (same bundle path and identifier) share a row; otherwise
    /// every process is its own row, yet still counts under `applications` when it has an application.
    DeviceProcessProjection(const std::vector<DeviceProcess> &processes, bool grouped);

    /// The rows passing `filter` that match the trimmed `query`, in order. With an empty `previousOrder` all rows
    /// are sorted; otherwise rows whose ids are in it keep that order and new rows follow, sorted among themselves.
    DeviceProcessPresentation presentation(DeviceProcessFilter filter, std::string_view query, DeviceProcessSort sort,
                                           bool ascending, const std::vector<std::string> &previousOrder) const;

    /// The rows and processes of every filter; always holds all five.
    const std::map<DeviceProcessFilter, DeviceProcessFilterCount> &counts() const { return m_counts; }
    int totalCount() const { return m_totalCount; }
    bool grouped() const { return m_grouped; }

private:
    struct Entry
    {
        DeviceProcessGroup group;
        std::optional<double> cpu;
        std::uint64_t memory = 0;
        std::int32_t minimumPID = 0;
        bool hasApplication = false;
        /// Shown names of the members that differ from their `name`, found once here so that a search does not
        /// work them out again on every keystroke.
        std::vector<std::string> shownNames;
    };

    static bool passes(const Entry &entry, DeviceProcessFilter filter);

    std::vector<Entry> m_entries;
    std::map<DeviceProcessFilter, DeviceProcessFilterCount> m_counts;
    int m_totalCount = 0;
    bool m_grouped = false;
};

} // namespace ZazovoruVoda
