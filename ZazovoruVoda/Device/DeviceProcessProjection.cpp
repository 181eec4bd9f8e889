#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include "ZazovoruVoda/Device/DeviceProcessQuery.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <unordered_map>

namespace ZazovoruVoda {
namespace {

std::string groupKey(const DeviceProcess &process, bool grouped)
{
    if (grouped && process.application)
        return "app:" + process.application->key();
    return "pid:" + process.identity();
}

} // namespace

DeviceProcessProjection::DeviceProcessProjection(const std::vector<DeviceProcess> &processes, bool grouped)
    : m_totalCount(static_cast<int>(processes.size())), m_grouped(grouped)
{
    // Members by group key, in input order; keys in order of first appearance so that a projection of the same
    // reading is always built the same way.
    std::unordered_map<std::string, std::size_t> slotOfKey;
    slotOfKey.reserve(processes.size());
    std::vector<std::vector<const DeviceProcess *>> members;
    std::vector<std::string> keys;
    for (const DeviceProcess &process : processes) {
        std::string key = groupKey(process, grouped);
        const auto [found, inserted] = slotOfKey.try_emplace(key, members.size());
        if (inserted) {
            members.emplace_back();
            keys.push_back(std::move(key));
        }
        members[found->second].push_back(&process);
    }

    for (const auto &[filter, raw] : EnumCases<DeviceProcessFilter>::values)
        m_counts[filter] = DeviceProcessFilterCount{};

    m_entries.reserve(members.size());
    for (std::size_t slot = 0; slot < members.size(); ++slot) {
        std::vector<const DeviceProcess *> &list = members[slot];
        const DeviceProcess &first = *list.front();

        Entry entry;
        entry.group.id = std::move(keys[slot]);
        if (grouped && first.application) {
            entry.group.application = first.application;
            entry.group.name = first.application->name;
        } else {
            entry.group.name = first.displayName();
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const DeviceProcess *a, const DeviceProcess *b) { return a->pid < b->pid; });
        entry.group.processes.reserve(list.size());
        for (const DeviceProcess *process : list) {
            entry.group.processes.push_back(*process);
            entry.hasApplication = entry.hasApplication || process->application.has_value();
            if (std::string shown = process->displayName(); shown != process->name)
                entry.shownNames.push_back(std::move(shown));
        }
        entry.minimumPID = entry.group.processes.front().pid;
        entry.cpu = entry.group.cpuPercent();
        entry.memory = entry.group.residentBytes();

        const int memberCount = static_cast<int>(list.size());
        for (auto &[filter, count] : m_counts) {
            if (passes(entry, filter)) {
                count.groupCount += 1;
                count.processCount += memberCount;
            }
        }
        m_entries.push_back(std::move(entry));
    }
}

bool DeviceProcessProjection::passes(const Entry &entry, DeviceProcessFilter filter)
{
    switch (filter) {
    case DeviceProcessFilter::all:
        return true;
    case DeviceProcessFilter::applications:
        return entry.hasApplication;
    case DeviceProcessFilter::background:
        return !entry.hasApplication;
    case DeviceProcessFilter::highCPU:
        return entry.cpu && *entry.cpu >= DeviceProcessFilterThreshold::highCPU;
    case DeviceProcessFilter::highMemory:
        return entry.memory >= DeviceProcessFilterThreshold::highMemory;
    }
    return false;
}

DeviceProcessPresentation DeviceProcessProjection::presentation(DeviceProcessFilter filter, std::string_view query,
                                                                DeviceProcessSort sort, bool ascending,
                                                                const std::vector<std::string> &previousOrder) const
{
    const DeviceProcessQuery search(query);
    const auto matches = [&](const Entry &entry) {
        if (search.isEmpty() || search.isContained(entry.group.name))
            return true;
        const auto &members = entry.group.processes;
        return std::any_of(members.begin(), members.end(),
                           [&](const DeviceProcess &p) { return search.isContained(p.name); }) ||
               std::any_of(entry.shownNames.begin(), entry.shownNames.end(),
                           [&](const std::string &shown) { return search.isContained(shown); }) ||
               std::any_of(members.begin(), members.end(),
                           [&](const DeviceProcess &p) { return search.isContainedInPID(p.pid); });
    };

    DeviceProcessPresentation result;
    result.counts = m_counts;
    result.totalCount = m_totalCount;
    result.grouped = m_grouped;

    std::vector<const Entry *> kept;
    for (const Entry &entry : m_entries) {
        if (passes(entry, filter) && matches(entry)) {
            kept.push_back(&entry);
            result.matchingCount += static_cast<int>(entry.group.processes.size());
        }
    }

    // Group ids are unique within a projection, so the id tie-break makes this a total order. Names the
    // comparison finds the same without being equal texts are tie-broken by id as well.
    const auto before = [&](const Entry *l, const Entry *r) {
        switch (sort) {
        case DeviceProcessSort::cpu: {
            const double left = l->cpu.value_or(-1.0);
            const double right = r->cpu.value_or(-1.0);
            if (left != right)
                return ascending ? left < right : left > right;
            break;
        }
        case DeviceProcessSort::memory:
            if (l->memory != r->memory)
                return ascending ? l->memory < r->memory : l->memory > r->memory;
            break;
        case DeviceProcessSort::name: {
            const int order =
                l->group.name == r->group.name ? 0 : Text::localizedStandardCompare(l->group.name, r->group.name);
            if (order != 0)
                return ascending ? order < 0 : order > 0;
            break;
        }
        case DeviceProcessSort::pid:
            if (l->minimumPID != r->minimumPID)
                return ascending ? l->minimumPID < r->minimumPID : l->minimumPID > r->minimumPID;
            break;
        }
        return l->group.id < r->group.id;
    };

    result.rows.reserve(kept.size());
    if (previousOrder.empty()) {
        std::sort(kept.begin(), kept.end(), before);
        for (const Entry *entry : kept)
            result.rows.push_back(entry->group);
        return result;
    }

    std::unordered_map<std::string_view, const Entry *> pending;
    pending.reserve(kept.size());
    for (const Entry *entry : kept)
        pending.emplace(entry->group.id, entry);
    for (const std::string &id : previousOrder) {
        const auto found = pending.find(id);
        if (found == pending.end())
            continue;
        result.rows.push_back(found->second->group);
        pending.erase(found);
    }
    std::vector<const Entry *> added;
    added.reserve(pending.size());
    for (const Entry *entry : kept)
        if (pending.contains(entry->group.id))
            added.push_back(entry);
    std::sort(added.begin(), added.end(), before);
    for (const Entry *entry : added)
        result.rows.push_back(entry->group);
    return result;
}

} // namespace ZazovoruVoda
