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
    // Without any application there is nothing to lend.
    if (std::none_of(processes.begin(), processes.end(),
                     [](const DeviceProcess &process) { return process.application.has_value(); }))
        return;
    // The first process of a pid stands for it. The pids sit in one sorted list rather than a hash table of a node
    // each: a sample comes in pid order, so the list is usually sorted as it is made.
    std::vector<std::pair<std::int32_t, std::size_t>> byPID;
    byPID.reserve(processes.size());
    for (std::size_t index = 0; index < processes.size(); ++index)
        byPID.emplace_back(processes[index].pid, index);
    const auto pidLess = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(byPID.begin(), byPID.end(), pidLess))
        std::stable_sort(byPID.begin(), byPID.end(), pidLess);
    const auto processOf = [&](std::int32_t pid) -> std::size_t {
        const auto found =
            std::lower_bound(byPID.begin(), byPID.end(), std::pair<std::int32_t, std::size_t>{pid, 0}, pidLess);
        return found != byPID.end() && found->first == pid ? found->second : kNone;
    };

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
            const std::size_t parentIndex = processOf(child->parentPID);
            if (parentIndex == kNone)
                break;
            const DeviceProcess &parent = processes[parentIndex];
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
                // A window manager or session process starts the user's programs (from its menu, its autostart
                // list): they are not its helpers, and the session above it is nobody's application either.
                if (!parent.application->isSessionComponent)
                    lender[index] = parentIndex;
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
