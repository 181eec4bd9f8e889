#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningProgressThrottle.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>

// The scan run: the start and its refusals, the run on the scan worker with throttled progress, the preparation
// of its results off the GUI thread, and the finish on the GUI thread. Everything a run sends back carries its
// generation and is dropped when a newer run (or none) is current.

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::SpaceCleaningKind;
using ZazovoruVoda::SpaceCleaningReport;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

CleaningScanModel::CleaningScanModel(SpaceCleaningModel &model, CleaningSession &session)
    : m_model(model), m_session(session)
{
}

namespace {

/// Every occurrence of the home folder's path replaced by "~".
std::string homeShortened(std::string text, const std::string &home)
{
    if (home.empty() || home == "/")
        return text;
    for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home, at + 1))
        text.replace(at, home.size(), "~");
    return text;
}

SpaceCleaningToolReading fallbackTools()
{
    // Without a process reader, every tool and every simulator may be in use.
    SpaceCleaningToolReading reading;
    reading.activeToolNames = ZazovoruVoda::SpaceCleaningToolActivity::fallbackToolNames();
    reading.simulatorReferences = {"*"};
    return reading;
}

} // namespace

ZazovoruVoda::SpaceCleaningContext CleaningScanModel::makeScanContext(const std::vector<SpaceCleaningURL> &running,
                                                                      const SpaceCleaningToolReading &tools) const
{
    ZazovoruVoda::SpaceCleaningContext context;
    context.homeDirectory = SpaceCleaningURL::fileURL(m_session.homeDirectory.string(), true);
    // Without the desktop's variables the scanner would look for caches, data and logs at their defaults only.
    context.environment = m_session.placesEnvironment();
    context.runningApplicationURLs = running;
    context.testDeclarations = m_session.declarations;
    context.activeToolNames = tools.activeToolNames;
    context.runningExecutablePaths = tools.runningExecutablePaths;
    context.simulatorReferences = tools.simulatorReferences;
    // Looked up as the re-check before processing looks it up: on a machine without the tool both judge a device
    // kept, and with one both judge it deletable.
    context.simulatorToolAvailable = SpaceCleaningItemChecks::simulatorToolAvailable();
    return context;
}

ZazovoruVoda::SpaceCleaningOptions CleaningScanModel::scanOptions() const
{
    return ZazovoruVoda::SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000, m_session.scanMode,
                                                    parsedFileSize(m_minimumFileSize).value_or(100'000'000),
                                                    parsedFileSize(m_maximumFileSize));
}

std::optional<double> CleaningScanModel::scanFraction() const
{
    if (!m_session.scanTotalItems || *m_session.scanTotalItems <= 0)
        return std::nullopt;
    return std::min(1.0,
                    static_cast<double>(m_session.scanCompletedItems) / static_cast<double>(*m_session.scanTotalItems));
}

std::string CleaningScanModel::scanBytesText() const
{
    return ZazovoruVoda::DeviceStorageCapacity::formatted(m_session.scanLogicalBytes);
}

