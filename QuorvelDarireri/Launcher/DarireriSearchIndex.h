#pragma once

#include "QuorvelDarireri/Launcher/DarireriSearchIndexCache.h"

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The two lists the launcher's applications view searches: the visible applications in the user's order, and
/// the same applications together with every bound key's target. Built on the main thread from the configuration
/// alone; never changes it.
struct DarireriSearchIndex
{
    /// The keywords read from an application's file (its English names, initials' sources, program name).
    using KeywordReader = std::function<std::string(const std::string &applicationPath)>;

    /// The visible applications in display order: starred first, then by the chosen sort mode.
    std::vector<ZazovoruVoda::SearchEntry> applications;
    /// Bound targets and visible applications: applications by their place in `applications`, other targets
    /// after them, then by title and identity.
    std::vector<ZazovoruVoda::SearchEntry> search;

    /// Builds both lists. `scanned` are the applications of the last scan; `bindings` those in force (the edit
    /// draft's while one exists); `keywords` reads an application's names (`ApplicationNames::keywords` by default).
    /// With `cache`, what the previous build made is reused where its inputs are unchanged (the applications list,
    /// single entries), and the cache then holds this build's.
    static DarireriSearchIndex build(const ZazovoruVoda::DarireriConfiguration &configuration,
                                     const std::map<std::string, ZazovoruVoda::KeyBinding> &bindings,
                                     const std::vector<ZazovoruVoda::LaunchTarget> &scanned,
                                     const KeywordReader &keywords = {}, DarireriSearchIndexCache *cache = nullptr);

    /// The binding as the search index sees it: an application bound from outside the listed applications (one
    /// outside the scanned folders, or a hidden one) also answers to the names in its own file, after its own
    /// keywords. Any other binding is returned unchanged.
    static ZazovoruVoda::KeyBinding enrichedBinding(const ZazovoruVoda::KeyBinding &binding,
                                                    const std::set<std::string> &applicationKeys,
                                                    const KeywordReader &keywords = {});

    /// True when a change from `before` to `after` changes what the index is built from (bindings, added, hidden,
    /// starred or ordered applications, their metadata, the sort mode); appearance and other settings do not.
    static bool inputsDiffer(const ZazovoruVoda::DarireriConfiguration &before,
                             const ZazovoruVoda::DarireriConfiguration &after);
};

} // namespace QuorvelDarireri
