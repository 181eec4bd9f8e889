/*
 * Walks the folder tree and decides which entries become cleaning candidates. expand takes one
 * stack entry, lists it through listEntries, and queues each child as pending, pushes it on the
 * stack or passes it over, with isCandidateRoot deciding which folders are taken whole. contents
 * is a separate listing by path, which discoverReleaseArchives uses to find archive folders one or
 * two levels down. The methods share the entry counters and the limit flags: once phaseLimited is
 * set, neither listing method reads another folder. Subtrees noted in visitedRoots are skipped by
 * the walk.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace ZazovoruVoda {

namespace {

using SpaceCleaningScanPathText::canonicalEquals;
using SpaceCleaningScanPathText::isWithin;
using SpaceCleaningScanPathText::kDatalessFlag;
using SpaceCleaningScanPathText::lowered;
using SpaceCleaningScanPathText::parentPath;
using SpaceCleaningScanPathText::startsWith;

/// The composed (NFC) form of a name, the key names are sorted by so that canonically equivalent spellings sort
/// together; a name that is not valid UTF-8 keeps its bytes.
std::string composedKey(const std::string &name)
{
    // Plain ASCII is its own composed form; most names are, and ICU costs a conversion each way.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return name;
    // An é written as U+00E9 and one written as e plus U+0301 both give the key U+00E9. If ICU
    // reports a failure, the name itself serves as the key, so the listing still gets sorted.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return name;
    const auto text = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_FAILURE(status))
        return name;
    std::string result;
    composed.toUTF8String(result);
    return result;
}

/// Folders are held open for their subfolders down to this depth, one descriptor per level at most; deeper ones
/// are opened by their path as the root is, so a deep tree never runs the process out of descriptors.
constexpr std::int64_t kHeldFolderDepth = 48;

} // namespace

// The holder owns the descriptor and is shared by the stack entries of its subfolders, so the
// folder closes when the last of them lets go of it.
SpaceCleaningScanWorker::HeldFolder::~HeldFolder()
{
    ::close(m_descriptor);
}

// Returns the folder's entries sorted by composed name, or nothing if it could not be read or the
// scan is stopping; an empty folder gives an empty list. held is set only after a successful
// listing with hold true, and is otherwise left as the caller passed it.
std::optional<std::vector<SpaceCleaningScanWorker::ListedEntry>>
SpaceCleaningScanWorker::listEntries(const StackEntry &stacked, const SpaceCleaningScope &scope, bool hold,
                                     std::shared_ptr<const HeldFolder> &held, bool development)
{
    const SpaceCleaningURL &directory = stacked.directory;
    const auto issue = [&](SpaceCleaningIssueKind kind, const char *reason) {
        recordIssue(scope, directory, kind, reason);
    };
    // This comes before the folder is opened, because reading a folder whose contents are not on
    // the disk can make the system download them.
    if (const auto flags = flagsOf(directory); flags && (*flags & kDatalessFlag) != 0) {
        issue(SpaceCleaningIssueKind::cloudPlaceholder, "目录尚未下载到本机，未枚举其内容。");
        return std::nullopt;
    }
    if (cancelled() || phaseLimited)
        return std::nullopt;
    if (!directory.isFileURL() || !SpaceCleaningScanOpen::isPlainAbsolutePath(directory.path()))
        return std::nullopt;
    const std::string path = directory.path();
    // With a held parent the folder is opened by its last name relative to that descriptor.
    // Without one, the name stays empty, the descriptor is -1 and the full path is used.
    const HeldFolder *parent = stacked.parent.get();
    const std::string name = parent ? directory.lastPathComponent() : std::string();
    // Discovery and verification have separate caps. The one entry added to the remaining count
    // below lets the counting methods meet the entry that goes over, and so report the limit.
    const std::int64_t cap =
        phase == SpaceCleaningScanPhase::discovering ? options.maximumEntries : options.maximumVerificationEntries;
    // A development root's entries are counted against its own budget, so a listing cut at the phase's remaining
    // count would drop a project's folders silently, with nothing counted and no limit reported.
    const std::int64_t ceiling =
        development ? options.maximumBulkEntries - projectEntriesVisited + 1 : cap - phaseChecked + 1;
    // Runs on the status of the folder being read, which may differ from what the check by path
    // saw a moment earlier. It records the placeholder issue itself before refusing.
    const std::function<bool(const struct ::stat &)> beforeReading = [&](const struct ::stat &status) {
        if ((fileFlags(status) & kDatalessFlag) != 0) {
            issue(SpaceCleaningIssueKind::cloudPlaceholder, "目录尚未下载到本机，未枚举其内容。");
            return false;
        }
        if (metadata.willEnumerate)
            metadata.willEnumerate(directory);
        return !cancelled();
    };
    // The reading and its buffer are members reused from folder to folder, so the names must be
    // copied into the result before the next listing starts.
    SpaceCleaningFolderReading &reading = m_reading;
    // expand appends a folder's own identity to its chain before pushing it, so the last ancestor
    // here is this folder as its parent's listing saw it, not the parent. Passing it lets a folder
    // swapped in since then be told apart.
    reading.read(path, name, parent ? parent->descriptor() : -1,
                 parent && !stacked.ancestors.empty() ? &stacked.ancestors.back().identity : nullptr, ceiling,
                 m_listingBuffer, &beforeReading, &cancelled);
    using Outcome = SpaceCleaningFolderReading::Outcome;
    switch (reading.outcome) {
    case Outcome::listed:
        break;
    case Outcome::openFailed:
        // On success the path was canonical either way; only a failure asks again, and a folder that is no longer
        // canonical (gone, or a link swapped in) is passed over without an issue.
        if (!canonicalEquals(path))
            return std::nullopt;
        issue(reading.openError == EACCES || reading.openError == EPERM ? SpaceCleaningIssueKind::permissionDenied
                                                                        : SpaceCleaningIssueKind::unreadable,
              "无法读取目录，本次未扫描其中内容。");
        return std::nullopt;
    case Outcome::statusFailed:
        issue(SpaceCleaningIssueKind::unreadable, "目录句柄不可用。");
        return std::nullopt;
    case Outcome::replaced:
    case Outcome::changed:
        issue(SpaceCleaningIssueKind::changed, "读取期间目录发生变化，已跳过。");
        return std::nullopt;
    case Outcome::readFailed:
        issue(SpaceCleaningIssueKind::unreadable, "目录读取未完成。");
        return std::nullopt;
    case Outcome::stopped:
        return std::nullopt;
    }
    // The descriptor has to leave the reused reading here either way: it moves into a shared
    // holder for the subfolders, or is closed at once.
    if (hold)
        held = std::make_shared<const HeldFolder>(reading.takeFolder());
    else
        reading.closeFolder();
    const auto &kept = reading.names;
    // Sorting pairs of key and index leaves the names where they are and computes each key once.
    // The comparison ignores the index, and the stable sort keeps names with equal keys in the
    // order they were read.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(kept.size());
    for (std::size_t index = 0; index < kept.size(); ++index)
        keys.emplace_back(composedKey(kept[index].name), index);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    std::vector<ListedEntry> result;
    result.reserve(kept.size());
    std::size_t nameBytes = 0;
    for (const auto &entry : kept)
        nameBytes += entry.name.size();
    // The entries' paths are packed a few allocations to the folder: a scan keeps most of what it lists.
    SpaceCleaningURL::Siblings siblings(directory, kept.size(), nameBytes);
    for (const auto &[key, index] : keys) {
        auto &entry = kept[index];
        // The identity decides when there is one. Otherwise the type from the directory entry is
        // used, and an unknown type then counts as no directory.
        const bool isDirectory = entry.identity ? entry.identity->isDirectory() : entry.type == DT_DIR;
        result.push_back(ListedEntry{siblings.child(entry.name, isDirectory), entry.identity});
    }
    return result;
}

int SpaceCleaningScanWorker::openDirectory(const std::string &path)
{
    // The caller owns the returned descriptor. On failure contents reads errno to choose the
    // issue, so nothing that may change errno belongs between the open and the return.
    return SpaceCleaningScanOpen::openDirectoryRefusingLinks(path);
}

// Gives the path segments below a folder in the home directory. With home /Users/a and
// relativePath Library/Caches, /Users/a/Library/Caches/x/y gives x and y, and the folder itself
// gives an empty list. Only lengths are compared, so the caller must already know that url lies
// under that folder.
std::vector<std::string> SpaceCleaningScanWorker::components(const SpaceCleaningURL &url,
                                                             const std::string &relativePath) const
{
    const std::string root = homePrefix() + "/" + relativePath;
    const SpaceCleaningPathView path = url.path();
    std::vector<std::string> names;
    if (path == root || path.size() <= root.size())
        return names;
    std::size_t position = root.size() + 1;
    while (position <= path.size()) {
        auto end = path.find('/', position);
        if (end == std::string::npos)
            end = path.size();
        if (end > position)
            names.emplace_back(path.substr(position, end - position));
        position = end + 1;
    }
    return names;
}

void SpaceCleaningScanWorker::recordIssue(const SpaceCleaningScope &scope, const SpaceCleaningURL &url,
                                          SpaceCleaningIssueKind kind, const std::string &reason)
{
    // Repeated issues are not merged, so a caller that can hit the same one many times has to
    // guard it, as countEntry does with phaseLimited.
    issues.push_back(SpaceCleaningIssue{Uuid::random(), scope.id, url, kind, reason});
}

// Spends one entry of the current phase's cap. False means that the caller should stop, because
// the scan was cancelled or the cap is used up.
bool SpaceCleaningScanWorker::countEntry(const SpaceCleaningURL &url, const SpaceCleaningScope &scope)
{
    if (cancelled())
        return false;
    const std::int64_t cap =
        phase == SpaceCleaningScanPhase::discovering ? options.maximumEntries : options.maximumVerificationEntries;
    if (phaseChecked < cap) {
        checked += 1;
        phaseChecked += 1;
        emitProgress(&scope, &url);
        return true;
    }
    // phaseLimited is still false at the first refusal only, so the limit is reported once,
    // however many callers run into it afterwards.
    if (!phaseLimited)
        recordIssue(scope, url, SpaceCleaningIssueKind::entryLimit,
                    phase == SpaceCleaningScanPhase::discovering ? "已到达本次扫描条目上限，结果不完整。"
                                                                 : "已到达本次核验总量上限，其余项目保留。");
    limit = true;
    phaseLimited = true;
    return false;
}

// Spends the separate budget of the development roots. It leaves phaseChecked and phaseLimited
// alone, so a large source tree uses up none of the entries meant for the other folders.
bool SpaceCleaningScanWorker::countDevelopmentEntry(const SpaceCleaningURL &url, const SpaceCleaningScope &scope)
{
    if (cancelled())
        return false;
    if (projectEntriesVisited >= options.maximumBulkEntries) {
        if (!limit)
            recordIssue(scope, url, SpaceCleaningIssueKind::entryLimit, "开发目录数量超过本次查找上限，结果不完整。");
        limit = true;
        return false;
    }
    projectEntriesVisited += 1;
    checked += 1;
    // Progress goes out at 256, 512 and so on, since reporting each entry of a big source tree
    // would cost more than it tells.
    if (projectEntriesVisited % 256 == 0)
        emitProgress(&scope, &url);
    return true;
}

// Lists a folder by its full path, sorted by composed name. limitArgument counts only when
// unbounded is false, and even an unbounded listing stays within the phase's remaining entries.
// Nothing is returned on failure or cancellation, while an empty folder gives an empty list.
std::optional<std::vector<SpaceCleaningURL>> SpaceCleaningScanWorker::contents(const SpaceCleaningURL &directory,
                                                                               const SpaceCleaningScope &scope,
                                                                               std::int64_t limitArgument,
                                                                               bool unbounded)
{
    const auto issue = [&](SpaceCleaningIssueKind kind, const char *reason) {
        recordIssue(scope, directory, kind, reason);
    };
    if (const auto flags = flagsOf(directory); flags && (*flags & kDatalessFlag) != 0) {
        issue(SpaceCleaningIssueKind::cloudPlaceholder, "目录尚未下载到本机，未枚举其内容。");
        return std::nullopt;
    }
    if (cancelled() || phaseLimited)
        return std::nullopt;
    if (!directory.isFileURL() || !canonicalEquals(directory.path()))
        return std::nullopt;
    const SpaceCleaningPathView path = directory.path();
    const int descriptor = openDirectory(path);
    if (descriptor < 0) {
        issue(errno == EACCES || errno == EPERM ? SpaceCleaningIssueKind::permissionDenied
                                                : SpaceCleaningIssueKind::unreadable,
              "无法读取目录，本次未扫描其中内容。");
        return std::nullopt;
    }
    struct ::stat status
    {
    };
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        issue(SpaceCleaningIssueKind::unreadable, "目录句柄不可用。");
        return std::nullopt;
    }
    if ((fileFlags(status) & kDatalessFlag) != 0) {
        ::close(descriptor);
        issue(SpaceCleaningIssueKind::cloudPlaceholder, "目录尚未下载到本机，未枚举其内容。");
        return std::nullopt;
    }
    const auto before = SpaceCleaningFileIdentity::fromStatus(status);
    // After fdopendir succeeds the stream owns the descriptor, so later exits call closedir. Until
    // then, or when there is no identity and no stream is made, the descriptor must be closed
    // directly.
    DIR *stream = before ? ::fdopendir(descriptor) : nullptr;
    if (stream == nullptr) {
        ::close(descriptor);
        issue(SpaceCleaningIssueKind::unreadable, "目录句柄不可用。");
        return std::nullopt;
    }
    if (metadata.willEnumerate)
        metadata.willEnumerate(directory);
    if (cancelled()) {
        ::closedir(stream);
        return std::nullopt;
    }
    const std::int64_t cap =
        phase == SpaceCleaningScanPhase::discovering ? options.maximumEntries : options.maximumVerificationEntries;
    // With a cap of 1000 and 990 entries spent, an unbounded listing keeps at most 11 names: a
    // caller counting them gets ten through, and the eleventh makes countEntry report the limit.
    const std::int64_t ceiling = std::min(cap - phaseChecked + 1, unbounded ? cap + 1 : limitArgument);
    std::vector<std::pair<std::string, unsigned char>> kept;
    while (true) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (entry == nullptr) {
            if (errno != 0) {
                ::closedir(stream);
                issue(SpaceCleaningIssueKind::unreadable, "目录读取未完成。");
                return std::nullopt;
            }
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            if (cancelled()) {
                ::closedir(stream);
                return std::nullopt;
            }
            continue;
        }
        if (static_cast<std::int64_t>(kept.size()) >= ceiling)
            break;
        kept.emplace_back(name, entry->d_type);
        if (cancelled()) {
            ::closedir(stream);
            return std::nullopt;
        }
    }
    struct ::stat after
    {
    };
    // The open folder must still have the identity it had before reading, the path must still lead
    // to that same folder, and the path must still be canonical. If one of these fails, the names
    // may mix two states or belong elsewhere, so all are dropped.
    const bool unchanged = ::fstat(::dirfd(stream), &after) == 0 &&
                           SpaceCleaningFileIdentity::fromStatus(after) == before &&
                           SpaceCleaningFileIdentity::at(directory) == before && canonicalEquals(path);
    ::closedir(stream);
    if (!unchanged) {
        issue(SpaceCleaningIssueKind::changed, "读取期间目录发生变化，已跳过。");
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(kept.size());
    for (std::size_t index = 0; index < kept.size(); ++index)
        keys.emplace_back(composedKey(kept[index].first), index);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    std::vector<SpaceCleaningURL> result;
    result.reserve(kept.size());
    // The directory mark rests on the type in the directory entry alone, so a link or an unknown
    // type is not marked. Callers that need a directory look up the identity again.
    for (const auto &[key, index] : keys)
        result.push_back(directory.appendingPathComponent(kept[index].first, kept[index].second == DT_DIR));
    return result;
}

// False tells the caller to stop. A folder that is too deep or cannot be listed returns true, so
// that the others on the stack still get their turn.
bool SpaceCleaningScanWorker::expand(const StackEntry &stacked, const SpaceCleaningScope &scope,
                                     const SpaceCleaningFileIdentity &rootIdentity, std::vector<StackEntry> &stack)
{
    const SpaceCleaningURL &directory = stacked.directory;
    const SpaceCleaningAncestorChain &ancestors = stacked.ancestors;
    const std::int64_t depth = stacked.depth;
    if (cancelled() || phaseLimited)
        return false;
    // With a maximum depth of 8, a folder at depth 8 is still listed, and its subfolders, pushed
    // at depth 9, each record a depth issue instead of being opened.
    if (depth > options.maximumDepth) {
        limit = true;
        recordIssue(scope, directory, SpaceCleaningIssueKind::depthLimit, "已到达扫描深度上限，未展开此目录。");
        return true;
    }
    // A listed folder stays open while its subfolders wait on the stack; only the folders on the way down from the
    // root have some waiting, so at most one descriptor per level is held.
    std::shared_ptr<const HeldFolder> held;
    // ~/Developer and the other project roots hold source trees: only their folders and installer media are worth
    // examining, against a budget of their own, so a large checkout neither floods the results with source files nor
    // spends the entries the rest of the scan needs.
    const bool developerMode =
        options.mode == SpaceCleaningScanMode::cleanup && places.developmentRootOf(directory.path()) != nullptr;
    // A folder at depth 47 is still held. At 48 held stays null, so its subfolders are opened by
    // path and the marker probe below is skipped.
    const auto entries = listEntries(stacked, scope, depth < kHeldFolderDepth, held, developerMode);
    if (!entries)
        return true;
    const std::string simulatorDevices = homePrefix() + "/Library/Developer/CoreSimulator/Devices";
    for (const auto &listed : *entries) {
        const SpaceCleaningURL &entry = listed.url;
        const SpaceCleaningPathView path = entry.path();
        // This comes before any counting, so a subtree that was already dealt with costs no
        // entries and cannot be queued a second time.
        if (std::any_of(visitedRoots.begin(), visitedRoots.end(),
                        [&](const std::string &visited) { return isWithin(path, visited); }))
            continue;
        if (developerMode) {
            const std::string extension = lowered(entry.pathExtension());
            // Ordinary source files raise the total shown as progress but spend no budget.
            if (!entry.hasDirectoryPath() && !isInstallerMediaExtension(extension)) {
                checked += 1;
                continue;
            }
            if (!countDevelopmentEntry(entry, scope))
                return false;
        } else if (!countEntry(entry, scope)) {
            // countEntry refuses on cancellation or a reached cap, and the check at the top
            // catches both at the next call, so the walk ends there.
            return true;
        }
        const auto &identity = listed.identity;
        if (!identity) {
            recordIssue(scope, entry, SpaceCleaningIssueKind::unreadable, "文件已消失或无法读取元数据。");
            continue;
        }
        // This must come before isCandidateRoot, which would take the whole devices folder as one
        // candidate because it lies below CoreSimulator. Noting it as visited keeps the walk out
        // of it in either case, even when the mode or volume rules out queuing its devices.
        if (path == simulatorDevices && identity->isDirectory()) {
            if (options.mode == SpaceCleaningScanMode::cleanup && identity->device == rootIdentity.device &&
                canonicalEquals(path))
                walkSimulatorDevicesFor(scope, SpaceCleaningURL::fileURL(path, true), *identity);
            visitedRoots.push_back(path);
            continue;
        }
        const auto flags = flagsOf(entry);
        const bool dataless = flags && (*flags & kDatalessFlag) != 0;
        // Both bounds are inclusive: with a minimum of 100 and a maximum of 500, files of 100 and
        // 500 bytes stay, and 99 and 501 are dropped. Placeholders and files with a development
        // reason skip this test.
        if (options.mode == SpaceCleaningScanMode::largeFiles && identity->isRegularFile() && !dataless &&
            !developmentReason(entry, identity)) {
            if (identity->sizeBytes < options.minimumFileBytes ||
                (options.maximumFileBytes && *options.maximumFileBytes < identity->sizeBytes))
                continue;
        }
        const auto &asDirectory = entry;
        if (identity->isDirectory() && held) {
            // Read relative to the folder just listed, which is held open: the lookup would otherwise resolve the
            // whole path of every folder's marker again.
            struct ::stat marker
            {
            };
            const std::string markerName = asDirectory.lastPathComponent() + "/pyvenv.cfg";
            // The answer is stored whether the marker exists or not. Only a regular file counts,
            // so a link or a folder of that name is no marker.
            developmentLookup.knowMarker(
                path, ::fstatat(held->descriptor(), markerName.c_str(), &marker, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(marker.st_mode));
        }
        // Files are queued here, and so is a placeholder folder, which must not be pushed because
        // listing it could start a download. A candidate folder is queued whole and not opened.
        if (!identity->isDirectory() || dataless || isCandidateRoot(asDirectory, scope, *identity)) {
            addPending(PendingCandidate{asDirectory, *identity, &scope, ancestors});
            emitProgress(&scope, &asDirectory);
            continue;
        }
        // The status came from the listed folder's descriptor without following a link, and that folder was
        // canonical and unchanged after the listing: a directory here is reached through no link.
        if (identity->device == rootIdentity.device) {
            // The new entry shares held, which keeps this folder open until its subfolders have
            // been dealt with.
            stack.push_back(StackEntry{
                asDirectory, ancestors.appending(SpaceCleaningPathIdentity{asDirectory, *identity}), depth + 1, held});
            emitProgress(&scope, &asDirectory);
        } else {
            // A directory on another volume than the root is reported and not entered, which keeps
            // mounted disks out of the walk.
            recordIssue(scope, asDirectory, SpaceCleaningIssueKind::unsafePath, "跨卷目录或路径已变化，未继续扫描。");
        }
    }
    return true;
}

// True means that the folder is taken whole as one candidate; false means that expand opens it and
// judges its children. The tests run in order and the first that applies decides, so moving one
// can change the result for folders that match several.
bool SpaceCleaningScanWorker::isCandidateRoot(const SpaceCleaningURL &url, const SpaceCleaningScope &,
                                              const SpaceCleaningFileIdentity &identity)
{
    const SpaceCleaningPathView path = url.path();
    const std::string simulatorRoot = homePrefix() + "/Library/Developer/CoreSimulator";
    // CoreSimulator itself is opened, while whatever lies below it is a candidate, with no later
    // rule consulted.
    if (isWithin(path, simulatorRoot))
        return path != simulatorRoot;
    if (developmentReason(url, identity))
        return true;
    if (isPackage(url) || isReleaseArchiveLocation(url) || SpaceCleaningPathTests::isReleaseArtifactFile(url))
        return true;
    // The build output, cache and known location rules below apply to cleanup only; in large file
    // mode such folders are opened so that their files can be judged by size.
    if (options.mode == SpaceCleaningScanMode::largeFiles)
        return false;
    if (buildOutputKind(url) || bulkKind(url))
        return true;
    // A folder holding an already visited root is not taken whole by the cache rules, since what
    // was queued from inside it would then be covered twice.
    const auto noVisitedInside = [&] {
        return std::none_of(visitedRoots.begin(), visitedRoots.end(),
                            [&](const std::string &visited) { return isWithin(visited, path); });
    };
    const std::string name = url.lastPathComponent();
    // Mozilla's folder is opened instead: its Firefox profiles are judged by their "cache2" parts.
    if (parentPath(path) == generalCachesPath && name != "mozilla" && noVisitedInside())
        return true;
    if (isVendorCacheChild(url))
        return noVisitedInside();
    if (const KnownRoot *known = knownRoot(url)) {
        // Collects the segments below the known root, whose number is the folder's level: for a
        // root /r, the path /r/2024/05 gives 2024 and 05, so two. The root itself gives none.
        std::vector<std::string> below;
        if (path.size() > known->root.size()) {
            std::size_t position = known->root.size() + 1;
            while (position <= path.size()) {
                auto end = path.find('/', position);
                if (end == std::string::npos)
                    end = path.size();
                if (end > position)
                    below.emplace_back(path.substr(position, end - position));
                position = end + 1;
            }
        }
        // A children rule takes folders one level down and a months rule those two levels down, as
        // in year and month. Other levels are opened, so a months rule passes through the year
        // folder to reach its months.
        switch (known->rule.granularity) {
        case SpaceCleaningKnownLocation::Granularity::children:
            return below.size() == 1;
        case SpaceCleaningKnownLocation::Granularity::months:
            return below.size() == 2;
        case SpaceCleaningKnownLocation::Granularity::root:
            return false;
        }
    }
    return false;
}

// Looks for ReleaseArchives folders directly in the given folder or one level below it, and queues
// them. They are also noted in visitedRoots, so this must run before the walk reaches them if
// expand is to skip them.
void SpaceCleaningScanWorker::discoverReleaseArchives(const SpaceCleaningURL &folder, const SpaceCleaningScope &scope,
                                                      const SpaceCleaningFileIdentity &rootIdentity)
{
    const auto entries = contents(folder, scope, 0, true);
    if (!entries)
        return;
    const SpaceCleaningPathIdentity rootEntry{folder, rootIdentity};
    for (const auto &entry : *entries) {
        if (!countEntry(entry, scope))
            return;
        if (!entry.isFileURL())
            continue;
        const auto identity = SpaceCleaningFileIdentity::at(entry);
        if (!identity || !identity->isDirectory())
            continue;
        const auto child = SpaceCleaningURL::fileURL(entry.path(), true);
        // The check comes before the lookup inside the child, which could otherwise make the
        // system fetch the folder's contents.
        if (const auto flags = flagsOf(child); flags && (*flags & kDatalessFlag) != 0) {
            recordIssue(scope, child, SpaceCleaningIssueKind::cloudPlaceholder,
                        "此目录尚未下载到本机，未核验其中的发布档案。");
            continue;
        }
        if (!canonicalEquals(child.path()))
            continue;
        const bool isTargetItself = child.lastPathComponent() == "ReleaseArchives";
        const auto target = isTargetItself ? child : child.appendingPathComponent("ReleaseArchives", true);
        // A child without a ReleaseArchives folder is the normal case and is passed over without
        // an issue.
        const auto targetIdentity = SpaceCleaningFileIdentity::at(target);
        if (!targetIdentity || !targetIdentity->isDirectory())
            continue;
        // For folder/App/ReleaseArchives the chain is folder, App; for folder/ReleaseArchives it
        // is folder alone. The target is kept out of its own chain, and its identity goes in the
        // candidate.
        SpaceCleaningAncestorChain ancestors{rootEntry};
        if (!isTargetItself)
            ancestors.push_back(SpaceCleaningPathIdentity{child, *identity});
        pendingCandidates.push_back(PendingCandidate{target, *targetIdentity, &scope, std::move(ancestors)});
        visitedRoots.push_back(target.path());
    }
}

} // namespace ZazovoruVoda
