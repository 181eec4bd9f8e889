#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWalk.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>

namespace ZazovoruVoda::SpaceCleaningScanner {

namespace {

using SpaceCleaningScanPathText::isWithin;
using SpaceCleaningScanPathText::kDatalessFlag;
using SpaceCleaningScanPathText::startsWith;

/// Items one check claims at a time: few enough to spread a small scan, enough to keep the lock cold and to let
/// the items of neighbouring folders share the check of their outer folders, which each batch proves afresh from
/// the root (a home folder's small folders hold a handful of items each, so a batch spans several of them).
constexpr std::size_t kCheckBatch = 64;
/// How far the checking threads may run ahead of the run's thread. The run's thread only takes the findings over,
/// so it catches up with the threads at once: a short window had them wait for it (and it for them) every few
/// batches.
constexpr std::size_t kCheckWindow = 2048;

const char *const kUnsafeScope = "范围是链接、受保护系统位置或不可读取的目录，已跳过。";

SpaceCleaningURL parentOf(const SpaceCleaningURL &url)
{
    return url.deletingLastPathComponent();
}

/// Queues a whole scope folder as one candidate relative to its parent (cloud placeholders and protected
/// development folders); nothing when the parent cannot be read or is no directory.
void queueWholeScope(SpaceCleaningScanWorker &worker, const SpaceCleaningScope &scope, const SpaceCleaningURL &folder,
                     const SpaceCleaningFileIdentity &identity)
{
    const auto parent = parentOf(folder);
    const auto parentIdentity = SpaceCleaningFileIdentity::at(parent);
    if (!parentIdentity || !parentIdentity->isDirectory())
        return;
    worker.pendingCandidates.push_back(SpaceCleaningScanWorker::PendingCandidate{
        folder, identity, &scope, {SpaceCleaningPathIdentity{parent, *parentIdentity}}});
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

/// Makes the pages of a buffer filled from start to end present a step ahead of the writer: one call per step
/// instead of a fault per page, which on a virtual machine costs more than judging the item written there. Only
/// the next step is made present, so the buffer's resident size still follows what has been written.
class PresentAhead
{
public:
    static constexpr std::size_t kStep = 256 * 1024;

    PresentAhead(const void *data, std::size_t bytes)
        : m_next(reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1)),
          m_end(reinterpret_cast<std::uintptr_t>(data) + bytes)
    {
    }

    /// The writer has reached `position`: the step after it is made present when it is not yet.
    void reached(const void *position)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(position);
        if (m_failed || at + kStep / 2 < m_next || m_next >= m_end)
            return;
        const std::uintptr_t last = std::min(m_end, std::max(m_next, at) + kStep);
        // Kernels before 5.14 refuse the advice: pages then come by faults as before.
        if (::madvise(reinterpret_cast<void *>(m_next), last - m_next, MADV_POPULATE_WRITE) != 0)
            m_failed = true;
        m_next = (last + kPage - 1) & ~(kPage - 1);
    }

private:
    static constexpr std::uintptr_t kPage = 4096;
    std::uintptr_t m_next;
    std::uintptr_t m_end;
    bool m_failed = false;
};

/// Makes the part [begin, end) of a buffer the judging thread fills later ready for writing: its pages present,
/// and each one touched once by this thread. On a virtual machine the first touch of a page by the process costs a
/// trip to the host even when the kernel already made it present; a checking thread pays it here, ahead of the
/// judging thread, instead of the judging thread in the middle of its work. Only bytes of [begin, end) are read,
/// and the judging thread writes them only after the checks of their items were handed out.
void prepareForWriting(unsigned char *begin, unsigned char *end)
{
    if (begin >= end)
        return;
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~(kPage - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(end) + kPage - 1) & ~(kPage - 1);
    // Refused before Linux 5.14: the touches below then fault the pages in themselves.
    ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
    for (unsigned char *byte = begin; byte < end;) {
        static_cast<void>(*static_cast<volatile unsigned char *>(byte));
        byte = reinterpret_cast<unsigned char *>((reinterpret_cast<std::uintptr_t>(byte) & ~(kPage - 1)) + kPage);
    }
}

/// One item as a thread left it: its check and, for a file, the finding a copy of the run's worker made of it.
struct JudgedItem
{
    SpaceCleaningScanWorker::ItemCheck check;
    /// The copy judged the item; otherwise the run judges it when it takes it over.
    bool judged = false;
    /// The file's identity counts against the files already recorded, and whether the copy found it new there.
    bool counted = false;
    bool found = false;
    SpaceCleaningFileIdentity::Key key{};
    SpaceCleaningStage stage = SpaceCleaningStage::caches;
    std::optional<SpaceCleaningCandidate> candidate;
    std::vector<SpaceCleaningIssue> issues;
};

/// Judges the unchanged files of `count` items on a copy of the run's worker. A file's finding depends on the rest
/// of the run only through the files recorded before it (a second name of a file is not counted twice): the copy
/// starts each batch with none recorded, notes what it found, and the run judges the file again itself where the
/// files it recorded answer otherwise. Folders are measured by the run, which counts their entries.
void judgeFiles(SpaceCleaningScanWorkerCopies &judges, const SpaceCleaningScanWorker::PendingCandidate *const *items,
                std::size_t count, JudgedItem *judged)
{
    auto judge = judges.take();
    judge->visitedFiles = SpaceCleaningIdentitySet();
    for (std::size_t index = 0; index < count; ++index) {
        JudgedItem &item = judged[index];
        const auto &fresh = item.check.fresh;
        if (!item.check.unchanged || !fresh || fresh->isDirectory())
            continue;
        item.counted = !fresh->isSymbolicLink();
        item.key = fresh->key();
        item.found = item.counted && !judge->visitedFiles.contains(item.key);
        judge->candidates.clear();
        judge->issues.clear();
        judge->verify(*items[index], item.check);
        item.judged = true;
        item.stage = judge->stage;
        if (!judge->candidates.empty())
            item.candidate.emplace(std::move(judge->candidates.front()));
        item.issues = std::move(judge->issues);
    }
    judge->candidates.clear();
    judge->issues.clear();
    judges.give(std::move(judge));
}

/// Adds an item's finding to the run's, as `verify` on the run's thread would have made it.
void takeOver(SpaceCleaningScanWorker &worker, const SpaceCleaningScanWorker::PendingCandidate &pending,
              JudgedItem &judged)
{
    if (!judged.judged || (judged.counted && worker.visitedFiles.contains(judged.key) == judged.found)) {
        worker.verify(pending, judged.check);
        return;
    }
    if (judged.counted)
        worker.visitedFiles.insert(judged.key);
    worker.stage = judged.stage;
    std::move(judged.issues.begin(), judged.issues.end(), std::back_inserter(worker.issues));
    if (judged.candidate) {
        const std::uint64_t sum = worker.recordedBytes + judged.candidate->logicalBytes;
        worker.recordedBytes = sum < worker.recordedBytes ? UINT64_MAX : sum;
        worker.candidates.push_back(std::move(*judged.candidate));
    }
    worker.completedItems += 1;
    worker.emitProgress(pending.scope, &pending.url);
}

void scanScope(SpaceCleaningScanWorker &worker, const SpaceCleaningScope &scope)
{
    const auto refuse = [&](const SpaceCleaningURL &url, SpaceCleaningIssueKind kind, const std::string &reason) {
        worker.recordIssue(scope, url, kind, reason);
    };
    const SpaceCleaningURL &directory = scope.directory;
    if (!directory.isFileURL())
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, "扫描范围必须是本机目录。");
    struct ::stat status
    {
    };
    if (::lstat(directory.path().c_str(), &status) != 0 || status.st_size < 0 || status.st_blocks < 0) {
        const int error = errno;
        if (error == ENOENT)
            return refuse(directory, SpaceCleaningIssueKind::missing, "此位置不存在，本次未扫描。");
        return refuse(directory,
                      error == EPERM || error == EACCES ? SpaceCleaningIssueKind::permissionDenied
                                                        : SpaceCleaningIssueKind::unreadable,
                      "无法读取此位置，本次未扫描。");
    }
    const auto identity = *SpaceCleaningFileIdentity::fromStatus(status);
    if (const auto flags = worker.flagsOf(directory); flags && (*flags & kDatalessFlag) != 0) {
        queueWholeScope(worker, scope, SpaceCleaningURL::fileURL(directory.path(), true), identity);
        return refuse(directory, SpaceCleaningIssueKind::cloudPlaceholder, "此目录尚未下载到本机，未读取其中内容。");
    }
    if (!identity.isDirectory())
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, kUnsafeScope);
    std::string canonicalPath;
    if (!SpaceCleaningScanOpen::canonicalPath(directory.path(), canonicalPath))
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, kUnsafeScope);
    const auto canonical = SpaceCleaningURL::fileURL(canonicalPath, true);
    if (!SpaceCleaningPathTests::isOutsideSystemLocations(canonical))
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, kUnsafeScope);
    if (worker.isPackage(canonical) || worker.isInsidePackage(canonical))
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, kUnsafeScope);
    const auto canonicalIdentity = SpaceCleaningFileIdentity::atPath(canonicalPath);
    if (!canonicalIdentity)
        return refuse(directory, SpaceCleaningIssueKind::unsafePath, kUnsafeScope);
    std::optional<std::string> canonicalReason;
    if (worker.developmentReason(directory, identity)) {
        canonicalReason = worker.developmentReason(canonical, identity);
        if (!canonicalReason) {
            worker.visitedRoots.push_back(canonicalPath);
            return refuse(directory, SpaceCleaningIssueKind::unsafePath,
                          "所选路径经过开发依赖或版本资料，已保留且未展开链接目标。");
        }
    }
    if (std::any_of(worker.visitedRoots.begin(), worker.visitedRoots.end(),
                    [&](const std::string &visited) { return isWithin(canonicalPath, visited); }))
        return refuse(canonical, SpaceCleaningIssueKind::duplicate, "与其他范围重叠，未重复扫描。");

    if (canonicalReason) {
        queueWholeScope(worker, scope, canonical, *canonicalIdentity);
        worker.visitedRoots.push_back(canonicalPath);
        return;
    }
    // ccache's cache folder is offered whole, as the other build caches are, not as its sixteen hash folders.
    if (worker.isCompilerCacheFolder(canonical)) {
        queueWholeScope(worker, scope, canonical, *canonicalIdentity);
        worker.visitedRoots.push_back(canonicalPath);
        return;
    }
    if (scope.kind == SpaceCleaningScopeKind::releaseArchiveDiscovery) {
        worker.discoverReleaseArchives(canonical, scope, *canonicalIdentity);
        return;
    }
    const std::string devices = worker.homePrefix() + "/Library/Developer/CoreSimulator/Devices";
    if (scope.kind == SpaceCleaningScopeKind::simulators || canonicalPath == devices) {
        if (worker.options.mode == SpaceCleaningScanMode::cleanup)
            worker.walkSimulatorDevicesFor(scope, canonical, *canonicalIdentity);
    } else {
        SpaceCleaningScanWalk::walk(worker, scope, canonical, *canonicalIdentity);
    }
    worker.visitedRoots.push_back(canonicalPath);
}

} // namespace

