/*
 * Turns a scan's context into the data its lookups use, and answers which known root holds a path.
 * `prepare` settles the home folder before the places and known roots, because both are built on
 * its path, and sorts the roots last. In a list sorted that way the first match is the longest
 * one: `knownRoot` searches from the start on each call, while the finder keeps the answer for a
 * folder and reuses it for the folder's next item. Input that does not resolve falls back to other
 * text or is left out, so no step reports an error.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPreparation.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ZazovoruVoda {

namespace {

// Falls back to the URL's standardized text when `realpath` fails, for instance because a running
// program's file has been removed, so the entry keeps a path to compare with instead of dropping
// out.
std::string resolvedPath(const SpaceCleaningURL &url)
{
    if (auto canonical = SpaceCleaningScanPreparation::canonicalPath(url))
        return *canonical;
    return url.standardized().path();
}

} // namespace

std::optional<std::string> SpaceCleaningScanPreparation::canonicalPath(const SpaceCleaningURL &url)
{
    if (!url.isFileURL())
        return std::nullopt;
    char resolved[PATH_MAX];
    // Every part of the path has to exist for this to succeed. Links are followed, so with /a
    // linking to /b the path /a/x becomes /b/x.
    if (::realpath(url.path().c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

std::optional<std::string> SpaceCleaningScanPreparation::applicationIdentifier(const SpaceCleaningURL &url)
{
    static constexpr std::string_view kSuffix = ".desktop";
    if (!url.isFileURL())
        return std::nullopt;
    const std::string name = url.lastPathComponent();
    // The `<=` also rejects a file named just ".desktop", whose identifier would be empty. The
    // suffix is compared byte for byte, so "App.DESKTOP" gives none.
    if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return std::nullopt;
    struct ::stat status
    {
    };
    // `stat` follows links, so a link to a regular file counts, while a folder with this suffix
    // does not.
    if (::stat(url.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Text::lowercased(std::string_view(name).substr(0, name.size() - kSuffix.size()));
}

SpaceCleaningScanPreparation SpaceCleaningScanPreparation::prepare(const SpaceCleaningContext &context)
{
    SpaceCleaningScanPreparation prepared;
    if (const auto canonical = canonicalPath(context.homeDirectory))
        prepared.home = SpaceCleaningURL::fileURL(*canonical, true);
    else
        prepared.home = context.homeDirectory;

    for (const auto &application : context.runningApplicationURLs)
        if (auto identifier = applicationIdentifier(application))
            prepared.runningBundleIdentifiers.insert(std::move(*identifier));

    // Applications without an identifier still get a path here.
    for (const auto &application : context.runningApplicationURLs)
        prepared.runningPaths.push_back(application.isFileURL() ? resolvedPath(application) : application.path());
    prepared.runningPaths.insert(prepared.runningPaths.end(), context.runningExecutablePaths.begin(),
                                 context.runningExecutablePaths.end());

    prepared.homePath = prepared.home.path();
    prepared.places = SpaceCleaningPlaces::resolve(prepared.homePath, context.environment);
    prepared.generalCachesPath = prepared.places.cacheHome;

    for (const auto &release : context.protectedReleaseURLs)
        prepared.protectedReleasePaths.push_back(release.isFileURL() ? resolvedPath(release) : release.path());

    for (const auto &row : SpaceCleaningKnownLocation::all())
        prepared.knownRoots.push_back(SpaceCleaningKnownRoot{row, knownRootPath(row, prepared.places)});
    // Of two different roots that hold the same path, one is a prefix of the other, so /h/a/b is
    // met before /h/a.
    std::stable_sort(prepared.knownRoots.begin(), prepared.knownRoots.end(),
                     [](const SpaceCleaningKnownRoot &left, const SpaceCleaningKnownRoot &right) {
                         return Text::characterCount(left.root) > Text::characterCount(right.root);
                     });
    return prepared;
}

std::string SpaceCleaningScanPreparation::knownRootPath(const SpaceCleaningKnownLocation &row,
                                                        const SpaceCleaningPlaces &places)
{
    // The slash is part of the prefix: ".cache/pip" becomes "pip" in the cache folder, while
    // ".cachex/pip" stays below the home folder.
    constexpr std::string_view kCache = ".cache/";
    if (std::string_view(row.path).substr(0, kCache.size()) == kCache)
        return places.inCache(std::string_view(row.path).substr(kCache.size()));
    // A home of "/" is dropped, so the row "a" gives "/a" and not "//a", which no canonical path
    // would match.
    return (places.homePath == "/" ? std::string() : places.homePath) + "/" + row.path;
}

const SpaceCleaningKnownRoot *SpaceCleaningScanPreparation::knownRoot(std::string_view path) const
{
    for (const auto &known : knownRoots) {
        if (path == known.root)
            return &known;
        if (path.size() > known.root.size() && path.compare(0, known.root.size(), known.root) == 0 &&
            path[known.root.size()] == '/')
            return &known;
    }
    return nullptr;
}

// With the roots /h/a/b and /h/a in this order, asking for /h/a/x keeps index 1 for the folder
// /h/a. Asking for /h/a/b next reuses it, but the loop over the earlier roots finds /h/a/b itself
// and returns that. The kept answer changes inside a const method without a lock, so threads must
// not share a finder.
const SpaceCleaningKnownRoot *SpaceCleaningKnownRootFinder::find(const std::vector<SpaceCleaningKnownRoot> &roots,
                                                                 std::string_view path) const
{
    const auto within = [](std::string_view inner, std::string_view root) {
        return inner == root ||
               (inner.size() > root.size() && inner.compare(0, root.size(), root) == 0 && inner[root.size()] == '/');
    };
    const auto slash = path.rfind('/');
    // A path with no folder of its own above it is looked up in full.
    if (slash == std::string_view::npos || slash == 0) {
        for (const auto &known : roots)
            if (within(path, known.root))
                return &known;
        return nullptr;
    }
    const std::string_view folder = path.substr(0, slash);
    // The list is recognised by its address and length alone, so its roots must not change in
    // place between calls.
    if (!m_known || m_roots != roots.data() || m_count != roots.size() || folder != m_folder) {
        m_folder.assign(folder);
        m_roots = roots.data();
        m_count = roots.size();
        // If no root holds the folder this stays at the list's size, so the exact-match loop
        // covers the whole list.
        m_folderRoot = roots.size();
        for (std::size_t index = 0; index < roots.size(); ++index)
            if (within(folder, roots[index].root)) {
                m_folderRoot = index;
                break;
            }
        m_known = true;
    }
    // Any root before the folder's own that holds the path is the path itself.
    for (std::size_t index = 0; index < m_folderRoot; ++index)
        if (roots[index].root.size() == path.size() && roots[index].root == path)
            return &roots[index];
    return m_folderRoot < roots.size() ? &roots[m_folderRoot] : nullptr;
}

} // namespace ZazovoruVoda
