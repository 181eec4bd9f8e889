/*
 * Builds two lists from the configuration, key bindings and scanned applications: the visible
 * applications in display order, and the search entries, which hold those applications followed by
 * bound targets outside them. Applications are first reduced to one per identity, then filtered
 * and sorted as places (indices into that distinct list), then merged with the bindings. With a
 * cache, build() reuses as much as the inputs allow: everything, the distinct entries with a new
 * order, or nothing. The stages share one Applications part, whose vectors refer to each other by
 * place, so they must be changed together.
 */
#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"

#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/ApplicationSorter.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// An empty reader falls back to reading the names from the system service.
std::string searchIndexReadKeywords(const DarireriSearchIndex::KeywordReader &reader, const std::string &path)
{
    return reader ? reader(path) : ApplicationNames::keywords(path);
}

} // namespace

// Adds readable names to the keywords of a bound application that is not among `applicationKeys`;
// other bindings come back unchanged. The result is a copy, so the configured binding keeps its
// own keywords.
KeyBinding DarireriSearchIndex::enrichedBinding(const KeyBinding &binding, const std::set<std::string> &applicationKeys,
                                                const KeywordReader &keywords)
{
    if (binding.target.kind != TargetKind::app || applicationKeys.count(binding.target.id()))
        return binding;
    KeyBinding enriched = binding;
    std::string joined;
    for (const std::string &part :
         {binding.target.keywords, searchIndexReadKeywords(keywords, binding.target.location)}) {
        if (part.empty())
            continue;
        // The separator goes in only between two non-empty parts: "a" and "b" give "a\nb", while
        // an empty first part gives just "b".
        if (!joined.empty())
            joined += '\n';
        joined += part;
    }
    enriched.target.keywords = std::move(joined);
    return enriched;
}