void CleaningScanModel::startScan()
{
    if (m_model.isBusy() || m_session.frozenForQuit)
        return;
    m_model.history().reopenHistoryStore();
    if (m_model.isBusy()) {
        m_session.setMessage("正在核对清理记录，完成后再开始扫描。");
        return;
    }
    if (!isScopeValid()) {
        m_session.setMessage("请先选择要扫描的范围或目录。");
        return;
    }
    if (const auto error = sizeRangeError()) {
        m_session.setMessage(*error);
        return;
    }
    // The scopes are decided now, with the programs running now; the worker reads them afresh before it scans.
    const std::vector<ZazovoruVoda::SpaceCleaningScope> scopes =
        makeScanScopes(makeScanContext(m_session.runtime->running(), {}));
    if (scopes.empty()) {
        m_session.setMessage("请先选择要扫描的目录。");
        return;
    }
    const ZazovoruVoda::SpaceCleaningOptions options = scanOptions();
    const std::shared_ptr<SpaceCleaningCancellation> cancellation = m_session.installCancellation();

    // Clear the previous result.
    m_model.results().installResultIndex(std::make_shared<const CleaningResultsIndex>());
    m_model.results().setSelectedIDs({});
    m_session.confirmedIDs.clear();
    m_session.detailID.reset();
    m_model.results().setResultScrollID(std::nullopt);
    m_model.results().setSearchText({});
    if (m_session.onlySelected) {
        m_session.onlySelected = false;
        m_model.results().scheduleResultProjection();
    }
    if (m_session.resultTab != CleaningResultTab::recommended) {
        m_session.resultTab = CleaningResultTab::recommended;
        m_model.results().scheduleResultProjection();
    }
    m_session.recommendedIDs.clear();
    m_session.automaticallySelectedIDs.clear();
    m_session.candidates.clear();
    m_session.directorySizes.clear();
    m_session.measuringDirectoryID.reset();
    if (m_session.scanMode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles) {
        // Large files are never recommended: their list is the reviewable tab, largest first.
        m_session.resultTab = CleaningResultTab::reviewable;
        m_session.sortKey = CleaningSortKey::size;
        m_session.sortAscending = false;
        m_model.results().scheduleResultProjection();
    }

    m_session.coverageIssues.clear();
    m_coverageNotes.clear();
    m_summarizedProtectedCount = 0;
    m_session.scanReachedLimit = false;
    m_session.requiresRescan = false;
    m_session.retiredResultCount = 0;
    m_session.checkedCount = 0;
    m_session.scanPhase = ZazovoruVoda::SpaceCleaningScanPhase::discovering;
    m_session.scanCompletedItems = 0;
    m_session.scanTotalItems.reset();
    m_session.scanDirectory.clear();
    m_session.scanItem.clear();
    m_session.scanRecordedCandidates = 0;
    m_session.scanLogicalBytes = 0;
    m_session.scanCompletedScopes = 0;
    m_session.scanTotalScopes = static_cast<int>(scopes.size());
    m_session.scanRecentPaths.clear();

    m_model.dismissDialog();
    m_session.message = m_session.historyError;
    m_session.screen = CleaningScreen::scanning;
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);

    const ModelWork::Generation generation = m_session.work.generation();
    const std::filesystem::path home = m_session.homeDirectory;
    const auto declarations = m_session.declarations;
    const SpaceCleaningServices services = m_session.services;
    const std::shared_ptr<SpaceCleaningRuntimeContext> runtime = m_session.runtime;
    const ZazovoruVoda::SpaceCleaningContext baseContext = makeScanContext({}, {});
    const double interval = m_session.services.progressIntervalSeconds;
    // The answers go to the model that owns this one, while it lives.
    QPointer<SpaceCleaningModel> owner(&m_model);
    auto toGui = [owner](std::function<void(SpaceCleaningModel &)> work) { ModelWork::post(owner, std::move(work)); };
    m_session.work.executor().submit([=](const ZazovoruVoda::CancellationToken &) {
        // The running programs and tools as they are now, read here rather than on the GUI thread.
        auto readContext = [&] {
            ZazovoruVoda::SpaceCleaningContext context = baseContext;
            if (services.runningApplications)
                runtime->replace(services.runningApplications());
            context.runningApplicationURLs = runtime->running();
            const SpaceCleaningToolReading tools = services.toolActivity ? services.toolActivity() : fallbackTools();
            context.activeToolNames = tools.activeToolNames;
            context.runningExecutablePaths = tools.runningExecutablePaths;
            context.simulatorReferences = tools.simulatorReferences;
            return context;
        };
        const ZazovoruVoda::SpaceCleaningContext context = readContext();
        CleaningProgressThrottle throttle(interval);
        auto progress = [&](const ZazovoruVoda::SpaceCleaningProgress &snapshot) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            if (!throttle.admits(snapshot.stage, seconds))
                return;
            toGui([generation, snapshot](SpaceCleaningModel &model) {
                if (!model.scan().m_session.work.isCurrent(generation) ||
                    model.scan().m_session.screen != CleaningScreen::scanning)
                    return;
                model.scan().publishScanProgress(snapshot);
            });
        };
        const ZazovoruVoda::Date started = ZazovoruVoda::nowOn(services.clock);
        SpaceCleaningReport report = ZazovoruVoda::SpaceCleaningScanner::scan(
            scopes, context, options, started, [cancellation] { return cancellation->isCancelled(); }, progress);
        // Recommendations are checked against the programs running after the scan, not before it.
        const ZazovoruVoda::SpaceCleaningContext after = readContext();
        // The candidates move out of the report into the prepared results: the finish reads none of the report's.
        std::vector<SpaceCleaningCandidate> candidates = std::move(report.candidates);
        report.candidates = {};
        // The walk's working lists are gone, spread over the heaps of as many workers as there were cores: their
        // pages go back before the results are prepared, whose peak would otherwise stand on them.
        releaseFreedMemoryNow();
        auto prepared = std::make_shared<PreparedCleaningResults>(
            prepareScanResults(std::move(candidates), report, after, options, home, services.sortWorkers));
        auto shared = std::make_shared<SpaceCleaningReport>(std::move(report));
        toGui([generation, task, shared, prepared, options](SpaceCleaningModel &model) {
            if (!model.scan().m_session.work.isCurrent(generation))
                return;
            model.scan().finishScan(task, *shared, std::move(*prepared), options);
        });
    });
}

