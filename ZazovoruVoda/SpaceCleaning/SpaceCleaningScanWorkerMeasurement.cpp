#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <string_view>

namespace ZazovoruVoda {

namespace {

using SpaceCleaningScanPathText::canonicalEquals;
using SpaceCleaningScanPathText::kDatalessFlag;
using SpaceCleaningScanPathText::lowered;
using SpaceCleaningScanPathText::startsWith;

std::uint64_t saturatingAdd(std::uint64_t left, std::uint64_t right)
{
    return left > UINT64_MAX - right ? UINT64_MAX : left + right;
}

std::string extensionOf(const std::string &name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return lowered(name.substr(dot + 1));
}

std::string fingerprintLine(const std::string &relative, const SpaceCleaningFileIdentity &identity)
{
    std::string line = std::to_string(relative.size()) + ":" + relative + ":";
    for (const auto value : {identity.device, identity.inode, identity.sizeBytes, identity.allocatedBytes})
        line += std::to_string(value) + ":";
    for (const auto value :
         {identity.modifiedSeconds, identity.modifiedNanoseconds, identity.changedSeconds, identity.changedNanoseconds})
        line += std::to_string(value) + ":";
    line += std::to_string(identity.linkCount) + ":" + std::to_string(identity.mode) + "\n";
    return line;
}

std::string linkDestination(const std::string &path)
{
    char buffer[PATH_MAX];
    const auto length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length <= 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

SpaceCleaningStage stageOf(SpaceCleaningScopeKind kind)
{
    switch (kind) {
    case SpaceCleaningScopeKind::browserCache:
    case SpaceCleaningScopeKind::packageCache:
    case SpaceCleaningScopeKind::diagnostics:
        return SpaceCleaningStage::caches;
    case SpaceCleaningScopeKind::derivedData:
    case SpaceCleaningScopeKind::development:
    case SpaceCleaningScopeKind::assistantData:
    case SpaceCleaningScopeKind::simulators:
        return SpaceCleaningStage::development;
    case SpaceCleaningScopeKind::downloads:
    case SpaceCleaningScopeKind::custom:
        return SpaceCleaningStage::downloads;
    default:
        return SpaceCleaningStage::protection;
    }
}

} // namespace

SpaceCleaningStage SpaceCleaningScanWorker::stageFor(SpaceCleaningScopeKind kind)
{
    return stageOf(kind);
}

SpaceCleaningScanWorker::ItemCheck SpaceCleaningScanWorker::checkItem(const PendingCandidate &pending)
{
    ItemCheck check;
    bool unchanged = SpaceCleaningFileIdentity::at(pending.url) == pending.identity;
    for (const auto &ancestor : pending.ancestors) {
        if (!unchanged)
            break;
        const auto fresh = SpaceCleaningFileIdentity::at(ancestor.url);
        // Folders change their times whenever their contents change; only which object sits there matters here.
        unchanged = fresh && fresh->device == ancestor.identity.device && fresh->inode == ancestor.identity.inode &&
                    canonicalEquals(ancestor.url.path());
    }
    check.unchanged = unchanged;
    if (unchanged)
        check.fresh = SpaceCleaningFileIdentity::at(pending.url);
    return check;
}

namespace {

/// The name of `path` inside `folder` when `path` is exactly one plain component below it; empty otherwise.
std::string_view childName(std::string_view path, std::string_view folder)
{
    const std::size_t start = folder == "/" ? 1 : folder.size() + 1;
    if (path.size() <= start || path.compare(0, folder.size(), folder) != 0 ||
        (folder != "/" && path[folder.size()] != '/'))
        return {};
    const std::string_view name = std::string_view(path).substr(start);
    if (name.find('/') != std::string_view::npos || name == "." || name == "..")
        return {};
    return name;
}

/// Every level lies on the innermost level's path, which is plain and absolute: one link-refusing walk of that path
/// then covers the canonical test of every level.
bool levelsLieOnOnePath(const SpaceCleaningAncestorChain &ancestors)
{
    if (ancestors.empty())
        return false;
    const SpaceCleaningPathView innermost = ancestors.back().url.path();
    if (!SpaceCleaningScanOpen::isPlainAbsolutePath(innermost))
        return false;
    for (std::size_t level = 0; level + 1 < ancestors.size(); ++level) {
        const std::string_view path = ancestors[level].url.path();
        const bool prefix =
            path == "/" || (innermost.size() > path.size() && innermost.compare(0, path.size(), path) == 0 &&
                            innermost[path.size()] == '/');
        if (!prefix)
            return false;
    }
    return true;
}

/// The folders of the items checked so far in one `checkItems` call, outermost first, each open and shown to be the
/// object recorded for its level: the first opened by its path refusing any link, each further one by its names
/// relative to the one before, refusing a link at every step. The items of neighbouring folders share their outer
/// levels, so a level proven for one folder is not opened and read again for the next.
class ProvenLevels
{
public:
    ProvenLevels() = default;
    ProvenLevels(const ProvenLevels &) = delete;
    ProvenLevels &operator=(const ProvenLevels &) = delete;
    ~ProvenLevels() { truncate(0); }

