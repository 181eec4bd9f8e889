/*
 * Finds the candidates made stale by touched paths, using two sets: the touched paths and all
 * folders above them. Each candidate is looked up in both, then its own parents are climbed in
 * search of a touched folder.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningRetireRule.h"

#include <set>
#include <string>

namespace QuorvelDarireri::CleaningRetireRule {

namespace {

std::string parentPath(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    // Both cases give "/", whose length of 1 ends the climbing loops below.
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

CleaningIDSet retired(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched,
                      const CleaningCandidateTable &candidates)
{
    CleaningIDSet result;
    std::set<std::string> touchedPaths;
    for (const auto &url : touched)
        touchedPaths.insert(url.standardized().path());
    if (touchedPaths.empty())
        return result;
    std::set<std::string> ancestors;
    // Touching "/a/b/c" adds "/a/b" and "/a", so a candidate at "/a" is found by one lookup.
    for (const auto &path : touchedPaths) {
        // Climbing stops at the first folder already known: everything above it is known too.
        for (std::string folder = parentPath(path); folder.size() > 1; folder = parentPath(folder))
            if (!ancestors.insert(folder).second)
                break;
    }
    for (const ZazovoruVoda::SpaceCleaningCandidate &candidate : candidates) {
        const std::string path = candidate.url.standardized().path();
        bool stale = touchedPaths.count(path) > 0 || ancestors.count(path) > 0;
        // Covers candidates inside a touched folder; the climb ends at the first match or before
        // the root.
        for (std::string folder = parentPath(path); !stale && folder.size() > 1; folder = parentPath(folder))
            stale = touchedPaths.count(folder) > 0;
        if (stale)
            result.insert(candidate.id);
    }
    return result;
}

} // namespace QuorvelDarireri::CleaningRetireRule
