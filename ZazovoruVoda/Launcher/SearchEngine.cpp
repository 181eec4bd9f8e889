#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include "ZazovoruVoda/Launcher/SearchEntryCache.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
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