void CleaningScanModel::cancelScan()
{
    // A stop request never waits and never checks what runs: the scan sees the flag at its next check and ends by
    // itself, and a second request repeats the same two steps.
    m_session.cancellation->cancel();
    m_session.setMessage("正在停止扫描，已检查内容会保留供查看。");
}

void CleaningScanModel::publishScanProgress(const ZazovoruVoda::SpaceCleaningProgress &progress)
{
    m_session.checkedCount = static_cast<int>(progress.checkedEntries);
    m_session.scanPhase = progress.phase;
    m_session.scanCompletedItems = static_cast<int>(progress.completedItems);
    m_session.scanTotalItems =
        progress.totalItems ? std::optional<int>(static_cast<int>(*progress.totalItems)) : std::optional<int>();
    m_session.scanRecordedCandidates = static_cast<int>(progress.recordedCandidates);
    m_session.scanLogicalBytes = progress.logicalBytes;
    m_session.scanCompletedScopes = static_cast<int>(progress.completedScopes);
    m_session.scanTotalScopes = static_cast<int>(progress.totalScopes);
    if (progress.currentPath) {
        const SpaceCleaningURL folder = SpaceCleaningURL::fileURL(*progress.currentPath, true);
        m_session.scanDirectory = m_model.results().displayPath(folder);
        m_session.scanItem = progress.currentFileName ? *progress.currentFileName : folder.lastPathComponent();
        const std::string entry =
            progress.currentFileName
                ? m_model.results().displayPath(folder.appendingPathComponent(*progress.currentFileName))
                : m_model.results().displayPath(folder);
        if (m_session.scanRecentPaths.empty() || m_session.scanRecentPaths.front() != entry) {
            std::vector<std::string> recent{entry};
            for (const std::string &path : m_session.scanRecentPaths) {
                if (recent.size() == 4)
                    break;
                if (path != entry)
                    recent.push_back(path);
            }
            m_session.scanRecentPaths = std::move(recent);
        }
    }
    m_session.announce();
}

std::vector<std::string> CleaningScanModel::summarizedProtectionNotes(const std::vector<SpaceCleaningCandidate> &hidden,
                                                                      const std::filesystem::path &homeDirectory)
{
    const std::string home = SpaceCleaningURL::fileURL(homeDirectory.string()).path();
    struct Folder
    {
        std::string path;
        int links = 0;
    };
    std::vector<Folder> folders;
    std::map<std::string, std::size_t> byPath;
    int others = 0;
    for (const SpaceCleaningCandidate &candidate : hidden) {
        if (candidate.kind != SpaceCleaningKind::symbolicLink) {
            ++others;
            continue;
        }
        const std::string folder = candidate.url.deletingLastPathComponent().path();
        const auto [found, inserted] = byPath.emplace(folder, folders.size());
        if (inserted)
            folders.push_back(Folder{folder, 0});
        ++folders[found->second].links;
    }
    std::stable_sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) {
        if (a.links != b.links)
            return a.links > b.links;
        return a.path < b.path;
    });
    std::vector<std::string> notes;
    constexpr std::size_t kNamedFolders = 20;
    for (std::size_t i = 0; i < folders.size() && i < kNamedFolders; ++i)
        notes.push_back(homeShortened(folders[i].path, home) + " · 已保留 " + std::to_string(folders[i].links) +
                        " 个符号链接，未跟随目标，不计入容量，未逐项列出。");
    if (folders.size() > kNamedFolders) {
        int links = 0;
        for (std::size_t i = kNamedFolders; i < folders.size(); ++i)
            links += folders[i].links;
        notes.push_back("另有 " + std::to_string(folders.size() - kNamedFolders) + " 个目录中的 " +
                        std::to_string(links) + " 个符号链接同样保留，未逐项列出。");
    }
    if (others > 0)
        notes.push_back("另有 " + std::to_string(others) +
                        " 个小于下限的受保护项目（云端占位、开发标记或特殊文件）未逐项列出，仍保持保留。");
    return notes;
}

