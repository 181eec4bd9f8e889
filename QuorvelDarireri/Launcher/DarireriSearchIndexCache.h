#pragma once

#include "ZazovoruVoda/Launcher/ApplicationSorter.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"
#include "ZazovoruVoda/Launcher/SearchEntryCache.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace QuorvelDarireri {

/// What one launcher index build leaves for the next: the search entries it made, and its applications list with
/// everything that list was made from. A commit that changes bindings or settings other than the application
/// order then reuses the sorted applications instead of sorting thousands of names again.
struct DarireriSearchIndexCache
{
    /// The applications part of a build and the inputs it was made from.
    struct Applications
    {
        // inputs
        std::vector<ZazovoruVoda::LaunchTarget> scanned;
        std::vector<ZazovoruVoda::LaunchTarget> added;
        std::vector<std::string> hidden;
        std::vector<std::string> order;
        std::map<std::string, ZazovoruVoda::ApplicationMetadata> metadata;
        std::vector<std::string> starred;
        ZazovoruVoda::AppSortMode sort = ZazovoruVoda::AppSortMode::nameAscending;

        // outputs
        /// One entry per identity of the candidates, as the engine indexed them.
        std::vector<ZazovoruVoda::SearchEntry> distinct;
        /// The identity and name collation key of each of `distinct`, made once for every later re-sort.
        std::vector<ZazovoruVoda::ApplicationSorter::SortName> names;
        std::unordered_set<std::string> hiddenIds;
        /// The visible places in `distinct`, in display order: a re-sort moves places, never entries.
        std::vector<std::size_t> ordered;
        std::vector<ZazovoruVoda::SearchEntry> entries;
        std::set<std::string> keys;
        /// `ordered` indexed for search before any binding is merged in; made by the first build that needs it.
        std::optional<ZazovoruVoda::SearchEngine::ApplicationEntries> bound;

        /// The same scanned and added applications.
        bool candidatesFrom(const ZazovoruVoda::DarireriConfiguration &configuration,
                            const std::vector<ZazovoruVoda::LaunchTarget> &scannedNow) const
        {
            return scanned == scannedNow && added == configuration.addedApplications;
        }
        /// Everything the applications list depends on is the same.
        bool madeFrom(const ZazovoruVoda::DarireriConfiguration &configuration,
                      const std::vector<ZazovoruVoda::LaunchTarget> &scannedNow) const
        {
            return sort == configuration.settings.appSort && hidden == configuration.hiddenApplications &&
                   order == configuration.applicationOrder && metadata == configuration.applicationMetadata &&
                   starred == configuration.starredApplications && candidatesFrom(configuration, scannedNow);
        }
    };

    ZazovoruVoda::SearchEntryCache entries;
    std::optional<Applications> applications;
};

} // namespace QuorvelDarireri
