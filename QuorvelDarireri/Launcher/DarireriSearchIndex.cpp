#include "QuorvelDarireri/Launcher/DarireriSearchIndex.h"

#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/ApplicationSorter.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

std::string searchIndexReadKeywords(const DarireriSearchIndex::KeywordReader &reader, const std::string &path)
{
    return reader ? reader(path) : ApplicationNames::keywords(path);
}

} // namespace

KeyBinding DarireriSearchIndex::enrichedBinding(const KeyBinding &binding, const std::set<std::string> &applicationKeys,
                                                const KeywordReader &keywords)
{
    if (binding.target.kind != TargetKind::app || applicationKeys.count(binding.target.id()))
        return binding;
    KeyBinding enriched = binding;
    std::string joined;
    for (const std::string &part : {binding.target.keywords, searchIndexReadKeywords(keywords, binding.target.location)}) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += '\n';
        joined += part;
    }
    enriched.target.keywords = std::move(joined);
    return enriched;
}

DarireriSearchIndex DarireriSearchIndex::build(const DarireriConfiguration &configuration,
                                               const std::map<std::string, KeyBinding> &bindings,
                                               const std::vector<LaunchTarget> &scanned, const KeywordReader &keywords,
                                               SearchEntryCache *cache)
{
    static const std::map<std::string, KeyBinding> kNoBindings;

    std::vector<LaunchTarget> candidates = scanned;
    candidates.insert(candidates.end(), configuration.addedApplications.begin(),
                      configuration.addedApplications.end());
    // One entry per identity; a later candidate of the same identity wins, as in the engine's own index.
    const std::vector<SearchEntry> distinct = SearchEngine::entries(candidates, kNoBindings, false, cache);

    const std::unordered_set<std::string> hidden(configuration.hiddenApplications.begin(),
                                                 configuration.hiddenApplications.end());
    std::vector<LaunchTarget> visible;
    std::unordered_map<std::string, const SearchEntry *> entryById;
    for (const SearchEntry &entry : distinct) {
        std::string id = entry.id();
        if (hidden.count(id))
            continue;
        visible.push_back(entry.target());
        entryById.emplace(std::move(id), &entry);
    }

    const std::vector<LaunchTarget> ordered =
        ApplicationSorter::sorted(std::move(visible), configuration.settings.appSort, configuration.applicationOrder,
                                  configuration.applicationMetadata, configuration.starredApplications);

    DarireriSearchIndex index;
    index.applications.reserve(ordered.size());
    std::unordered_map<std::string, std::size_t> position;
    std::set<std::string> applicationKeys;
    for (const LaunchTarget &application : ordered) {
        std::string id = application.id();
        index.applications.push_back(*entryById.at(id));
        position.emplace(id, position.size());
        applicationKeys.insert(std::move(id));
    }

    std::map<std::string, KeyBinding> enriched;
    for (const auto &[key, binding] : bindings)
        enriched.emplace(key, enrichedBinding(binding, applicationKeys, keywords));

    std::vector<SearchEntry> merged = SearchEngine::entries(ordered, enriched, true, cache);
    if (cache)
        cache->sweep();
    // A hidden application stays out of search even when a key binds it; other kinds always stay.
    std::erase_if(merged, [&](const SearchEntry &entry) {
        return entry.target().kind == TargetKind::app && hidden.count(entry.id());
    });

    struct Ranked
    {
        std::size_t position;
        std::string id;
        SearchEntry entry;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(merged.size());
    for (SearchEntry &entry : merged) {
        std::string id = entry.id();
        const auto found = position.find(id);
        const std::size_t place = found == position.end() ? std::numeric_limits<std::size_t>::max() : found->second;
        ranked.push_back({place, std::move(id), std::move(entry)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.position != b.position)
            return a.position < b.position;
        if (SearchEngine::titleSortsBefore(a.entry, b.entry))
            return true;
        if (SearchEngine::titleSortsBefore(b.entry, a.entry))
            return false;
        return a.id < b.id;
    });
    index.search.reserve(ranked.size());
    for (Ranked &item : ranked)
        index.search.push_back(std::move(item.entry));
    return index;
}

bool DarireriSearchIndex::inputsDiffer(const DarireriConfiguration &before, const DarireriConfiguration &after)
{
    return before.bindings != after.bindings || before.addedApplications != after.addedApplications ||
           before.hiddenApplications != after.hiddenApplications ||
           before.applicationOrder != after.applicationOrder ||
           before.applicationMetadata != after.applicationMetadata ||
           before.starredApplications != after.starredApplications ||
           before.settings.appSort != after.settings.appSort;
}

} // namespace QuorvelDarireri
