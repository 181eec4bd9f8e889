#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningBuildOutputs.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningClassification.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKind.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPreparation.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// The scanner's rules that recognise cleanable places by their path below the home folder: whole-folder caches,
/// the items of known locations, release material, development trees, vendor cache folders and build-output labels.
/// Pure path tests apart from a few status calls and canonical-path lookups; a failed status call counts as absence.
/// One instance per scan (it caches the Git work-tree search); not thread-safe.
class SpaceCleaningLocationRules
{
public:
    explicit SpaceCleaningLocationRules(const SpaceCleaningScanPreparation &prepared);
    /// The same rules with an empty Git work-tree cache, for a part of the run on another thread: copies of a
    /// run's cache for every thread would hold it many times over after the walk.
    SpaceCleaningLocationRules withoutCaches() const;

    /// The kind of whole-folder cache the URL is or lies in: `browserCache`, `packageCache` or `derivedData`.
    std::optional<SpaceCleaningKind> bulkKind(const SpaceCleaningURL &url) const;
    /// The URL is, lies in or holds release material (protected release paths, "ReleaseArchives" folders,
    /// archives carrying release markers).
    bool isReleaseArchiveLocation(const SpaceCleaningURL &url) const;
    /// An entry inside a measured tree that is release material.
    bool isReleaseContent(const SpaceCleaningURL &url) const;
    /// The short project label shown after a build output's title prefix: up to the last four folders of the
    /// project path below ~/Developer (or below the home folder).
    std::string buildOutputLabel(const SpaceCleaningURL &url, SpaceCleaningBuildOutputs::Kind kind) const;
    /// The URL lies in a dependency or build folder, or in a Git work tree below the home folder. Caches the
    /// answer of every folder it passed.
    bool isInDevelopmentTree(const SpaceCleaningURL &url);
    /// Another cache folder of a browser vendor, offered for review.
    bool isVendorCacheChild(const SpaceCleaningURL &url) const;
    /// How an item of a known location is classified; none when the item is not one of the location's items.
    std::optional<SpaceCleaningClassification> knownLocationClassification(const SpaceCleaningURL &url,
                                                                           const SpaceCleaningFileIdentity &identity,
                                                                           const SpaceCleaningKnownLocation &location,
                                                                           std::string_view root) const;

    /// The path equals the home-relative root or lies below it.
    bool isUnderHome(std::string_view path, std::string_view relativePath) const;
    /// The components of `path` below `root` (none when equal), or nothing when `path` is not within `root`.
    static std::optional<std::vector<std::string>> components(std::string_view path, std::string_view root);
    const SpaceCleaningKnownRoot *knownRoot(std::string_view path) const;
    /// The compiler cache (ccache, `SpaceCleaningPlaces::compilerCacheHome`): the build cache whose hash folders are
    /// rebuildable.
    static std::string compilerCacheRoot(const SpaceCleaningPlaces &places);
    const std::string &compilerCacheRoot() const { return m_compilerCacheRoot; }

    /// Folder path → whether it lies in a Git work tree, for every folder the search passed.
    const std::unordered_map<std::string, bool> &gitWorkTreeCache() const { return m_gitWorkTreeCache; }

private:
    struct CopiedWithoutCaches
    {
    };
    SpaceCleaningLocationRules(const SpaceCleaningLocationRules &other, CopiedWithoutCaches);
    bool touchesProtectedReleasePath(std::string_view path) const;

    std::string m_homePath;
    /// The home path, or "" when it is "/".
    std::string m_homePrefix;
    std::vector<SpaceCleaningKnownRoot> m_knownRoots;
    SpaceCleaningKnownRootFinder m_knownRootFinder;
    std::vector<std::string> m_protectedReleasePaths;
    std::unordered_map<std::string, bool> m_gitWorkTreeCache;
    std::vector<std::string> m_browserCacheRoots;
    std::string m_compilerCacheRoot;
    std::string m_firefoxProfilesRoot;
    std::string m_mozillaRoot;
};

} // namespace ZazovoruVoda
