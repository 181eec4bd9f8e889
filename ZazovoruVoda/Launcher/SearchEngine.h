#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

    /// What `entries(applications, bindings, true)` makes of applications of distinct identities before any binding
    /// is merged in, kept while the applications stay the same: the launcher's bindings change far more often
    /// than its applications, and indexing thousands of names again for one binding is most of a commit.
    struct ApplicationEntries
    {
        /// One entry per application, in the order of the list.
        std::vector<SearchEntry> entries;
        /// Each application's names, which a binding of the same identity carries as its aliases.
        std::unordered_map<std::string, std::vector<std::string>> pools;
        /// The place of each identity in `entries`.
        std::unordered_map<std::string, std::size_t> positions;
        /// Places in `entries` by title, and each place's rank in that order (equal titles share a rank).
        std::vector<std::size_t> titleOrder;
        std::vector<std::uint32_t> titleRanks;
    };

    /// The binding-free entries of `applications`, whose identities must be distinct.
    static ApplicationEntries applicationEntries(const std::vector<LaunchTarget> &applications,
                                                 SearchEntryCache *cache = nullptr);

    /// The entries `entries(applications, bindings, true, cache)` makes for the applications `base` was made from,
    /// in the order of those applications instead of by title: first one per application (a bound identity's
    /// entry carries its key), then one per bound target outside them, in keyboard order. Ranking by title among
    /// all of them works as among the entries of one index.
    static std::vector<SearchEntry> withBindings(const ApplicationEntries &base,
                                                 const std::map<std::string, KeyBinding> &bindings,
                                                 SearchEntryCache *cache = nullptr);

    /// The entries matching `query`, best score first. Equal scores keep list order when `preservingInputOrder`,
    /// else come by title and then in list order. An empty query returns every entry.
    static std::vector<SearchEntry> search(const std::vector<SearchEntry> &entries, std::string_view query,
                                           bool preservingInputOrder);
};

} // namespace ZazovoruVoda
