#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ZazovoruVoda::DeviceProcessExplorer {

DeviceProcessPresentation groups(const std::vector<DeviceProcess> &processes, bool grouped, DeviceProcessFilter filter,
                                 std::string_view query, DeviceProcessSort sort, bool ascending)
{
    return DeviceProcessProjection(processes, grouped).presentation(filter, query, sort, ascending, {});
}

std::vector<DeviceProcess> results(const std::vector<DeviceProcess> &processes, DeviceProcessFilter filter,
                                   std::string_view query, DeviceProcessSort sort, bool ascending)
{
    std::vector<DeviceProcess> kept;
    for (const DeviceProcess &process : processes)
        if (includes(filter, process))
            kept.push_back(process);
    std::vector<DeviceProcess> sorted = DeviceProcess::filtered(kept, query, sort);
    const bool naturallyAscending = sort == DeviceProcessSort::name || sort == DeviceProcessSort::pid;
    if (ascending != naturallyAscending)
        std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

std::vector<std::string> stableOrder(const std::vector<std::string> &current, const std::vector<std::string> &previous)
{
    const std::unordered_set<std::string_view> currentIDs(current.begin(), current.end());
    const std::unordered_set<std::string_view> previousIDs(previous.begin(), previous.end());
    std::vector<std::string> order;
    order.reserve(current.size());
    for (const std::string &id : previous)
        if (currentIDs.contains(id))
            order.push_back(id);
    for (const std::string &id : current)
        if (!previousIDs.contains(id))
            order.push_back(id);
    return order;
}

std::vector<DeviceProcess> inheritApplications(const std::vector<DeviceProcess> &processes)
{
    std::vector<DeviceProcess> result = processes;
    inheritApplicationsInPlace(result);
    return result;
}

void inheritApplicationsInPlace(std::vector<DeviceProcess> &processes)
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The first process of a pid stands for it.
    std::unordered_map<std::int32_t, std::size_t> byPID;
    byPID.reserve(processes.size());
    for (std::size_t index = 0; index < processes.size(); ++index)
        byPID.try_emplace(processes[index].pid, index);

    // Every walk reads the list as it came: the lenders are found first and the applications copied afterwards,
    // so a process never lends what it only inherited.
    std::vector<std::size_t> lender(processes.size(), kNone);
    std::vector<std::int32_t> visited;
    for (std::size_t index = 0; index < processes.size(); ++index) {
        const DeviceProcess &process = processes[index];
        if (process.application)
            continue;
        const DeviceProcess *child = &process;
        visited.assign(1, process.pid);
        while (true) {
            const auto found = byPID.find(child->parentPID);
            if (found == byPID.end())
                break;
            const DeviceProcess &parent = processes[found->second];
            if (std::find(visited.begin(), visited.end(), parent.pid) != visited.end())
                break;
            visited.push_back(parent.pid);
            // Ownership is always checked against the process being attributed: an application never lends itself
            // across users, even through an intermediate process of another owner.
            if (!parent.ownerUID || !process.ownerUID || *parent.ownerUID != *process.ownerUID)
                break;
            // A parent that started after its child is a reused pid, not the real parent.
            if (parent.startedMicroseconds == 0 || parent.startedMicroseconds > child->startedMicroseconds)
                break;
            if (parent.application) {
                lender[index] = found->second;
                break;
            }
            child = &parent;
        }
    }
    for (std::size_t index = 0; index < processes.size(); ++index)
        if (lender[index] != kNone)
            processes[index].application = processes[lender[index]].application;
}

} // namespace ZazovoruVoda::DeviceProcessExplorer
