#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "ZazovoruVoda/Launcher/SearchEntryCache.h"
#include "ZazovoruVoda/Launcher/SearchQuery.h"

#include <algorithm>
#include <unordered_map>

namespace ZazovoruVoda {

bool SearchEngine::titleSortsBefore(const SearchEntry &a, const SearchEntry &b)
{
    if (a.m_titleOrderIndex && a.m_titleOrderIndex == b.m_titleOrderIndex)
        return a.m_titleOrder < b.m_titleOrder;
    return Text::localizedStandardCompare(a.title(), b.title()) < 0;
}

std::vector<SearchEntry> SearchEngine::entries(const std::vector<LaunchTarget> &applications,
                                               const std::map<std::string, KeyBinding> &bindings, bool includeBindings,
                                               SearchEntryCache *cache)
{
    const auto make = [cache](const LaunchTarget &target, std::optional<std::string> title,
                              std::optional<std::string> key, const std::vector<std::string> &aliases) {
        return cache ? cache->entry(target, title, key, aliases)
                     : SearchEntry(target, std::move(title), std::move(key), aliases);
    };
    std::unordered_map<std::string, std::vector<std::string>> pools;
    // Entries by identity; a replaced entry keeps its slot so that the order before sorting is reproducible.
    std::vector<SearchEntry> stored;
    std::unordered_map<std::string, std::size_t> slots;
    auto store = [&](std::string id, SearchEntry entry) {
        const auto [slot, inserted] = slots.try_emplace(std::move(id), stored.size());
        if (inserted)
            stored.push_back(std::move(entry));
        else
            stored[slot->second] = std::move(entry);
    };

    for (const LaunchTarget &application : applications) {
        std::string id = application.id();
        std::vector<std::string> &pool = pools[id];
        pool.push_back(application.name);
        for (std::string &name : SearchEntry::extraNames(application))
            pool.push_back(std::move(name));
        store(std::move(id), make(application, std::nullopt, std::nullopt, pool));
    }

    if (includeBindings) {
        static const std::vector<std::string> kNoAliases;
        for (const std::string &key : KeyboardLayout::keys()) {
            const auto binding = bindings.find(key);
            if (binding == bindings.end())
                continue;
            const LaunchTarget &target = binding->second.target;
            std::string id = target.id();
            const auto pool = pools.find(id);
            const std::string &title = binding->second.alias.empty() ? target.name : binding->second.alias;
            store(std::move(id), make(target, title, key, pool == pools.end() ? kNoAliases : pool->second));
        }
    }

    std::stable_sort(stored.begin(), stored.end(), titleSortsBefore);
    const auto index = std::make_shared<const int>(0);
    std::uint32_t order = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (i > 0 && titleSortsBefore(stored[i - 1], stored[i]))
            ++order;
        stored[i].m_titleOrderIndex = index;
        stored[i].m_titleOrder = order;
    }
    return stored;
}

SearchEngine::ApplicationEntries SearchEngine::applicationEntries(const std::vector<LaunchTarget> &applications,
                                                                  SearchEntryCache *cache)
{
    ApplicationEntries base;
    base.entries.reserve(applications.size());
    for (const LaunchTarget &application : applications) {
        std::string id = application.id();
        std::vector<std::string> pool{application.name};
        for (std::string &name : SearchEntry::extraNames(application))
            pool.push_back(std::move(name));
        base.entries.push_back(cache ? cache->entry(application, std::nullopt, std::nullopt, pool)
                                     : SearchEntry(application, std::nullopt, std::nullopt, pool));
        base.positions.emplace(id, base.positions.size());
        base.pools.emplace(std::move(id), std::move(pool));
    }

    base.titleOrder.resize(base.entries.size());
    for (std::size_t place = 0; place < base.titleOrder.size(); ++place)
        base.titleOrder[place] = place;
    std::stable_sort(base.titleOrder.begin(), base.titleOrder.end(),
                     [&](std::size_t a, std::size_t b) { return titleSortsBefore(base.entries[a], base.entries[b]); });
    base.titleRanks.assign(base.entries.size(), 0);
    const auto index = std::make_shared<const int>(0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < base.titleOrder.size(); ++i) {
        const std::size_t place = base.titleOrder[i];
        if (i > 0 && titleSortsBefore(base.entries[base.titleOrder[i - 1]], base.entries[place]))
            ++rank;
        base.titleRanks[place] = rank;
    }
    // Ranked only once every title is collated, so that the sort above compared titles throughout.
    for (std::size_t place = 0; place < base.entries.size(); ++place) {
        base.entries[place].m_titleOrderIndex = index;
        base.entries[place].m_titleOrder = base.titleRanks[place];
    }
    return base;
}