    enum class Result {
        proven,
        /// A level is missing, reached through a link, or another object than the one recorded.
        changed,
        /// The kernel cannot refuse links in one open of the first level: the caller checks item by item.
        unsupported,
    };

    /// Proves every level of `ancestors`, which lie on one plain path, reusing the levels already proven that
    /// name the same folders. On `proven`, `innermost()` is the open innermost folder.
    Result prove(const SpaceCleaningAncestorChain &ancestors)
    {
        std::size_t kept = 0;
        while (kept < m_levels.size() && kept < ancestors.size() && m_levels[kept].matches(ancestors[kept]))
            ++kept;
        // A level below a closed one is reached again from the nearest level still open.
        while (kept > 0 && m_levels[kept - 1].descriptor < 0)
            --kept;
        truncate(kept);
        for (std::size_t level = kept; level < ancestors.size(); ++level) {
            const SpaceCleaningPathIdentity &wanted = ancestors[level];
            int descriptor = -1;
            if (level == 0) {
                descriptor = SpaceCleaningScanOpen::openLocationRefusingLinks(wanted.url.path());
                if (descriptor < 0 && errno == ENOSYS)
                    return Result::unsupported;
            } else {
                descriptor = openBelow(m_levels.back().descriptor, m_levels.back().path.size(), wanted.url.path());
            }
            if (descriptor < 0)
                return Result::changed;
            struct ::stat status
            {
            };
            // Folders change their times whenever their contents change; only which object sits there matters.
            if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) ||
                static_cast<std::uint64_t>(status.st_dev) != wanted.identity.device ||
                static_cast<std::uint64_t>(status.st_ino) != wanted.identity.inode) {
                ::close(descriptor);
                return Result::changed;
            }
            m_levels.push_back(Level{wanted.url.path(), wanted.identity.device, wanted.identity.inode, descriptor});
        }
        // Deep chains keep their outer levels and the innermost open, not every level between: each of the pool's
        // threads holds at most kHeldLevels + 1 descriptors, however deep the tree.
        for (std::size_t level = kHeldLevels; level + 1 < m_levels.size(); ++level)
            if (m_levels[level].descriptor >= 0) {
                ::close(m_levels[level].descriptor);
                m_levels[level].descriptor = -1;
            }
        return m_levels.size() == ancestors.size() && !m_levels.empty() ? Result::proven : Result::changed;
    }

    int innermost() const { return m_levels.back().descriptor; }

private:
    struct Level
    {
        /// The level's path, owned by the chain of an item of this call, which outlives it.
        SpaceCleaningPathView path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        int descriptor = -1;

