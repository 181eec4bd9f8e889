#include "ZazovoruVoda/Device/DeviceProcess.h"

#include "ZazovoruVoda/Device/DeviceProcessQuery.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZazovoruVoda {
namespace {

// The same folder can be reached through /private on some systems; only these three prefixes are aliases.
std::string_view normalizedPath(std::string_view path)
{
    for (std::string_view prefix : {"/private/tmp/", "/private/var/", "/private/etc/"})
        if (path.starts_with(prefix))
            return path.substr(8);
    return path;
}

std::string_view lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return path;
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An absent share sorts as -1, below every measured share. A NaN share would break the ordering the sort relies
// on, so it is treated as unmeasured too.
double sortableCPU(const std::optional<double> &percent)
{
    return percent && !std::isnan(*percent) ? *percent : -1.0;
}

/// A stable sort that moves each process once: the order is found over positions and then applied by following
/// its cycles. Sorting the processes themselves moves each of them many times and takes a buffer of half their
/// size on every sample.
template <typename Less> void stableSortInPlace(std::vector<DeviceProcess> &processes, Less less)
{
    std::vector<std::uint32_t> order(processes.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = static_cast<std::uint32_t>(index);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(processes[a], processes[b]); });
    // Position i takes the process at order[i]; a position done is marked by pointing at itself.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        DeviceProcess held = std::move(processes[start]);
        std::size_t position = start;
        while (order[position] != start) {
            const std::size_t from = order[position];
            processes[position] = std::move(processes[from]);
            order[position] = static_cast<std::uint32_t>(position);
            position = from;
        }
        processes[position] = std::move(held);
        order[position] = static_cast<std::uint32_t>(position);
    }
}

} // namespace

std::string DeviceProcess::identity() const
{
    return std::to_string(pid) + ":" + std::to_string(startedMicroseconds);
}

bool DeviceProcess::isApplicationMain() const
{
    if (!application || !executablePath)
        return false;
    return normalizedPath(*executablePath) == normalizedPath(application->executablePath);
}

std::string DeviceProcess::displayName() const
{
    if (isApplicationMain() && !application->name.empty())
        return application->name;
    // The system keeps only the start of a long process name; the executable's file name shows the whole of it.
    if (name.size() >= 30 && executablePath) {
        const std::string_view component = lastPathComponent(*executablePath);
        if (component.starts_with(name) && Text::characterCount(name) < Text::characterCount(component))
            return std::string(component);
    }
    return name;
}

std::vector<DeviceProcess> DeviceProcess::filtered(const std::vector<DeviceProcess> &processes, std::string_view query,
                                                   DeviceProcessSort sort)
{
    const DeviceProcessQuery search(query);
    std::vector<DeviceProcess> result;
    if (search.isEmpty()) {
        result = processes;
    } else {
        for (const DeviceProcess &process : processes)
            if (search.isContained(process.name) || search.isContained(process.displayName()) ||
                search.isContainedInPID(process.pid))
                result.push_back(process);
    }
    DeviceProcess::sort(result, sort);
    return result;
}

void DeviceProcess::sort(std::vector<DeviceProcess> &result, DeviceProcessSort sort)
{
    const auto byPID = [](const DeviceProcess &a, const DeviceProcess &b) { return a.pid < b.pid; };
    switch (sort) {
    case DeviceProcessSort::cpu:
        stableSortInPlace(result, [&](const DeviceProcess &a, const DeviceProcess &b) {
            const double left = sortableCPU(a.cpuPercent);
            const double right = sortableCPU(b.cpuPercent);
            return left != right ? left > right : byPID(a, b);
        });
        break;
    case DeviceProcessSort::memory:
        stableSortInPlace(result, [&](const DeviceProcess &a, const DeviceProcess &b) {
            return a.residentBytes != b.residentBytes ? a.residentBytes > b.residentBytes : byPID(a, b);
        });
        break;
    case DeviceProcessSort::name:
        // Names the comparison finds the same (equal texts, or texts differing only in case) fall back to pid,
        // so that the order stays a strict weak ordering.
        stableSortInPlace(result, [&](const DeviceProcess &a, const DeviceProcess &b) {
            const int order = a.name == b.name ? 0 : Text::localizedStandardCompare(a.name, b.name);
            return order != 0 ? order < 0 : byPID(a, b);
        });
        break;
    case DeviceProcessSort::pid:
        stableSortInPlace(result, byPID);
        break;
    }
}

} // namespace ZazovoruVoda