SpaceCleaningReport scan(const std::vector<SpaceCleaningScope> &scopes, const SpaceCleaningContext &context,
                         const SpaceCleaningOptions &options, Date now, const std::function<bool()> &isCancelled,
                         const std::function<void(const SpaceCleaningProgress &)> &progress)
{
    SpaceCleaningScanWorker worker(
        context, options, now, isCancelled ? isCancelled : [] { return false; },
        progress ? progress : [](const SpaceCleaningProgress &) {}, SpaceCleaningMetadataReader::production());
    worker.totalScopes = static_cast<std::int64_t>(scopes.size());
    for (const auto &scope : scopes) {
        if (worker.cancelled() || worker.phaseLimited)
            break;
        worker.stage = SpaceCleaningScanWorker::stageFor(scope.kind);
        worker.emitProgress(&scope, &scope.directory);
        scanScope(worker, scope);
        worker.completedScopes += 1;
    }

    worker.phase = SpaceCleaningScanPhase::verifying;
    worker.phaseChecked = 0;
    worker.phaseLimited = false;
    worker.emitProgress(nullptr, nullptr);
    worker.measureSimulatorDevicesFor();
    // Rebuildable whole folders are judged first, then everything else, each in the order found. `order` holds that
    // order only when some item moves ahead: otherwise item `k` is the `k`-th found, and the scan keeps no list
    // beside the objects found (a home folder's hundreds of thousands of items would take megabytes in it).
    auto &pendingList = worker.pendingCandidates;
    std::vector<std::uint32_t> order;
    bool stopped = false;
    {
        std::vector<std::uint32_t> whole;
        for (std::size_t index = 0; index < pendingList.size(); ++index) {
            if (worker.cancelled()) {
                stopped = true;
                break;
            }
            const auto &pending = pendingList[index];
            if (worker.bulkKind(pending.url) &&
                worker.classify(pending.url, pending.identity).group == SpaceCleaningGroup::rebuildable)
                whole.push_back(static_cast<std::uint32_t>(index));
        }
        if (!stopped && !whole.empty()) {
            order.reserve(pendingList.size());
            order.assign(whole.begin(), whole.end());
            std::size_t ahead = 0;
            for (std::size_t index = 0; index < pendingList.size(); ++index) {
                if (ahead < whole.size() && whole[ahead] == index)
                    ++ahead;
                else
                    order.push_back(static_cast<std::uint32_t>(index));
            }
        }
    }
    if (!stopped) {
        const std::size_t count = pendingList.size();
        const auto itemAt = [&](std::size_t position) -> std::size_t {
            return order.empty() ? position : order[position];
        };
        // Reserved once: growing the list by doubling would hold two copies of it at the peak. No large pages are
        // asked for: where they are granted only on request, the kernel compacts memory to find each one while the
        // judging thread waits in the fault, which cost more than all the small faults together.
        worker.candidates.reserve(count);
        PresentAhead present(worker.candidates.data(), worker.candidates.capacity() * sizeof(SpaceCleaningCandidate));
        // Candidate `k` is the finding of an item at or after item `k`, so the storage of candidates [first, last)
        // is written only once the checks of items [first, last) were handed out.
        auto *storage = reinterpret_cast<unsigned char *>(worker.candidates.data());
        const std::size_t storageSize = worker.candidates.capacity() * sizeof(SpaceCleaningCandidate);
        // The run's thread takes the items over in order; the other cores check the items and judge the files
        // among them, each batch on a copy of the run's worker, and so does the run's thread while the next item
        // is not there. On one core the run's thread checks and judges every item itself. The threads run at most
        // `kCheckWindow` items ahead, so an item is checked shortly before it is taken over and a change made while the
        // scan runs still reaches the items checked after it.
        const int threads = worker.threadCount() - 1;
        std::optional<SpaceCleaningScanWorkerCopies> judges;
        if (threads > 0)
            judges.emplace(worker, threads + 1);
        OrderedWorkPool<JudgedItem> pool(
            {threads, kCheckBatch, kCheckWindow, true},
            [&](std::size_t first, std::size_t last, JudgedItem *judged, const std::stop_token &) {
                std::vector<const SpaceCleaningScanWorker::PendingCandidate *> items(last - first);
                for (std::size_t index = first; index < last; ++index)
                    items[index - first] = &pendingList[itemAt(index)];
                std::vector<SpaceCleaningScanWorker::ItemCheck> checks(last - first);
                SpaceCleaningScanWorker::checkItems(items.data(), last - first, checks.data());
                for (std::size_t index = first; index < last; ++index)
                    judged[index - first].check = std::move(checks[index - first]);
                if (judges)
                    judgeFiles(*judges, items.data(), last - first, judged);
                const std::size_t begin = std::min(first * sizeof(SpaceCleaningCandidate), storageSize);
                const std::size_t end = std::min(last * sizeof(SpaceCleaningCandidate), storageSize);
                prepareForWriting(storage + begin, storage + end);
            });
        pool.add(count);
        for (std::size_t index = 0; index < count; ++index) {
            if (worker.cancelled())
                break;
            present.reached(worker.candidates.data() + worker.candidates.size());
            auto judged = pool.take(index, worker.cancelled);
            if (!judged)
                break;
            const std::size_t item = itemAt(index);
            takeOver(worker, pendingList[item], *judged);
            // The pool has checked this item and never reads it again.
            pendingList.release(item);
        }
    }

    worker.phase = SpaceCleaningScanPhase::finished;
    SpaceCleaningReport report;
    bool complete = false;
    bool coverage = false;
    if (worker.cancelled()) {
        if (!scopes.empty())
            worker.recordIssue(scopes.front(), scopes.front().directory, SpaceCleaningIssueKind::cancelled,
                               "扫描已停止，结果不完整。");
        worker.stage = SpaceCleaningStage::cancelled;
    } else {
        worker.stage = scopes.empty() ? SpaceCleaningStage::failed : SpaceCleaningStage::complete;
        complete = !scopes.empty() && !worker.limit;
        coverage =
            complete && std::all_of(worker.issues.begin(), worker.issues.end(), [](const SpaceCleaningIssue &issue) {
                return issue.kind == SpaceCleaningIssueKind::missing || issue.kind == SpaceCleaningIssueKind::duplicate;
            });
    }
    worker.emitProgress(nullptr, nullptr);
    report.id = Uuid::random();
    report.scannedAt = now;
    report.finishedAt = SpaceCleaningReport::finishedAtFor(now, Date::now());
    report.ruleVersion = ruleVersion;
    report.scopes = scopes;
    report.candidates = std::move(worker.candidates);
    report.issues = std::move(worker.issues);
    report.stage = worker.stage;
    report.complete = complete;
    report.coverageComplete = coverage;
    report.reachedLimit = worker.limit;
    report.checkedEntries = worker.checked;
    return report;
}

