#include "ZazovoruVoda/Launcher/ApplicationSorter.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace ZazovoruVoda::ApplicationSorter {
namespace {

/// What the comparison needs of one application in this mode, worked out once instead of at every comparison.
struct SortFacts
{
    bool starred = false;
    std::size_t customPosition = std::numeric_limits<std::size_t>::max();
    std::optional<Date> date;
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

SortName sortName(const LaunchTarget &application)
{
    return SortName{application.id(), Text::localizedStandardSortKey(application.name)};
}

std::vector<std::size_t> orderedPlaces(const std::vector<SortName> &names, std::vector<std::size_t> places,
                                       AppSortMode mode, const std::vector<std::string> &order,
                                       const std::map<std::string, ApplicationMetadata> &metadata,
                                       const std::vector<std::string> &starred)
{
    std::unordered_map<std::string_view, std::size_t> positions;
    if (mode == AppSortMode::custom)
        for (std::size_t index = 0; index < order.size(); ++index)
            positions.emplace(order[index], index); // keeps the first occurrence
    const std::set<std::string, std::less<>> starredKeys(starred.begin(), starred.end());

    // Only the facts the mode reads are looked up: in the name modes that is the stars alone.
    std::vector<SortFacts> facts(names.size());
    for (const std::size_t place : places) {
        const std::string &id = names[place].id;
        SortFacts &fact = facts[place];
        fact.starred = !starredKeys.empty() && starredKeys.contains(id);
        if (!positions.empty())
            if (const auto it = positions.find(id); it != positions.end())
                fact.customPosition = it->second;
        if (isDateMode(mode))
            if (const auto it = metadata.find(id); it != metadata.end())
                fact.date = dateFor(mode, it->second);
    }

    const auto before = [&](std::size_t left, std::size_t right) {
        const SortFacts &a = facts[left];
        const SortFacts &b = facts[right];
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
        const int compared = names[left].nameKey.compare(names[right].nameKey);
        if (compared != 0)
            return mode == AppSortMode::nameDescending ? compared > 0 : compared < 0;
        return names[left].id < names[right].id;
    };
    std::stable_sort(places.begin(), places.end(), before);
    return places;
}

std::vector<LaunchTarget> sorted(std::vector<LaunchTarget> applications, AppSortMode mode,
                                 const std::vector<std::string> &order,
                                 const std::map<std::string, ApplicationMetadata> &metadata,
                                 const std::vector<std::string> &starred)
{
    std::vector<SortName> names;
    names.reserve(applications.size());
    for (const LaunchTarget &application : applications)
        names.push_back(sortName(application));
    std::vector<std::size_t> places(applications.size());
    std::iota(places.begin(), places.end(), std::size_t{0});

    std::vector<LaunchTarget> result;
    result.reserve(applications.size());
    for (const std::size_t place : orderedPlaces(names, std::move(places), mode, order, metadata, starred))
        result.push_back(std::move(applications[place]));
    return result;
}

} // namespace ZazovoruVoda::ApplicationSorter
