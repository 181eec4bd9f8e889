#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class SearchEntryCache;

/// Builds the launcher's search index and ranks it for a query. Holds no state.
class SearchEngine
{
public:
    /// True when `a`'s title sorts before `b`'s (case-blind, numbers by value).
    static bool titleSortsBefore(const SearchEntry &a, const SearchEntry &b);

    SearchEngine() = delete;

    /// The index: one entry per target identity, sorted by title (case-blind, numbers by value). Every application
    /// contributes its names to a pool kept per identity; a later application of the same identity replaces the
    /// earlier entry. With `includeBindings`, each bound key in keyboard order replaces the entry of its target's
    /// identity with one carrying the key, the binding's title and the pooled application names. With `cache`,
    /// entries whose inputs it has seen are taken from it instead of being made again.
    static std::vector<SearchEntry> entries(const std::vector<LaunchTarget> &applications,
                                            const std::map<std::string, KeyBinding> &bindings, bool includeBindings,
                                            SearchEntryCache *cache = nullptr);

    /// The entries matching `query`, best score first. Equal scores keep list order when `preservingInputOrder`,
    /// else come by title and then in list order. An empty query returns every entry.
    static std::vector<SearchEntry> search(const std::vector<SearchEntry> &entries, std::string_view query,
                                           bool preservingInputOrder);
};

} // namespace ZazovoruVoda