PreparedCleaningResults CleaningScanModel::prepareScanResults(std::vector<SpaceCleaningCandidate> candidates,
                                                              const SpaceCleaningReport &report,
                                                              const ZazovoruVoda::SpaceCleaningContext &context,
                                                              const ZazovoruVoda::SpaceCleaningOptions &options,
                                                              const std::filesystem::path &homeDirectory,
                                                              ZazovoruVoda::ParallelExecutor *sortWorkers)
{
    using ZazovoruVoda::SpaceCleaningGroup;
    PreparedCleaningResults prepared;
    const bool cleanupComplete = options.mode == ZazovoruVoda::SpaceCleaningScanMode::cleanup &&
                                 report.stage == ZazovoruVoda::SpaceCleaningStage::complete;
    if (cleanupComplete)
        for (const SpaceCleaningCandidate &candidate : candidates)
            if (candidate.isCleanupSuggestion() &&
                ZazovoruVoda::SpaceCleaningScanner::validatePolicy(candidate, context) ==
                    ZazovoruVoda::SpaceCleaningValidation::unchanged) {
                prepared.recommendedIDs.insert(candidate.id);
                if (candidate.isRecommendedForSelection())
                    prepared.automaticallySelectedIDs.insert(candidate.id);
            }
    const bool largeFiles = options.mode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles;
    std::vector<SpaceCleaningCandidate> hidden;
    std::vector<const SpaceCleaningCandidate *> shown;
    shown.reserve(candidates.size());
    for (const SpaceCleaningCandidate &candidate : candidates) {
        const bool isProtected = candidate.group == SpaceCleaningGroup::protected_;
        bool hide = isProtected && candidate.kind == SpaceCleaningKind::symbolicLink;
        if (!hide && largeFiles && isProtected && !candidate.isDirectory &&
            (candidate.kind == SpaceCleaningKind::cloudPlaceholder ||
             candidate.kind == SpaceCleaningKind::unsupported ||
             candidate.kind == SpaceCleaningKind::developmentEnvironment) &&
            candidate.identity.sizeBytes < options.minimumFileBytes)
            hide = true;
        if (hide)
            hidden.push_back(candidate);
        else
            shown.push_back(&candidate);
    }
    // The base order: group, then size descending, then path in plain order. The candidates are ordered and each
    // row is made once in its place, instead of moving the made rows about.
    std::vector<CleaningItemDisplay> rows;
    rows.reserve(shown.size());
    {
        CleaningFolderTexts folders;
        for (const SpaceCleaningCandidate *candidate : shown)
            rows.push_back(CleaningItemDisplay::fromCandidate(*candidate, &folders));
    }
    // The compared values sit side by side, so the sort reaches into a row only for the path of a tie.
    struct Slot
    {
        int group;
        std::uint64_t bytes;
        std::string_view path;
        std::uint32_t row;
    };
    std::vector<Slot> slots;
    slots.reserve(rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at)
        slots.push_back(
            {static_cast<int>(rows[at].group), rows[at].bytes, rows[at].url.path(), static_cast<std::uint32_t>(at)});
    std::stable_sort(slots.begin(), slots.end(), [](const Slot &a, const Slot &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.path < b.path;
    });
    std::vector<std::uint32_t> order(rows.size());
    for (std::size_t place = 0; place < slots.size(); ++place)
        order[place] = slots[place].row;
    slots = {};
    // The candidate each row is made from, by the row's place, for the results' candidates to share the rows.
    std::vector<std::uint32_t> rowCandidates(rows.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        rowCandidates[place] = static_cast<std::uint32_t>(shown[order[place]] - candidates.data());
    // The rows move into their places along the permutation's cycles, so no second list of rows is made.
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        CleaningItemDisplay held = std::move(rows[start]);
        std::uint32_t at = start;
        while (order[at] != start) {
            const std::uint32_t next = order[at];
            rows[at] = std::move(rows[next]);
            order[at] = at;
            at = next;
        }
        rows[at] = std::move(held);
        order[at] = at;
    }
    order = {};
    shown = {};
    // The rows are made, so the candidates move into the results, sharing the rows and keeping only what those do
    // not hold, and the scan's own list goes before the index, the largest step, is built.
    const auto shared = std::make_shared<const CleaningItemList::Rows>(std::move(rows));
    prepared.candidates = CleaningCandidateTable(std::move(candidates), shared, rowCandidates);
    rowCandidates = {};
    prepared.index = std::make_shared<const CleaningResultsIndex>(shared, prepared.recommendedIDs,
                                                                  std::function<bool()>(), sortWorkers);
    prepared.summarizedCount = static_cast<int>(hidden.size());
    prepared.summaryNotes = summarizedProtectionNotes(hidden, homeDirectory);
    return prepared;
}

