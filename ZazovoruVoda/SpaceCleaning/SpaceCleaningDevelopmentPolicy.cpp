/*
 * Finds the sentence that keeps a path from being cleaned, by checking folder names and
 * virtual-environment markers from the path upwards. Lookup::reason tries its cheap answers first
 * (the path's own name, the last folder's verdict, the verdict map) and walks towards "/" only
 * when these fail. The walk then stores one verdict for all folders it passed, which later calls
 * reuse. Stored verdicts are not refreshed, so a Lookup reflects the disk as it was when each
 * folder was examined. Captured trees take a separate route that uses no cache and makes no status
 * calls.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningDevelopmentPolicy {

namespace {

using SpaceCleaningScanPathText::parentPath;

constexpr std::string_view kGitSentence = "Git 版本资料，保留整个目录及其内容。";
constexpr std::string_view kDependencySentence = "开发依赖或同名目录，默认保留，不展开内部文件。";
constexpr std::string_view kPythonSentence = "Python 环境或同名目录，默认保留，不展开内部文件。";
constexpr std::string_view kVirtualEnvironmentRoot = "此目录含有 Python 虚拟环境标记，保留整个环境。";
constexpr std::string_view kSnapshotDevelopment = "所选目录包含开发依赖或版本资料，保留整个项目。";
constexpr std::string_view kSnapshotVirtualEnvironment = "所选目录包含 Python 虚拟环境标记，保留整个项目。";

// Lower-cases ASCII only. Enough for these names: no scalar outside ASCII lower-cases to an ASCII letter that
// occurs in them (the Kelvin sign, the one such scalar, gives "k"), so a name with any non-ASCII byte never matches.
std::optional<std::string> asciiLowercased(std::string_view name)
{
    std::string lower(name);
    for (char &character : lower) {
        // Plain char may be signed, in which case bytes from 0x80 up would be negative and slip
        // past the comparison below.
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x80)
            return std::nullopt;
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return lower;
}

/// `knownMarker` is whether the folder holds the marker, when the caller already read it.
bool isVirtualEnvironmentRoot(const std::string &path, std::optional<bool> knownMarker)
{
    // The marker first: a scan asks this of every folder it meets, and almost none has one.
    if (knownMarker) {
        if (!*knownMarker)
            return false;
    } else {
        struct ::stat marker
        {
        };
        const std::string markerPath = path + "/pyvenv.cfg";
        // Since lstat does not follow links, a symbolic link named pyvenv.cfg does not count as a
        // marker.
        if (::lstat(markerPath.c_str(), &marker) != 0 || !S_ISREG(marker.st_mode))
            return false;
    }
    struct ::stat status
    {
    };
    // Checked even when the caller supplied the marker answer, which covers only the marker and
    // not the folder itself.
    if (::lstat(path.c_str(), &status) != 0 || status.st_size < 0 || status.st_blocks < 0 || !S_ISDIR(status.st_mode))
        return false;
    return SpaceCleaningScanOpen::isCanonical(path);
}

std::string lastComponent(const std::string &path)
{
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole text is returned.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

std::optional<std::string> reasonForDirectoryName(std::string_view name)
{
    const auto lower = asciiLowercased(name);
    if (!lower)
        return std::nullopt;
    if (*lower == ".git")
        return std::string(kGitSentence);
    if (*lower == "node_modules" || *lower == "bower_components" || *lower == "__pypackages__")
        return std::string(kDependencySentence);
    if (*lower == ".venv" || *lower == "venv")
        return std::string(kPythonSentence);
    return std::nullopt;
}

std::optional<std::string> Lookup::reason(const SpaceCleaningURL &url,
                                          const std::optional<SpaceCleaningFileIdentity> &identity)
{
    if (!url.isFileURL())
        return std::nullopt;
    // Needs no status call, so a regular file named "venv" is protected as well. "/" is skipped
    // because it has no name to judge.
    if (url.path() != "/")
        if (auto sentence = reasonForDirectoryName(url.lastPathComponent()))
            return sentence;
    if (identity && !identity->isDirectory() && m_lastDirectory && m_lastDirectory->examinedChildren == 0 &&
        isInLastDirectory(url.path()))
        // No folder inside the last one was ever examined, so this path has no verdict of its own: the files of
        // one folder come one after another and take their folder's verdict without a search.
        return m_lastDirectory->verdict.reason;
    if (const auto cached = m_directories.find(url.path()); cached != m_directories.end())
        return cached->second.reason;

    // When no identity can be obtained, the path is treated as a non-directory and judged by its
    // parent folder.
    const auto known = identity ? identity : SpaceCleaningFileIdentity::at(url);
    const bool directory = known && known->isDirectory();
    // The count of examined children need not be zero here, because the map lookup above has
    // already shown that this path has no verdict of its own.
    if (!directory && m_lastDirectory && isInLastDirectory(url.path()))
        return m_lastDirectory->verdict.reason;
    std::string current = directory ? url.path() : parentPath(url.path());
    if (current == "/")
        return std::nullopt;

    std::vector<std::string> visited;
    std::optional<std::string> result;
    const std::string start = current;
    // For "/home/u/p/.venv/lib/x.py" with nothing cached and no marker in "lib", the walk visits
    // "lib" and then ".venv", where the name matches. Both receive the Python sentence, while
    // "/home/u/p" is never reached and gets no verdict.
    while (current != "/") {
        // A cached negative verdict ends the walk too: it already covers everything above that
        // folder, and the levels below it were just found unprotected.
        if (const auto cached = m_directories.find(current); cached != m_directories.end()) {
            result = cached->second.reason;
            // A hit on the starting folder leaves nothing in visited, so the remember call after
            // the loop would be skipped.
            if (current == start)
                remember(start, cached->second);
            break;
        }
        // Added before the checks so that the folder that decides the result also gets a verdict.
        visited.push_back(current);
        if (auto sentence = reasonForDirectoryName(lastComponent(current))) {
            result = std::move(sentence);
            break;
        }
        const bool told = m_markerKnown && current == m_markerFolder;
        if (isVirtualEnvironmentRoot(current, told ? std::optional<bool>(m_markerPresent) : std::nullopt)) {
            result = std::string(kVirtualEnvironmentRoot);
            break;
        }
        current = parentPath(current);
    }
    for (auto &path : visited) {
        std::string parent = parentPath(path);
        // The remembered folder carries its own copy of the count, which must rise together with
        // the map's. A stale zero would let the shortcut in reason ignore a verdict stored for a
        // path inside that folder.
        if (m_lastDirectory && parent == m_lastDirectory->path)
            ++m_lastDirectory->examinedChildren;
        ++m_examinedChildren[std::move(parent)];
        // The path is moved from here, so its parent has to be taken beforehand. Visited folders
        // had no entry yet, which means each is counted once.
        m_directories[std::move(path)] = Verdict{result};
    }
    // The first level walked is the starting folder, which now holds this verdict.
    if (!visited.empty())
        remember(start, Verdict{result});
    return result;
}

void Lookup::knowMarker(std::string_view folder, bool present)
{
    // This has to be called before the walk that reaches the folder; a verdict already cached for
    // it is not revised.
    m_markerFolder.assign(folder);
    m_markerPresent = present;
    m_markerKnown = true;
}

bool Lookup::isInLastDirectory(std::string_view path) const
{
    // Callers must have checked that m_lastDirectory is set. Entries directly below "/" have their
    // slash at position 0 and are rejected.
    const auto slash = path.rfind('/');
    return slash != std::string::npos && slash > 0 && path.substr(0, slash) == m_lastDirectory->path;
}

void Lookup::remember(const std::string &directory, const Verdict &verdict)
{
    // After a walk this runs once the counts are updated, so the copy starts out current.
    const auto children = m_examinedChildren.find(directory);
    m_lastDirectory = LastDirectory{directory, verdict, children == m_examinedChildren.end() ? 0 : children->second};
}

std::optional<std::string> reasonForSnapshotNode(std::string_view relativePath,
                                                 const SpaceCleaningFileIdentity &identity)
{
    const auto components = SpaceCleaningText::splitDroppingEmpty(relativePath, '/');
    if (components.empty())
        return std::nullopt;
    for (const auto &component : components)
        if (reasonForDirectoryName(component))
            return std::string(kSnapshotDevelopment);
    // Unlike the folder names above, the marker name is compared with its case, so "PYVENV.CFG"
    // does not match.
    if (components.back() == "pyvenv.cfg" && identity.isRegularFile())
        return std::string(kSnapshotVirtualEnvironment);
    return std::nullopt;
}

} // namespace ZazovoruVoda::SpaceCleaningDevelopmentPolicy
