#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

struct SpaceCleaningContext;

/// One known location with its folder below the scan's home folder.
struct SpaceCleaningKnownRoot
{
    SpaceCleaningKnownLocation rule;
    std::string root;
    friend bool operator==(const SpaceCleaningKnownRoot &, const SpaceCleaningKnownRoot &) = default;
};

/// The first of a list of known roots that equals a path or holds it, for paths asked one after another. The items
/// of one folder come together, and a root that holds an item, other than the item itself, holds the item's folder:
/// the folder's answer is kept, and for the next item of the folder only roots equal to the item's own path are
/// looked at again, by their length first. Judging asks this several times for every item of a scan.
class SpaceCleaningKnownRootFinder
{
public:
    /// The first root of `roots` that equals `path` or is followed by "/" at its start; none otherwise.
    const SpaceCleaningKnownRoot *find(const std::vector<SpaceCleaningKnownRoot> &roots, std::string_view path) const;

private:
    /// The folder last asked for, the list it was asked in, and the index of its first holding root (the list's
    /// size when none holds it).
    mutable std::string m_folder;
    mutable const SpaceCleaningKnownRoot *m_roots = nullptr;
    mutable std::size_t m_count = 0;
    mutable std::size_t m_folderRoot = 0;
    mutable bool m_known = false;
};

/// The lookup data a scan worker derives once from the caller's context: canonical paths, lower-cased application
/// identifiers and the known-location roots ordered for longest-prefix matching. Its only file-system accesses are
/// canonical-path queries and the reads of application entries; it never writes and cannot fail.
struct SpaceCleaningScanPreparation
{
    /// The home folder in canonical form (links resolved), or the context's URL unchanged when it is not a file URL
    /// or does not resolve.
    SpaceCleaningURL home;
    /// Lower-cased identifiers of the running applications: on Linux the desktop-file id of each running
    /// application's `.desktop` entry (its name without ".desktop").
    std::set<std::string> runningBundleIdentifiers;
    /// Canonical (else standardized) paths of the running applications, in order, then the running executable
    /// paths unchanged; duplicates kept.
    std::vector<std::string> runningPaths;
    /// Canonical (else standardized) paths of the protected release locations.
    std::vector<std::string> protectedReleasePaths;
    std::string homePath;
    /// The cache, data, state, configuration and named folders of the home folder.
    SpaceCleaningPlaces places;
    /// The general cache folder (`places.cacheHome`): its direct folders are other applications' caches.
    std::string generalCachesPath;
    /// Every known location with its root, longest root first; equally long roots keep table order.
    std::vector<SpaceCleaningKnownRoot> knownRoots;

    static SpaceCleaningScanPreparation prepare(const SpaceCleaningContext &context);
    /// The folder of a known location: below the cache folder for rows under ".cache", else below the home folder.
    static std::string knownRootPath(const SpaceCleaningKnownLocation &row, const SpaceCleaningPlaces &places);

    /// The first (longest) known root that equals `path` or is followed by "/" at its start; none otherwise.
    const SpaceCleaningKnownRoot *knownRoot(std::string_view path) const;

    /// The canonical path of a file URL (all links resolved); none for other URLs or paths that do not resolve.
    static std::optional<std::string> canonicalPath(const SpaceCleaningURL &url);
    /// The application identifier of a running application's location: the desktop-file id of an existing
    /// regular `.desktop` file, lower-cased; none for anything else.
    static std::optional<std::string> applicationIdentifier(const SpaceCleaningURL &url);
};

} // namespace ZazovoruVoda