namespace {

// One entry per identity of the scanned and added applications.
void searchIndexDistinct(DarireriSearchIndexCache::Applications &part, const DarireriConfiguration &configuration,
                         const std::vector<LaunchTarget> &scanned, SearchEntryCache *entries)
{
    static const std::map<std::string, KeyBinding> kNoBindings;
    part.scanned = scanned;
    part.added = configuration.addedApplications;
    // Added applications come after the scanned ones, so an added one replaces a scanned one of
    // the same identity.
    std::vector<LaunchTarget> candidates = scanned;
    candidates.insert(candidates.end(), configuration.addedApplications.begin(), configuration.addedApplications.end());
    // A later candidate of the same identity wins, as in the engine's own index.
    part.distinct = SearchEngine::entries(candidates, kNoBindings, false, entries);
    // `names[i]` belongs to `distinct[i]`; searchIndexOrder() uses one place for both.
    part.names.clear();
    part.names.reserve(part.distinct.size());
    for (const SearchEntry &entry : part.distinct)
        part.names.push_back(ApplicationSorter::sortName(entry.target()));
}

// `base`, made for the places `before`, for the same places in the order of `after`, or none when `after` holds
// others. Entries, names and title ranks stay as they are; only their places move, so a new sort order does not
// collate every title again.
std::optional<SearchEngine::ApplicationEntries> searchIndexReordered(SearchEngine::ApplicationEntries base,
                                                                     const std::vector<std::size_t> &before,
                                                                     const std::vector<std::size_t> &after,
                                                                     std::size_t distinctCount)
{
    const std::size_t count = after.size();
    if (base.entries.size() != count || before.size() != count)
        return std::nullopt;
    // Maps a distinct index to its old place, with `count` meaning it had none. All values in
    // `before` and `after` must be below `distinctCount`.
    std::vector<std::size_t> placeBefore(distinctCount, count);
    for (std::size_t place = 0; place < count; ++place)
        placeBefore[before[place]] = place;
    // `from` gives the old place for each new one, `to` the reverse. With before {4, 7, 9} and
    // after {9, 4, 7}, `from` is {2, 0, 1} and `to` is {1, 2, 0}.
    std::vector<std::size_t> from(count);
    std::vector<std::size_t> to(count, count);
    for (std::size_t place = 0; place < count; ++place) {
        const std::size_t old = placeBefore[after[place]];
        // Rejects an application that had no place before and one that occurs twice. As the sizes
        // match, passing this for every place proves a permutation, so `to` has no gaps when it is
        // used below.
        if (old == count || to[old] != count)
            return std::nullopt;
        from[place] = old;
        to[old] = place;
    }
    SearchEngine::ApplicationEntries moved;
    moved.pools = std::move(base.pools);
    moved.positions = std::move(base.positions);
    moved.entries.reserve(count);
    moved.titleRanks.reserve(count);
    for (std::size_t place = 0; place < count; ++place) {
        moved.entries.push_back(std::move(base.entries[from[place]]));
        moved.titleRanks.push_back(base.titleRanks[from[place]]);
    }
    // Here the values are places, not the positions in the container, so they are translated
    // through `to`; the title order below is treated alike and keeps its sequence.
    for (auto &[id, place] : moved.positions)
        place = to[place];
    moved.titleOrder.reserve(count);
    for (const std::size_t place : base.titleOrder)
        moved.titleOrder.push_back(to[place]);
    // Nothing was moved out of `base` until the permutation was proven.
    return moved;
}

// The visible applications of `part.distinct` in display order, with what the rest of the build needs of them.
void searchIndexOrder(DarireriSearchIndexCache::Applications &part, const DarireriConfiguration &configuration)
{
    // The inputs are copied only where they changed: comparing thousands of entries allocates nothing.
    const bool sameVisible = !part.ordered.empty() && part.hidden == configuration.hiddenApplications;
    const auto keep = [](auto &kept, const auto &now) {
        if (kept != now)
            kept = now;
    };
    // `sameVisible` has to be computed before this, since the stored hidden list is overwritten
    // here. It also demands a non-empty earlier order: a new part with no hidden applications
    // would otherwise count as unchanged and never get its keys.
    keep(part.hidden, configuration.hiddenApplications);
    keep(part.order, configuration.applicationOrder);
    keep(part.metadata, configuration.applicationMetadata);
    keep(part.starred, configuration.starredApplications);
    part.sort = configuration.settings.appSort;

    if (!sameVisible)
        part.hiddenIds = std::unordered_set<std::string>(configuration.hiddenApplications.begin(),
                                                         configuration.hiddenApplications.end());
    // Collects places in `distinct`, not entries, so sorting moves only indices.
    std::vector<std::size_t> visible;
    visible.reserve(part.distinct.size());
    for (std::size_t place = 0; place < part.distinct.size(); ++place)
        if (part.hiddenIds.empty() || !part.hiddenIds.count(part.names[place].id))
            visible.push_back(place);

    // The old order is taken out before the new one replaces it, because searchIndexReordered()
    // needs both.
    std::vector<std::size_t> before = std::move(part.ordered);
    part.ordered = ApplicationSorter::orderedPlaces(part.names, std::move(visible), configuration.settings.appSort,
                                                    configuration.applicationOrder, configuration.applicationMetadata,
                                                    configuration.starredApplications);

    std::optional<SearchEngine::ApplicationEntries> bound = std::move(part.bound);
    part.bound.reset();
    part.entries.clear();
    // The same distinct applications with the same hidden ones leave the same visible identities.
    if (!sameVisible)
        part.keys.clear();
    part.entries.reserve(part.ordered.size());
    for (const std::size_t place : part.ordered) {
        part.entries.push_back(part.distinct[place]);
        if (!sameVisible)
            part.keys.insert(part.names[place].id);
    }
    // Leaves `bound` empty when the visible set changed, and build() then indexes the applications
    // again. The places themselves are compared, so a change to the hidden list that affects no
    // visible application still allows reuse.
    if (bound)
        part.bound = searchIndexReordered(std::move(*bound), before, part.ordered, part.distinct.size());
}

} // namespace