std::optional<SpaceCleaningURL> canonicalURL(const SpaceCleaningURL &url)
{
    std::string resolved;
    if (!url.isFileURL() || !SpaceCleaningScanOpen::canonicalPath(url.path(), resolved))
        return std::nullopt;
    return SpaceCleaningURL::fileURL(resolved, url.hasDirectoryPath());
}

std::optional<SpaceCleaningFileIdentity> captureIdentity(const SpaceCleaningURL &url)
{
    return SpaceCleaningFileIdentity::at(url);
}

std::optional<std::string> developmentProtectionReason(const SpaceCleaningURL &url)
{
    SpaceCleaningDevelopmentPolicy::Lookup lookup;
    return lookup.reason(url, std::nullopt);
}

bool isCloudPlaceholder(const SpaceCleaningURL &url)
{
    return SpaceCleaningPathTests::isDataless(url);
}

bool isCloudPlaceholder(std::uint32_t fileFlags)
{
    return (fileFlags & kDatalessFlag) != 0;
}

static std::string canonicalHomePath(const SpaceCleaningContext &context)
{
    if (const auto canonical = canonicalURL(context.homeDirectory))
        return canonical->path();
    return context.homeDirectory.path();
}

SpaceCleaningPlaces places(const SpaceCleaningContext &context)
{
    return SpaceCleaningPlaces::resolve(canonicalHomePath(context), context.environment);
}