std::vector<SearchEntry> SearchEngine::withBindings(const ApplicationEntries &base,
                                                    const std::map<std::string, KeyBinding> &bindings,
                                                    SearchEntryCache *cache)
{
    const std::size_t count = base.entries.size();
    std::vector<SearchEntry> result = base.entries;

    // The bound entries, one per identity; a later key replaces an earlier one of the same identity.
    static const std::vector<std::string> kNoAliases;
    constexpr std::size_t kOutside = std::size_t(-1);
    struct Bound
    {
        std::size_t place;
        std::string id;
    };
    std::vector<Bound> bound;
    std::vector<SearchEntry> outside;
    std::unordered_map<std::string, std::size_t> outsideSlots;
    for (const std::string &key : KeyboardLayout::keys()) {
        const auto binding = bindings.find(key);
        if (binding == bindings.end())
            continue;
        const LaunchTarget &target = binding->second.target;
        std::string id = target.id();
        const auto pool = base.pools.find(id);
        const std::string &title = binding->second.alias.empty() ? target.name : binding->second.alias;
        const std::vector<std::string> &aliases = pool == base.pools.end() ? kNoAliases : pool->second;
        SearchEntry entry =
            cache ? cache->entry(target, title, key, aliases) : SearchEntry(target, title, key, aliases);
        if (const auto found = base.positions.find(id); found != base.positions.end()) {
            if (std::none_of(bound.begin(), bound.end(), [&](const Bound &b) { return b.place == found->second; }))
                bound.push_back({found->second, std::move(id)});
            result[found->second] = std::move(entry);
            continue;
        }
        const auto [slot, inserted] = outsideSlots.try_emplace(std::move(id), outside.size());
        if (inserted) {
            outside.push_back(std::move(entry));
            bound.push_back({kOutside, slot->first});
        } else {
            outside[slot->second] = std::move(entry);
        }
    }
    for (SearchEntry &entry : outside)
        result.push_back(std::move(entry));

    // Every bound entry, by result place, sorted by title and then put between the applications' titles.
    std::vector<std::size_t> fresh;
    fresh.reserve(bound.size());
    for (const Bound &b : bound)
        fresh.push_back(b.place == kOutside ? count + outsideSlots.at(b.id) : b.place);
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](std::size_t a, std::size_t b) { return titleSortsBefore(result[a], result[b]); });
    std::vector<bool> replaced(count, false);
    for (const Bound &b : bound)
        if (b.place != kOutside)
            replaced[b.place] = true;
    std::vector<std::size_t> kept;
    kept.reserve(count);
    for (const std::size_t place : base.titleOrder)
        if (!replaced[place])
            kept.push_back(place);

    std::vector<std::size_t> order;
    order.reserve(result.size());
    auto keptNext = kept.begin();
    for (const std::size_t place : fresh) {
        const auto end = std::upper_bound(keptNext, kept.end(), place, [&](std::size_t a, std::size_t b) {
            return titleSortsBefore(result[a], result[b]);
        });
        order.insert(order.end(), keptNext, end);
        order.push_back(place);
        keptNext = end;
    }
    order.insert(order.end(), keptNext, kept.end());

    const auto isBase = [&](std::size_t place) { return place < count && !replaced[place]; };
    const auto index = std::make_shared<const int>(0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t place = order[i];
        if (i > 0) {
            const std::size_t previous = order[i - 1];
            const bool before = isBase(previous) && isBase(place) ? base.titleRanks[previous] < base.titleRanks[place]
                                                                  : titleSortsBefore(result[previous], result[place]);
            if (before)
                ++rank;
        }
        result[place].m_titleOrderIndex = index;
        result[place].m_titleOrder = rank;
    }
    return result;
}

std::vector<SearchEntry> SearchEngine::search(const std::vector<SearchEntry> &entries, std::string_view query,
                                              bool preservingInputOrder)
{
    const SearchQuery prepared(query);
    struct Scored
    {
        int score;
        std::size_t index;
    };
    std::vector<Scored> scored;
    scored.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const std::optional<int> score = entries[i].score(prepared))
            scored.push_back({*score, i});
    }

    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    if (!preservingInputOrder) {
        auto byTitle = [&](const Scored &a, const Scored &b) {
            return titleSortsBefore(entries[a.index], entries[b.index]);
        };
        // Each run of equal scores is ordered by title. Lists from the index are already in title order, so the
        // check alone usually settles it without a sort.
        for (auto run = scored.begin(); run != scored.end();) {
            const auto runEnd = std::find_if(run, scored.end(), [&](const Scored &s) { return s.score != run->score; });
            if (!std::is_sorted(run, runEnd, byTitle))
                std::stable_sort(run, runEnd, byTitle);
            run = runEnd;
        }
    }

    std::vector<SearchEntry> results;
    results.reserve(scored.size());
    for (const Scored &s : scored)
        results.push_back(entries[s.index]);
    return results;
}

} // namespace ZazovoruVoda