void CleaningScanModel::finishScan(const std::shared_ptr<SpaceCleaningTask> &task, const SpaceCleaningReport &report,
                                   PreparedCleaningResults prepared, const ZazovoruVoda::SpaceCleaningOptions &options)
{
    using ZazovoruVoda::SpaceCleaningIssueKind;
    const std::string home = SpaceCleaningURL::fileURL(m_session.homeDirectory.string()).path();
    auto issueText = [&](const ZazovoruVoda::SpaceCleaningIssue &issue) {
        return homeShortened(issue.url.path().empty() ? issue.url.absoluteString() : issue.url.path(), home) + " · " +
               issue.reason;
    };
    m_session.checkedCount = static_cast<int>(report.checkedEntries);
    m_session.coverageIssues.clear();
    for (const auto &issue : report.issues)
        if (issue.kind != SpaceCleaningIssueKind::missing && issue.kind != SpaceCleaningIssueKind::duplicate)
            m_session.coverageIssues.push_back(issueText(issue));
    m_coverageNotes.clear();
    for (const auto &scope : report.scopes)
        m_coverageNotes.push_back(scope.title + " · " + homeShortened(scope.directory.path(), home));
    m_coverageNotes.push_back("开发依赖、Git 资料与虚拟环境默认保留，未展开的目录不计入已知容量。");
    if (options.mode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles)
        m_coverageNotes.push_back(
            "普通文件大小 ≥ " + ZazovoruVoda::DeviceStorageCapacity::formatted(options.minimumFileBytes) +
            (options.maximumFileBytes
                 ? "，且 ≤ " + ZazovoruVoda::DeviceStorageCapacity::formatted(*options.maximumFileBytes)
                 : std::string("；无上限")) +
            "。包与受保护目录不展开。");
    for (const auto &issue : report.issues)
        if (issue.kind == SpaceCleaningIssueKind::missing || issue.kind == SpaceCleaningIssueKind::duplicate)
            m_coverageNotes.push_back(issueText(issue));
    m_coverageNotes.insert(m_coverageNotes.end(), prepared.summaryNotes.begin(), prepared.summaryNotes.end());
    m_summarizedProtectedCount = prepared.summarizedCount;

    m_session.resultsOfCompleteCleanupScan = options.mode == ZazovoruVoda::SpaceCleaningScanMode::cleanup &&
                                             report.stage == ZazovoruVoda::SpaceCleaningStage::complete;
    m_session.suspendsResultProjection = true;
    m_session.candidates = std::move(prepared.candidates);
    m_session.recommendedIDs = std::move(prepared.recommendedIDs);
    m_session.automaticallySelectedIDs = std::move(prepared.automaticallySelectedIDs);
    m_model.results().setSelectedIDs(m_session.automaticallySelectedIDs);
    ++m_session.selectionRevision;
    m_session.suspendsResultProjection = false;
    m_model.results().installResultIndex(std::move(prepared.index));

    using ZazovoruVoda::SpaceCleaningStage;
    m_session.requiresRescan =
        report.stage == SpaceCleaningStage::cancelled || report.stage == SpaceCleaningStage::failed;
    m_session.scanReachedLimit = report.reachedLimit;
    m_session.lastScanDate = report.finishedAt;
    if (m_session.requiresRescan)
        m_session.message = report.stage == SpaceCleaningStage::cancelled
                                ? "扫描已停止。当前结果仅供查看，请完成一次扫描后再清理。"
                                : "扫描未完整结束，已保留检查结果。请调整范围后重新扫描。";
    else if (m_session.scanReachedLimit)
        m_session.message = "本次覆盖范围受限。仅完整核验且可处理的项目能够选择；缩小范围可继续查看其余内容。";
    m_session.screen = CleaningScreen::results;
    m_session.finishTask(task);
    m_model.refreshDiskCapacity();
    // The scan's walk and the preparation of its results freed their temporaries on the workers.
    releaseFreedMemorySoon();
}

} // namespace QuorvelDarireri