DarireriSearchIndex DarireriSearchIndex::build(const DarireriConfiguration &configuration,
                                               const std::map<std::string, KeyBinding> &bindings,
                                               const std::vector<LaunchTarget> &scanned, const KeywordReader &keywords,
                                               DarireriSearchIndexCache *cache)
{
    // Null without a cache. The branches that dereference it need a kept part, which exists only
    // with a cache.
    SearchEntryCache *entries = cache ? &cache->entries : nullptr;
    std::optional<DarireriSearchIndexCache::Applications> made;
    DarireriSearchIndexCache::Applications *kept = cache && cache->applications ? &*cache->applications : nullptr;
    if (kept && kept->madeFrom(configuration, scanned)) {
        // Entries reused without being requested again are passed to keep(), ahead of the sweep()
        // at the end of the build.
        for (const SearchEntry &entry : kept->distinct)
            entries->keep(entry);
    } else if (kept && kept->candidatesFrom(configuration, scanned)) {
        // Another order or visibility of the same applications: their entries stand, only the order is new.
        for (const SearchEntry &entry : kept->distinct)
            entries->keep(entry);
        searchIndexOrder(*kept, configuration);
    } else {
        made.emplace();
        // The distinct list and names must exist before ordering, which reads both by place.
        searchIndexDistinct(*made, configuration, scanned, entries);
        searchIndexOrder(*made, configuration);
    }
    // Refers either to the new local part or to the one in the cache, which is updated in place.
    // The references below point into it, so `made` may be moved away only after their last use.
    DarireriSearchIndexCache::Applications &part = made ? *made : *kept;
    const std::unordered_set<std::string> &hidden = part.hiddenIds;
    const std::set<std::string> &applicationKeys = part.keys;

    DarireriSearchIndex index;
    index.applications = part.entries;

    std::map<std::string, KeyBinding> enriched;
    for (const auto &[key, binding] : bindings)
        enriched.emplace(key, enrichedBinding(binding, applicationKeys, keywords));

    // The applications are indexed once per list; each build merges its bindings into that.
    if (part.bound) {
        for (const SearchEntry &entry : part.bound->entries)
            entries->keep(entry);
    } else {
        // Targets go in by display order, so a place in `bound` is also a place in `part.ordered`.
        std::vector<LaunchTarget> ordered;
        ordered.reserve(part.ordered.size());
        for (const std::size_t place : part.ordered)
            ordered.push_back(part.distinct[place].target());
        // Stored in the part, so with a cache the next build can merge its bindings into it
        // without indexing again.
        part.bound = SearchEngine::applicationEntries(ordered, entries);
    }
    std::vector<SearchEntry> merged = SearchEngine::withBindings(*part.bound, enriched, entries);

    // The applications come in their own order (a bound one as its binding); the bound targets outside them
    // follow by title and identity. A hidden application stays out of search even when a key binds it; other
    // kinds always stay.
    const std::size_t listed = part.ordered.size();
    // Holds the identity beside the entry, so the sort doesn't ask for it at each comparison.
    struct Ranked
    {
        std::string id;
        SearchEntry entry;
    };
    std::vector<Ranked> others;
    for (std::size_t place = listed; place < merged.size(); ++place) {
        SearchEntry &entry = merged[place];
        // Taken before the entry is moved into `others`.
        std::string id = entry.id();
        if (entry.target().kind == TargetKind::app && hidden.count(id))
            continue;
        others.push_back({std::move(id), std::move(entry)});
    }
    // Titles are compared both ways; when neither sorts first, the identity decides, so two
    // entries titled "Notes" with ids "a" and "b" come out as a, b whatever their order in the
    // bindings.
    std::stable_sort(others.begin(), others.end(), [](const Ranked &a, const Ranked &b) {
        if (SearchEngine::titleSortsBefore(a.entry, b.entry))
            return true;
        if (SearchEngine::titleSortsBefore(b.entry, a.entry))
            return false;
        return a.id < b.id;
    });
    // Removes the tail, whose entries were moved out or dropped, before the sorted ones are
    // appended. With 40 listed, 45 merged and one of the rest hidden, the search list ends with
    // 44.
    merged.erase(merged.begin() + std::ptrdiff_t(listed), merged.end());
    index.search = std::move(merged);
    index.search.reserve(listed + others.size());
    for (Ranked &item : others)
        index.search.push_back(std::move(item.entry));
    if (cache) {
        // Runs after the last keep() and the last request for entries in this build.
        entries->sweep();
        if (made)
            cache->applications = std::move(made);
    }
    return index;
}

// Compares the configuration fields the build depends on. The scanned applications are not part of
// the configuration, so a new scan result does not show up in this answer.
bool DarireriSearchIndex::inputsDiffer(const DarireriConfiguration &before, const DarireriConfiguration &after)
{
    return before.bindings != after.bindings || before.addedApplications != after.addedApplications ||
           before.hiddenApplications != after.hiddenApplications || before.applicationOrder != after.applicationOrder ||
           before.applicationMetadata != after.applicationMetadata ||
           before.starredApplications != after.starredApplications || before.settings.appSort != after.settings.appSort;
}

} // namespace QuorvelDarireri
