#include "ZazovoruVoda/Launcher/ApplicationSorter.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>

namespace ZazovoruVoda::ApplicationSorter {
namespace {

/// What the comparison needs of one application, worked out once instead of at every comparison.
struct SortEntry
{
    std::string id;
    bool starred = false;
    std::size_t customPosition = std::numeric_limits<std::size_t>::max();
    std::optional<Date> date;
    /// The name's collation key, made once: comparing names at every step of the sort is most of its cost.
    std::string nameKey;
};

bool isDateMode(AppSortMode mode)
{
    return mode != AppSortMode::custom && mode != AppSortMode::nameAscending && mode != AppSortMode::nameDescending;
}

bool newestFirst(AppSortMode mode)
{
    return mode == AppSortMode::addedNewest || mode == AppSortMode::installedNewest || mode == AppSortMode::usedNewest;
}

std::optional<Date> dateFor(AppSortMode mode, const ApplicationMetadata &metadata)
{
    switch (mode) {
    case AppSortMode::addedNewest:
    case AppSortMode::addedOldest:
        return metadata.addedAt;
    case AppSortMode::installedNewest:
    case AppSortMode::installedOldest:
        return metadata.installedAt;
    case AppSortMode::usedNewest:
    case AppSortMode::usedOldest:
        return metadata.lastUsedAt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::vector<LaunchTarget> sorted(std::vector<LaunchTarget> applications, AppSortMode mode,
                                 const std::vector<std::string> &order,
                                 const std::map<std::string, ApplicationMetadata> &metadata,
                                 const std::vector<std::string> &starred)
{
    std::unordered_map<std::string, std::size_t> positions;
    if (mode == AppSortMode::custom)
        for (std::size_t index = 0; index < order.size(); ++index)
            positions.emplace(order[index], index); // keeps the first occurrence
    const std::set<std::string> starredKeys(starred.begin(), starred.end());

    std::vector<SortEntry> entries;
    entries.reserve(applications.size());
    for (const auto &application : applications) {
        SortEntry entry;
        entry.id = application.id();
        entry.starred = starredKeys.contains(entry.id);
        if (const auto it = positions.find(entry.id); it != positions.end())
            entry.customPosition = it->second;
        if (isDateMode(mode))
            if (const auto it = metadata.find(entry.id); it != metadata.end())
                entry.date = dateFor(mode, it->second);
        entry.nameKey = Text::localizedStandardSortKey(application.name);
        entries.push_back(std::move(entry));
    }

    const auto before = [&](std::size_t left, std::size_t right) {
        const SortEntry &a = entries[left];
        const SortEntry &b = entries[right];
        if (a.starred != b.starred)
            return a.starred;
        if (mode == AppSortMode::custom && a.customPosition != b.customPosition)
            return a.customPosition < b.customPosition;
        if (isDateMode(mode)) {
            if (a.date && b.date) {
                // A date that compares neither earlier nor later (equal, or not a number) falls to the names.
                if (*a.date < *b.date)
                    return !newestFirst(mode);
                if (*b.date < *a.date)
                    return newestFirst(mode);
            } else if (a.date || b.date) {
                return a.date.has_value();
            }
        }
        const int names = a.nameKey.compare(b.nameKey);
        if (names != 0)
            return mode == AppSortMode::nameDescending ? names > 0 : names < 0;
        return a.id < b.id;
    };

    std::vector<std::size_t> indices(applications.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::stable_sort(indices.begin(), indices.end(), before);

    std::vector<LaunchTarget> result;
    result.reserve(applications.size());
    for (const std::size_t index : indices)
        result.push_back(std::move(applications[index]));
    return result;
}

} // namespace ZazovoruVoda::ApplicationSorter