        bool matches(const SpaceCleaningPathIdentity &level) const
        {
            return device == level.identity.device && inode == level.identity.inode &&
                   (path.data() == level.url.path().data() || path == level.url.path());
        }
    };

    static constexpr std::size_t kHeldLevels = 16;

    void truncate(std::size_t size)
    {
        while (m_levels.size() > size) {
            if (m_levels.back().descriptor >= 0)
                ::close(m_levels.back().descriptor);
            m_levels.pop_back();
        }
    }

    /// Opens the part of `path` after its first `prefix` bytes (a proper prefix ending at a component) inside the
    /// folder `parent`, one component at a time, refusing a link at each.
    static int openBelow(int parent, std::size_t prefix, const std::string &path)
    {
        std::size_t position = prefix == 1 ? 1 : prefix + 1;
        int current = parent;
        std::string component;
        while (position < path.size()) {
            std::size_t end = path.find('/', position);
            if (end == std::string::npos)
                end = path.size();
            component.assign(path, position, end - position);
            position = end + 1;
            const int next = ::openat(current, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int error = errno;
            if (current != parent)
                ::close(current);
            if (next < 0) {
                errno = error;
                return -1;
            }
            current = next;
        }
        if (current == parent) {
            errno = EINVAL;
            return -1;
        }
        return current;
    }

    std::vector<Level> m_levels;
};

/// Each level lies strictly inside the one before: then the levels are the folders met on the way down the
/// innermost level's path, and each can be opened below the one before.
bool levelsNest(const SpaceCleaningAncestorChain &ancestors)
{
    for (std::size_t level = 1; level < ancestors.size(); ++level) {
        const std::string_view outer = ancestors[level - 1].url.path();
        const std::string_view inner = ancestors[level].url.path();
        const bool inside = outer == "/" ? inner.size() > 1
                                         : inner.size() > outer.size() + 1 &&
                                               inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
        if (!inside)
            return false;
    }
    return true;
}

} // namespace

void SpaceCleaningScanWorker::checkItems(const PendingCandidate *const *items, std::size_t count, ItemCheck *checks)
{
    ProvenLevels proven;
    std::size_t index = 0;
    while (index < count) {
        const PendingCandidate &first = *items[index];
        std::size_t end = index + 1;
        while (end < count && items[end]->ancestors.sharesLevelsWith(first.ancestors))
            ++end;
        const auto &ancestors = first.ancestors;
        bool fallback = !first.url.isFileURL() || !levelsLieOnOnePath(ancestors) || !levelsNest(ancestors);
        bool unchanged = false;
        if (!fallback) {
            const auto result = proven.prove(ancestors);
            fallback = result == ProvenLevels::Result::unsupported;
            unchanged = result == ProvenLevels::Result::proven;
        }
        for (; index < end; ++index) {
            const PendingCandidate &pending = *items[index];
            const std::string_view name = fallback || !pending.url.isFileURL()
                                              ? std::string_view()
                                              : childName(pending.url.path(), ancestors.back().url.path());
            if (name.empty()) {
                checks[index] = checkItem(pending);
                continue;
            }
            ItemCheck check;
            if (unchanged) {
                struct ::stat status
                {
                };
                // Read relative to the folder just confirmed, so the name cannot resolve anywhere else.
                std::optional<SpaceCleaningFileIdentity> fresh;
                if (::fstatat(proven.innermost(), std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                    fresh = SpaceCleaningFileIdentity::fromStatus(status);
                check.unchanged = fresh == pending.identity;
                if (check.unchanged)
                    check.fresh = std::move(fresh);
            }
            checks[index] = std::move(check);
        }
    }
}

void SpaceCleaningScanWorker::verify(const PendingCandidate &pending, const ItemCheck &check)
{
    stage = stageOf(pending.scope->kind);
    emitProgress(pending.scope, &pending.url);
    if (!check.unchanged) {
        recordIssue(*pending.scope, pending.url, SpaceCleaningIssueKind::changed,
                    "发现后文件发生变化，已跳过；请重新扫描。");
    } else if (check.fresh) {
        if (auto found = candidate(pending.url, *check.fresh, *pending.scope, pending.root(), pending.rootIdentity(),
                                   pending.ancestors)) {
            recordedBytes = saturatingAdd(recordedBytes, found->logicalBytes);
            candidates.push_back(std::move(*found));
        }
    }
    completedItems += 1;
    emitProgress(pending.scope, &pending.url);
}

SpaceCleaningScanWorker::Measurement SpaceCleaningScanWorker::measure(const SpaceCleaningURL &folder,
                                                                      const SpaceCleaningFileIdentity &identity,
                                                                      const SpaceCleaningScope &scope,
                                                                      bool appOrArchive, bool boundedOnly)
{
    const std::int64_t bound =
        boundedOnly ? std::min<std::int64_t>(options.maximumEntries, 10000) : options.maximumEntries;
    const bool derived =
        bulkKind(folder) == SpaceCleaningKind::derivedData || isInCompilerCache(folder.path()) || appOrArchive;
    const KnownRoot *known = knownRoot(folder);
    const bool namesAllowed = known && known->rule.allowsDevelopmentNames;
    const bool linksAllowed = appOrArchive || (known && known->rule.allowsInternalLinks);
    // ccache takes a lock beside each file it updates; its cache stays rebuildable with them.
    const bool lockFilesAllowed =
        appOrArchive || isInCompilerCache(folder.path()) ||
        (known && known->rule.category != SpaceCleaningKnownLocation::Category::assistantRecord &&
         known->rule.allowsLockFiles);
    const bool releaseFolder = isReleaseArchiveLocation(folder);
    const std::string folderPath = folder.path();

    Measurement result;
    result.complete = true;
    bool fingerprintValid = true;
    SpaceCleaningSha256 hasher;
    std::unordered_set<SpaceCleaningFileIdentity::Key> localKeys;
    std::vector<std::pair<std::string, SpaceCleaningFileIdentity>> recordedDirectories;
    std::vector<std::pair<std::string, std::int64_t>> stack{{folderPath, 0}};
    std::int64_t entriesSoFar = 0;
    const auto invalidate = [&] {
        result.complete = false;
        fingerprintValid = false;
    };

    while (!stack.empty()) {
        const auto [directoryPath, depth] = stack.back();
        stack.pop_back();
        const auto directory = SpaceCleaningURL::fileURL(directoryPath, true);
        if (cancelled() || phaseLimited) {
            invalidate();
            break;
        }
        if (const auto flags = flagsOf(directory); flags && (*flags & kDatalessFlag) != 0) {
            invalidate();
            result.cloudContent = true;
            recordIssue(scope, directory, SpaceCleaningIssueKind::cloudPlaceholder,
                        "目录尚未下载到本机，未读取其中内容。");
            continue;
        }
        if (depth > options.maximumDepth) {
            if (!boundedOnly) {
                limit = true;
                result.exceededItemBound = true;
            }
            invalidate();
            recordIssue(scope, directory, SpaceCleaningIssueKind::depthLimit, "已到达目录内容核验深度上限。");
            break;
        }
        const auto directoryIdentity = SpaceCleaningFileIdentity::atPath(directoryPath);
        if (!directoryIdentity || !directoryIdentity->isDirectory() || directoryIdentity->device != identity.device ||
            !canonicalEquals(directoryPath)) {
            invalidate();
            break;
        }
        recordedDirectories.emplace_back(directoryPath, *directoryIdentity);
        const auto entries = contents(directory, scope, bound - entriesSoFar + 1, false);
        if (!entries) {
            invalidate();
            break;
        }
        bool stopWalk = false;
        std::int64_t handled = 0;
        for (std::size_t index = 0; index < entries->size(); ++index) {
            const auto &entry = (*entries)[index];
            if (entriesSoFar + static_cast<std::int64_t>(index) >= bound) {
                invalidate();
                if (boundedOnly) {
                    recordIssue(scope, folder, SpaceCleaningIssueKind::entryLimit,
                                "受保护目录仅完成有界容量统计，文件继续保留。");
                } else {
                    limit = true;
                    result.exceededItemBound = true;
                    recordIssue(scope, folder, SpaceCleaningIssueKind::entryLimit,
                                "此目录内容超过单项核验上限，本次保留；其他项目继续核验。");
                }
                stopWalk = true;
                break;
            }
            handled += 1;
            if (!countEntry(entry, scope)) {
                // The phase cap or cancellation stops the walk at the next directory.
                invalidate();
                break;
            }
            const auto entryIdentity = SpaceCleaningFileIdentity::at(entry);
            if (!entryIdentity) {
                invalidate();
                break;
            }
            if (entryIdentity->isRegularFile())
                result.latestModified = std::max(result.latestModified, entryIdentity->modifiedSeconds);
            if (!namesAllowed && developmentReason(entry, entryIdentity)) {
                invalidate();
                result.unsafe = true;
                result.developmentContent = true;
                continue;
            }
            const std::string relative(entry.path().substr(folderPath == "/" ? 1 : folderPath.size() + 1));
            hasher.update(fingerprintLine(relative, *entryIdentity));
            if (const auto flags = flagsOf(entry); flags && (*flags & kDatalessFlag) != 0) {
                result.cloudContent = true;
                invalidate();
                recordIssue(scope, entry, SpaceCleaningIssueKind::cloudPlaceholder,
                            "内容尚未下载到本机，未展开、读取或计入容量。");
                continue;
            }
            if (entryIdentity->device != identity.device) {
                result.unsafe = true;
                continue;
            }
            if (releaseFolder || isReleaseContent(entry) ||
                (!derived && SpaceCleaningPathTests::isReleaseArtifactFile(entry)))
                result.releaseContent = true;
            if (entryIdentity->isSymbolicLink()) {
                const std::string destination = linkDestination(entry.path());
                hasher.update("link:" + std::to_string(destination.size()) + ":" + destination + "\n");
                if (linksAllowed) {
                    std::string canonical;
                    if (destination.empty() || destination.front() == '/' ||
                        !SpaceCleaningScanOpen::canonicalPath(entry.path(), canonical) ||
                        !(canonical == folderPath || startsWith(canonical, folderPath + "/")))
                        result.unsafe = true;
                } else {
                    result.unsafe = true;
                }
            } else if (entryIdentity->isDirectory()) {
                stack.emplace_back(entry.path(), depth + 1);
            } else if (entryIdentity->isRegularFile()) {
                if (entryIdentity->linkCount > 1)
                    result.unsafe = true;
                const auto key = entryIdentity->key();
                if (localKeys.insert(key).second && visitedFiles.insert(key)) {
                    result.logical = saturatingAdd(result.logical, entryIdentity->sizeBytes);
                    result.allocated = saturatingAdd(result.allocated, entryIdentity->allocatedBytes);
                }
                if (!lockFilesAllowed && SpaceCleaningPathTests::isDatabaseSideFile(entry.lastPathComponent()))
                    result.unsafe = true;
            } else {
                result.unsafe = true;
            }
            emitProgress(&scope, &entry);
        }
        entriesSoFar += handled;
        if (stopWalk)
            break;
    }

    if (fingerprintValid) {
        for (const auto &[path, recorded] : recordedDirectories)
            if (SpaceCleaningFileIdentity::atPath(path) != recorded) {
                result.complete = false;
                fingerprintValid = false;
                break;
            }
        if (fingerprintValid && SpaceCleaningFileIdentity::at(folder) != identity) {
            result.complete = false;
            fingerprintValid = false;
        }
        if (fingerprintValid)
            result.fingerprint = SpaceCleaningFilesystem::hexDigest(hasher.finalize());
    }
    return result;
}

SpaceCleaningScanWorker::WholeFolderResult
SpaceCleaningScanWorker::measureWhole(const SpaceCleaningURL &folder, const SpaceCleaningFileIdentity &identity,
                                      const SpaceCleaningScope &scope)
{
    WholeFolderResult result;
    const int descriptor = ::open(folder.path().c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return result;
    struct ::stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != identity.device ||
        static_cast<std::uint64_t>(status.st_ino) != identity.inode) {
        ::close(descriptor);
        return result;
    }
    result.complete = true;
    std::unordered_set<std::uint64_t> seen;
    if (!countTree(descriptor, 0, result, scope, folder, options.maximumBulkEntries, identity, seen))
        result.complete = false;
    ::close(descriptor);
    return result;
}

bool SpaceCleaningScanWorker::countTree(int descriptor, std::int64_t depth, WholeFolderResult &result,
                                        const SpaceCleaningScope &scope, const SpaceCleaningURL &url,
                                        std::int64_t entryLimit, const SpaceCleaningFileIdentity &identity,
                                        std::unordered_set<std::uint64_t> &seen)
{
    if (depth > 128)
        return false;
    const int duplicate = ::dup(descriptor);
    if (duplicate < 0)
        return false;
    DIR *stream = ::fdopendir(duplicate);
    if (stream == nullptr) {
        ::close(duplicate);
        return false;
    }
    bool completed = true;
    while (const dirent *entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        result.entries += 1;
        if (result.entries % 4096 == 0) {
            checked += 4096;
            emitProgress(&scope, &url);
            if (cancelled()) {
                completed = false;
                break;
            }
        }
        if (result.entries > entryLimit) {
            completed = false;
            break;
        }
        struct ::stat status
        {
        };
        if (SpaceCleaningFilesystem::statEntry(name, ::dirfd(stream), status) != 0) {
            completed = false;
            break;
        }
        if (static_cast<std::uint64_t>(status.st_dev) != identity.device) {
            result.unsafe = true;
            continue;
        }
        if ((fileFlags(status) & kDatalessFlag) != 0) {
            result.cloudContent = true;
            continue;
        }
        const bool isDirectory = S_ISDIR(status.st_mode);
        const std::string lower = lowered(name);
        const std::string extension = extensionOf(name);
        if (lower == "releasearchives" || (isDirectory && extension == "xcarchive") ||
            (!isDirectory && (extension == "dmg" || extension == "pkg" || extension == "ipa" ||
                              extension == "xcarchive" || isInstallerMediaExtension(extension))))
            result.releaseContent = true;
        if (S_ISREG(status.st_mode)) {
            result.logical =
                saturatingAdd(result.logical, static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0)));
            result.latestModified = std::max<std::int64_t>(result.latestModified, status.st_mtim.tv_sec);
            const bool repeated = status.st_nlink >= 2 && !seen.insert(status.st_ino).second;
            if (!repeated) {
                const auto blocks = static_cast<std::uint64_t>(std::max<blkcnt_t>(status.st_blocks, 0));
                result.allocated =
                    saturatingAdd(result.allocated, blocks > UINT64_MAX / 512 ? UINT64_MAX : blocks * 512);
            }
        } else if (isDirectory) {
            const int child = SpaceCleaningScanOpen::openSubdirectory(name, ::dirfd(stream));
            if (child < 0) {
                completed = false;
                break;
            }
            const bool childCompleted = countTree(child, depth + 1, result, scope, url, entryLimit, identity, seen);
            ::close(child);
            if (!childCompleted) {
                completed = false;
                break;
            }
        } else if (!S_ISLNK(status.st_mode)) {
            result.unsafe = true;
        }
    }
    ::closedir(stream);
    return completed;
}

} // namespace ZazovoruVoda