std::vector<std::string> projectRoots(const SpaceCleaningPlaces &where)
{
    return where.developmentRoots;
}

std::vector<SpaceCleaningScope> recommendedScopes(const SpaceCleaningContext &context)
{
    const SpaceCleaningPlaces where = places(context);
    const std::string base = where.homePath == "/" ? std::string() : where.homePath;
    std::vector<SpaceCleaningScope> scopes;
    const auto addAt = [&](const std::string &path, SpaceCleaningScopeKind kind, const std::string &title) {
        scopes.push_back(SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL(path, true), kind, title});
    };
    // Safari and the simulators have no counterpart here, so no scope stands for them.
    addAt(where.inCache("google-chrome"), SpaceCleaningScopeKind::browserCache, "Chrome 缓存");
    addAt(where.inCache("chromium"), SpaceCleaningScopeKind::browserCache, "Chromium 缓存");
    addAt(where.inCache("mozilla/firefox"), SpaceCleaningScopeKind::browserCache, "Firefox 缓存");
    for (const auto &row : SpaceCleaningKnownLocation::itemized())
        addAt(SpaceCleaningScanPreparation::knownRootPath(row, where),
              row.category == SpaceCleaningKnownLocation::Category::assistantRecord
                  ? SpaceCleaningScopeKind::assistantData
                  : SpaceCleaningScopeKind::packageCache,
              row.effectiveScopeTitle());
    // Before the general cache folder, which holds it: a scope already read is not read again.
    addAt(SpaceCleaningLocationRules::compilerCacheRoot(where), SpaceCleaningScopeKind::derivedData, "ccache 编译缓存");
    addAt(where.cacheHome, SpaceCleaningScopeKind::browserCache, "其他应用缓存复核");
    addAt(where.stateHome, SpaceCleaningScopeKind::diagnostics, "日志与诊断记录");
    addAt(base + "/Developer/Builds", SpaceCleaningScopeKind::development, "本地开发构建");
    for (const std::string &downloads : where.userDirectoryPaths(XdgUserDirectories::Key::download))
        addAt(downloads, SpaceCleaningScopeKind::downloads, "下载文件");
    addAt(where.dataHome, SpaceCleaningScopeKind::releaseArchiveDiscovery, "发布档案核验");
    addAt(where.configHome, SpaceCleaningScopeKind::releaseArchiveDiscovery, "配置目录发布档案核验");
    for (const auto &release : context.protectedReleaseURLs) {
        const auto identity = SpaceCleaningFileIdentity::at(release);
        std::string extension = release.pathExtension();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (identity && identity->isDirectory() && extension != "app" && extension != "xcarchive")
            scopes.push_back(
                SpaceCleaningScope{Uuid::random(), release, SpaceCleaningScopeKind::releaseArchives, "受保护发布档案"});
    }
    return scopes;
}

std::vector<SpaceCleaningScope> globalScopes(const SpaceCleaningContext &context)
{
    auto scopes = recommendedScopes(context);
    const SpaceCleaningPlaces where = places(context);
    const std::string base = where.homePath == "/" ? std::string() : where.homePath;
    const auto add = [&](const std::string &path, SpaceCleaningScopeKind kind) {
        const auto url = SpaceCleaningURL::fileURL(path, true);
        scopes.push_back(SpaceCleaningScope{Uuid::random(), url, kind, url.lastPathComponent()});
    };
    using Key = XdgUserDirectories::Key;
    // The videos folder stands where the original kept its movies; a folder switched off gives no scope.
    for (const Key key : {Key::desktop, Key::documents, Key::videos, Key::pictures, Key::music, Key::publicShare})
        for (const std::string &folder : where.userDirectoryPaths(key))
            add(folder, SpaceCleaningScopeKind::custom);
    for (const std::string &root : projectRoots(where))
        add(root, SpaceCleaningScopeKind::custom);
    add(base + "/Applications", SpaceCleaningScopeKind::installedApplications);
    return scopes;
}

} // namespace ZazovoruVoda::SpaceCleaningScanner
