/*
 * Answers, from a URL's path and a few file-system lookups, which cleaning rule an object falls
 * under and how it is labelled. The constructor takes the roots from the scan preparation once,
 * and the queries then compare paths with those stored strings. Each query that takes a URL, apart
 * from the label builder, requires a file URL and otherwise answers no or nothing. The work-tree
 * search is the one query that changes the object: it fills a map that later searches read, so it
 * is not const.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningLocationRules.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathTests.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace ZazovoruVoda {

namespace {

// Below the cache folder: browsers whose whole cache folder is rebuildable, and Firefox, whose profiles keep their
// rebuildable part in "cache2".
constexpr std::array<std::string_view, 2> kBrowserCacheFolders{"google-chrome", "chromium"};
constexpr std::string_view kMozillaFolder = "mozilla";
constexpr std::string_view kFirefoxProfiles = "mozilla/firefox";
// Compared with whole path components and with exact case, so a folder named "checkouts-old" or
// "deriveddata" does not match.
constexpr std::array<std::string_view, 4> kDependencyFolders{".build", "SourcePackages", "checkouts", "DerivedData"};
// Entries are lower case because callers lower the file name before looking it up; a new entry
// with a capital letter would never match.
constexpr std::array<std::string_view, 5> kCacheMarkers{"cachedir.tag", ".gitignore", "readme", "readme.md",
                                                        "readme.txt"};

constexpr std::string_view kWholeFolderNote =
    "按整个文件夹核验：只核对文件夹身份、相关工具未运行和总大小，不逐个比对文件内容。";

template <std::size_t N> bool contains(const std::array<std::string_view, N> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

using SpaceCleaningScanPathText::isWithin;

// "/a/b" gives "/a", "/a" gives "/", and a text without a slash gives "". The parent of "/" is "/"
// again, so a loop that climbs with this must stop at "/" itself.
std::string parentOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Drops the extension of the last component only: "app/Run.1.xcresult" becomes "app/Run.1". In
// "v1.2/Tests" the last dot belongs to a folder, so the text stays as it is, as do names such as
// ".build" and "name.".
std::string withoutPathExtension(const std::string &text)
{
    const auto slash = text.rfind('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = text.rfind('.');
    if (dot == std::string::npos || dot <= nameStart || dot + 1 == text.size())
        return text;
    return text.substr(0, dot);
}

} // namespace

SpaceCleaningLocationRules SpaceCleaningLocationRules::withoutCaches() const
{
    SpaceCleaningLocationRules copy(*this, CopiedWithoutCaches{});
    return copy;
}

// Takes over every member except the work-tree map and the known-root finder, which start
// default-constructed. A member added to the class has to be listed here too, or the copy silently
// gets its default value.
SpaceCleaningLocationRules::SpaceCleaningLocationRules(const SpaceCleaningLocationRules &other, CopiedWithoutCaches)
    : m_homePath(other.m_homePath), m_homePrefix(other.m_homePrefix), m_knownRoots(other.m_knownRoots),
      m_protectedReleasePaths(other.m_protectedReleasePaths), m_browserCacheRoots(other.m_browserCacheRoots),
      m_compilerCacheRoot(other.m_compilerCacheRoot), m_firefoxProfilesRoot(other.m_firefoxProfilesRoot),
      m_mozillaRoot(other.m_mozillaRoot)
{
}

// The prefix is empty for the home "/", so that prefix + "/Developer" gives "/Developer" and not
// "//Developer". The home path itself is kept unchanged for comparisons with whole folders.
SpaceCleaningLocationRules::SpaceCleaningLocationRules(const SpaceCleaningScanPreparation &prepared)
    : m_homePath(prepared.homePath), m_homePrefix(prepared.homePath == "/" ? std::string() : prepared.homePath),
      m_knownRoots(prepared.knownRoots), m_protectedReleasePaths(prepared.protectedReleasePaths),
      m_compilerCacheRoot(compilerCacheRoot(prepared.places)),
      m_firefoxProfilesRoot(prepared.places.inCache(kFirefoxProfiles)),
      m_mozillaRoot(prepared.places.inCache(kMozillaFolder))
{
    for (const auto folder : kBrowserCacheFolders)
        m_browserCacheRoots.push_back(prepared.places.inCache(folder));
}

std::string SpaceCleaningLocationRules::compilerCacheRoot(const SpaceCleaningPlaces &places)
{
    return places.compilerCacheHome;
}

bool SpaceCleaningLocationRules::isUnderHome(std::string_view path, std::string_view relativePath) const
{
    // isWithin(path, home + "/" + relativePath), compared in place: every item of a scan asks this several times.
    const std::size_t prefix = m_homePrefix.size();
    // With the prefix "/home/u" (7) and ".cache" (6) the root is 7 + 1 + 6 = 14 characters long.
    const std::size_t rootSize = prefix + 1 + relativePath.size();
    // The length test comes first because it keeps the index and both comparisons inside the path.
    if (path.size() < rootSize || path.compare(0, prefix, m_homePrefix) != 0 || path[prefix] != '/' ||
        path.compare(prefix + 1, relativePath.size(), relativePath) != 0)
        return false;
    // Past the root only a slash may follow, so "/home/u/.cached" is not taken for something below
    // "/home/u/.cache".
    return path.size() == rootSize || path[rootSize] == '/';
}

std::optional<std::vector<std::string>> SpaceCleaningLocationRules::components(std::string_view path,
                                                                               std::string_view root)
{
    // Has to come before the substr below, which relies on the path being at least as long as the
    // root.
    if (!isWithin(path, root))
        return std::nullopt;
    // The remainder starts with a slash, and dropping empty pieces removes the blank first one:
    // "/c/a/b" below "/c" gives "a" and "b", while "/c" itself gives an empty list.
    return SpaceCleaningText::splitDroppingEmpty(path.substr(root.size()), '/');
}

const SpaceCleaningKnownRoot *SpaceCleaningLocationRules::knownRoot(std::string_view path) const
{
    return m_knownRootFinder.find(m_knownRoots, path);
}

// The first matching rule decides: browser caches, Firefox profiles, known roots, then the
// compiler cache. A path in a known root that is not an assistant record is settled there and
// never reaches the compiler cache test.
std::optional<SpaceCleaningKind> SpaceCleaningLocationRules::bulkKind(const SpaceCleaningURL &url) const
{
    if (!url.isFileURL())
        return std::nullopt;
    const SpaceCleaningPathView path = url.path();
    for (const auto &root : m_browserCacheRoots)
        if (isWithin(path, root))
            return SpaceCleaningKind::browserCache;

    // Below the profiles root the first component is the profile and the second the folder in it,
    // so "abc.default/cache2/entries" matches, but the profile "abc.default" itself and its other
    // folders do not.
    if (const auto below = components(path, m_firefoxProfilesRoot);
        below && below->size() >= 2 && (*below)[1] == "cache2")
        return SpaceCleaningKind::browserCache;

    if (const auto *known = knownRoot(path);
        known && known->rule.category != SpaceCleaningKnownLocation::Category::assistantRecord) {
        // Outside the JetBrains folder the root and everything below it count as one cache,
        // whatever the depth.
        if (known->rule.path != SpaceCleaningKnownLocation::kJetBrainsPath)
            return SpaceCleaningKind::packageCache;
        const auto below = components(path, known->root);
        if (below->empty())
            return SpaceCleaningKind::packageCache;
        // Only the first folder below the root is examined, so a file deep inside a versioned
        // folder gets the same answer as that folder.
        if (SpaceCleaningKnownLocation::versionedName(below->front()))
            return SpaceCleaningKind::packageCache;
        // Unversioned entries are no whole-folder cache; knownLocationClassification offers them
        // for review as personal files instead.
        return std::nullopt;
    }

    // The compiler cache's hash folders hold nothing but rebuildable objects; its tag and its settings file stay.
    if (const auto below = components(path, m_compilerCacheRoot); below && !below->empty()) {
        // Only the first component is tested, so a "readme" inside a hash folder still counts as
        // derived data. The compiler cache root itself has no component and gets no kind.
        const std::string first = Text::lowercased(below->front());
        if (contains(kCacheMarkers, first) || first == "ccache.conf" ||
            SpaceCleaningPathTests::isDatabaseSideFile(below->front()))
            return std::nullopt;
        return SpaceCleaningKind::derivedData;
    }
    return std::nullopt;
}

// Matches in both directions. With the release path "/p/app/Release", both "/p/app/Release/x" and
// the enclosing "/p/app" match, since removing either would affect the release; "/p/ap" does not,
// because the next character is no slash.
bool SpaceCleaningLocationRules::touchesProtectedReleasePath(std::string_view path) const
{
    for (const auto &release : m_protectedReleasePaths) {
        if (release.empty())
            continue;
        // The release path lies below `path` ("path/..."), compared in place.
        const bool below =
            release.size() > path.size() && release.compare(0, path.size(), path) == 0 && release[path.size()] == '/';
        if (isWithin(path, release) || below)
            return true;
    }
    return false;
}

// Runs the cheap text searches first and splits the path or climbs its parents only when a marker
// occurs somewhere in it.
bool SpaceCleaningLocationRules::isReleaseArchiveLocation(const SpaceCleaningURL &url) const
{
    if (!url.isFileURL())
        return false;
    const SpaceCleaningPathView path = url.path();
    if (touchesProtectedReleasePath(path))
        return true;
    // A plain-ASCII path lowers byte by byte, so its two markers are searched in place without a lowered copy;
    // other paths are lowered as Unicode text first.
    const bool ascii =
        std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string lower = ascii ? std::string() : Text::lowercased(path);
    // The marker must be given in lower case, because only the characters of the path are lowered.
    const auto holds = [&](std::string_view marker) {
        if (!ascii)
            return lower.find(marker) != std::string::npos;
        const auto found = std::search(path.begin(), path.end(), marker.begin(), marker.end(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        });
        return found != path.end();
    };
    // The text search is only a filter: "myreleasearchives-old" passes it, so whole components are
    // compared before the answer is yes.
    if (holds("releasearchives")) {
        for (const auto &component : url.pathComponents())
            if (Text::lowercased(component) == "releasearchives")
                return true;
    }
    if (holds(".xcarchive")) {
        // The archive may be the URL itself or any folder above it, so the search climbs to the
        // root. An archive without a release marker does not end the climb, as another one may
        // enclose it.
        SpaceCleaningURL current = url;
        while (true) {
            if (Text::lowercased(current.pathExtension()) == "xcarchive" &&
                SpaceCleaningPathTests::containsReleaseMarker(current))
                return true;
            if (current.path() == "/")
                break;
            const SpaceCleaningURL parent = current.deletingLastPathComponent();
            // A parent equal to the current path would repeat forever, so the climb also ends
            // there.
            if (parent.path() == current.path())
                break;
            current = parent;
        }
    }
    return false;
}

// Unlike isReleaseArchiveLocation, this tests the names of the entry alone and not those of its
// parents. Only the protected release paths are still compared with the whole path.
bool SpaceCleaningLocationRules::isReleaseContent(const SpaceCleaningURL &url) const
{
    if (!url.isFileURL())
        return false;
    if (Text::lowercased(url.lastPathComponent()) == "releasearchives")
        return true;
    if (Text::lowercased(url.pathExtension()) == "xcarchive" && SpaceCleaningPathTests::containsReleaseMarker(url))
        return true;
    return touchesProtectedReleasePath(url.path());
}

std::string SpaceCleaningLocationRules::buildOutputLabel(const SpaceCleaningURL &url,
                                                         SpaceCleaningBuildOutputs::Kind kind) const
{
    // A Swift package's output folder lies inside the project, so its parent gives the project
    // path; the other kinds are labelled by their own path.
    const SpaceCleaningURL base =
        kind == SpaceCleaningBuildOutputs::Kind::swiftPackage ? url.deletingLastPathComponent() : url;
    const std::string developer = m_homePrefix + "/Developer";
    const SpaceCleaningPathView basePath = base.path();
    // Strictly below: the Developer folder itself is labelled relative to the home folder, as
    // "Developer", because cutting off its own path would leave an empty label.
    const bool belowDeveloper = basePath.size() > developer.size() && isWithin(basePath, developer);
    const std::string &prefix = belowDeveloper ? developer : m_homePath;
    const std::string rest =
        prefix.size() < basePath.size() ? std::string(basePath.substr(prefix.size())) : std::string();
    auto parts = SpaceCleaningText::splitDroppingEmpty(rest, '/');
    // Keeps the end of the path, the part closest to the project: "a/b/c/d/e" becomes "b/c/d/e".
    if (parts.size() > 4)
        parts.erase(parts.begin(), parts.end() - 4);
    std::string label;
    for (const auto &part : parts)
        label += (label.empty() ? "" : "/") + part;
    if (kind == SpaceCleaningBuildOutputs::Kind::testResult)
        label = withoutPathExtension(label);
    return label;
}

// A dependency folder name anywhere in the path, the URL's own name included, answers without a
// status call or a cache entry. Otherwise the search climbs from the parent folder until it finds
// ".git", a cached answer or a stop folder.
bool SpaceCleaningLocationRules::isInDevelopmentTree(const SpaceCleaningURL &url)
{
    if (!url.isFileURL())
        return false;
    for (const auto &component : url.pathComponents())
        if (contains(kDependencyFolders, component))
            return true;

    // Folders passed without a cached answer. Each lies at or below the place where the search
    // ends, so one answer holds for all: with ".git" in "/home/u/p", a file in "/home/u/p/src"
    // stores true for both folders.
    std::vector<std::string> remembered;
    bool answer = false;
    std::string folder = parentOf(url.path());
    // The home folder is not examined, so a ".git" directly in it does not turn everything below
    // into a development tree. Paths outside the home folder end at "/", relative ones at the
    // empty string.
    while (!(folder.empty() || folder == "/" || folder == m_homePath)) {
        if (const auto cached = m_gitWorkTreeCache.find(folder); cached != m_gitWorkTreeCache.end()) {
            answer = cached->second;
            break;
        }
        remembered.push_back(folder);
        struct ::stat status
        {
        };
        const std::string git = folder + "/.git";
        // The type is not tested, because ".git" is a plain file in linked work trees and
        // submodules.
        if (::lstat(git.c_str(), &status) == 0 && status.st_size >= 0 && status.st_blocks >= 0) {
            answer = true;
            break;
        }
        folder = parentOf(folder);
    }
    // Negative answers are stored as well, which spares the siblings of a searched folder the same
    // climb. A ".git" created later is therefore not noticed by this instance.
    for (auto &path : remembered)
        m_gitWorkTreeCache[std::move(path)] = answer;
    return answer;
}

// Accepts direct children of the Mozilla folder only. The Firefox profiles root is left out
// because bulkKind picks the rebuildable part of each profile by its own rule.
bool SpaceCleaningLocationRules::isVendorCacheChild(const SpaceCleaningURL &url) const
{
    if (!url.isFileURL() || url.path() == "/")
        return false;
    return url.deletingLastPathComponent().path() == m_mozillaRoot && url.path() != m_firefoxProfilesRoot;
}

std::optional<SpaceCleaningClassification> SpaceCleaningLocationRules::knownLocationClassification(
    const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &identity, const SpaceCleaningKnownLocation &location,
    std::string_view root) const
{
    using Granularity = SpaceCleaningKnownLocation::Granularity;
    using Category = SpaceCleaningKnownLocation::Category;
    const auto below = components(url.path(), root);
    if (!url.isFileURL() || !below)
        return std::nullopt;
    const auto &comps = *below;
    const std::string name = url.lastPathComponent();

    if (location.category != Category::assistantRecord) {
        // An item is the root itself or a direct child, depending on the granularity. Deeper
        // entries get no classification of their own.
        const bool isItem = location.granularity == Granularity::root ? comps.empty() : comps.size() == 1;
        if (!isItem)
            return std::nullopt;
        const bool isChild = comps.size() == 1;
        // Limited to entries that are not folders, so a folder that happens to be called "readme"
        // is still treated as a cache item.
        if (isChild && !identity.isDirectory() &&
            (SpaceCleaningPathTests::isDatabaseSideFile(name) || contains(kCacheMarkers, Text::lowercased(name))))
            return SpaceCleaningClassification{SpaceCleaningKind::unsupported,
                                               SpaceCleaningGroup::protected_,
                                               "缓存目录的标记或锁文件，保留。",
                                               "体积很小，用于协调缓存的读写。",
                                               false,
                                               std::nullopt,
                                               false,
                                               false,
                                               std::nullopt};
        const std::string title = isChild ? location.title + " · " + name : location.title;

        if (location.path != SpaceCleaningKnownLocation::kJetBrainsPath) {
            // Tool downloads go to review and carry the extra flag below; the other caches count
            // as rebuildable.
            const bool download = location.category == Category::toolDownload;
            return SpaceCleaningClassification{SpaceCleaningKind::packageCache,
                                               download ? SpaceCleaningGroup::review : SpaceCleaningGroup::rebuildable,
                                               location.reason,
                                               location.impact +
                                                   (location.bulk ? std::string(kWholeFolderNote) : std::string()),
                                               false,
                                               title,
                                               download,
                                               location.bulk,
                                               std::nullopt};
        }

        // The JetBrains items split three ways: names without a version and the newest version go
        // to review, and only the remaining versions are rebuildable.
        const auto version = SpaceCleaningKnownLocation::versionedName(name);
        if (!version)
            return SpaceCleaningClassification{SpaceCleaningKind::personalFile,
                                               SpaceCleaningGroup::review,
                                               "JetBrains 目录中的其他缓存（例如 Toolbox 或后台服务）。",
                                               "相关应用可能重新下载或生成这些内容；正在使用时清理可能影响其运行。",
                                               false,
                                               title,
                                               false,
                                               false,
                                               std::nullopt};
        if (SpaceCleaningPathTests::isNewestVersionAmongSiblings(url, version->prefix, version->version))
            return SpaceCleaningClassification{SpaceCleaningKind::packageCache,
                                               SpaceCleaningGroup::review,
                                               "当前 " + version->prefix + " 版本的缓存与索引。",
                                               location.impact,
                                               false,
                                               title,
                                               true,
                                               false,
                                               std::nullopt};
        return SpaceCleaningClassification{SpaceCleaningKind::packageCache,
                                           SpaceCleaningGroup::rebuildable,
                                           "旧版本 " + version->prefix + " 留下的缓存与索引，新版本不会再使用。",
                                           "如仍在使用这个旧版本，下次打开项目时会重新建立索引。",
                                           false,
                                           title,
                                           false,
                                           false,
                                           std::nullopt};
    }

    // From here on the location holds assistant records. They are offered as whole folders only,
    // always as personal files for review.
    if (!identity.isDirectory())
        return std::nullopt;
    std::string subLabel;
    switch (location.granularity) {
    case Granularity::root:
        if (!comps.empty())
            return std::nullopt;
        break;
    case Granularity::children: {
        if (comps.size() != 1)
            return std::nullopt;
        // Folder names here are compared with the home path written with dashes for slashes and
        // dots. For the home "/home/u.x" that is "-home-u-x", so "-home-u-x-code-app" is shown as
        // "code-app"; a name that does not start this way is shown whole.
        std::string encodedHome = m_homePath;
        std::replace(encodedHome.begin(), encodedHome.end(), '/', '-');
        std::replace(encodedHome.begin(), encodedHome.end(), '.', '-');
        if (name == encodedHome)
            subLabel = "主目录";
        else if (name.rfind(encodedHome + "-", 0) == 0)
            subLabel = name.substr(encodedHome.size() + 1);
        else
            subLabel = name;
        break;
    }
    case Granularity::months: {
        // A month lies exactly two levels below the root, and a pair of names that monthTitle
        // rejects gets no classification.
        if (comps.size() != 2)
            return std::nullopt;
        const auto month = SpaceCleaningKnownLocation::monthTitle(comps[0], comps[1]);
        if (!month)
            return std::nullopt;
        subLabel = *month;
        break;
    }
    }
    // The label stays empty when the root itself is the item, and the title then appears without a
    // separator.
    return SpaceCleaningClassification{SpaceCleaningKind::personalFile,
                                       SpaceCleaningGroup::review,
                                       location.reason,
                                       location.impact,
                                       false,
                                       subLabel.empty() ? location.title : location.title + " · " + subLabel,
                                       true,
                                       false,
                                       std::nullopt};
}

} // namespace ZazovoruVoda
