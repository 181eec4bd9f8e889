#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWalk.h"

#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace ZazovoruVoda {

SpaceCleaningScanWorkerCopies::SpaceCleaningScanWorkerCopies(const SpaceCleaningScanWorker &run, int count)
{
    for (int index = 0; index < count; ++index)
        m_idle.push_back(std::make_unique<SpaceCleaningScanWorker>(run, SpaceCleaningScanWorker::PartOfRun{}));
}

SpaceCleaningScanWorkerCopies::~SpaceCleaningScanWorkerCopies() = default;

std::unique_ptr<SpaceCleaningScanWorker> SpaceCleaningScanWorkerCopies::take()
{
    std::lock_guard lock(m_mutex);
    auto copy = std::move(m_idle.back());
    m_idle.pop_back();
    return copy;
}

void SpaceCleaningScanWorkerCopies::give(std::unique_ptr<SpaceCleaningScanWorker> copy)
{
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(copy));
}

namespace SpaceCleaningScanWalk {

namespace {

using StackEntry = SpaceCleaningScanWorker::StackEntry;
using PendingCandidate = SpaceCleaningScanWorker::PendingCandidate;

/// Folders waiting on the walk before their subtrees are handed out, at least: a smaller tree is walked on the run's
/// thread alone, where starting threads would cost more than they save.
constexpr std::size_t kFoldersBeforeSplitting = 32;

/// What the walk of one subtree found, kept apart until the run takes it over.
struct SubtreeFinding
{
    std::vector<PendingCandidate> pending;
    std::vector<SpaceCleaningIssue> issues;
    /// The counts the subtree added.
    std::int64_t checked = 0;
    std::int64_t phaseChecked = 0;
    std::int64_t projectEntries = 0;
    /// A budget, a limit or a stop cut the subtree's walk short or marked the run: the run walks it again itself.
    bool again = true;
    /// The entries of `checked` already shown while the subtree was walked.
    std::int64_t reported = 0;
};

/// Progress while the subtrees are walked apart, reported as the run alone reports it, for every counted entry: the
/// run's count and the entries its copies have counted that the run has not taken over yet. Every report goes out
/// under the one lock, so the run's sink never hears two at once.
struct SharedProgress
{
    std::mutex mutex;
    std::int64_t inFlight = 0;

    /// A copy's snapshot with the run's counts; the caller holds the lock.
    static void send(const SpaceCleaningScanWorker &run, SpaceCleaningProgress snapshot, std::int64_t inFlight)
    {
        snapshot.checkedEntries = run.checked + inFlight;
        snapshot.recordedCandidates = static_cast<std::int64_t>(run.candidates.size());
        snapshot.logicalBytes = run.recordedBytes;
        snapshot.completedScopes = run.completedScopes;
        snapshot.totalScopes = run.totalScopes;
        run.progress(snapshot);
    }
};

/// Pops the folder on top of `stack` and lists it; false once the walk is to stop.
bool step(SpaceCleaningScanWorker &worker, std::vector<StackEntry> &stack, const SpaceCleaningScope &scope,
          const SpaceCleaningFileIdentity &rootIdentity)
{
    auto entry = std::move(stack.back());
    stack.pop_back();
    return worker.expand(entry, scope, rootIdentity, stack);
}

} // namespace

void walk(SpaceCleaningScanWorker &worker, const SpaceCleaningScope &scope, const SpaceCleaningURL &root,
          const SpaceCleaningFileIdentity &rootIdentity)
{
    std::vector<StackEntry> stack{
        {root, SpaceCleaningAncestorChain{}.appending(SpaceCleaningPathIdentity{root, rootIdentity}), 0, nullptr}};
    const int threads = worker.threadCount();
    // The subtrees are walked apart only where nothing one finds changes how another is walked: the simulators'
    // folder adds a visited root the walk then passes over, and a test's metadata reader watches every listing
    // as it comes.
    const std::string simulatorDevices = worker.homePrefix() + "/Library/Developer/CoreSimulator/Devices";
    const bool splits = threads > 1 && worker.metadata.neverDataless && !worker.metadata.willEnumerate &&
                        !SpaceCleaningScanPathText::isWithin(simulatorDevices, root.path());
    const std::size_t wanted = std::max<std::size_t>(kFoldersBeforeSplitting, 4 * static_cast<std::size_t>(threads));
    while (!stack.empty() && (!splits || stack.size() < wanted))
        if (!step(worker, stack, scope, rootIdentity))
            return;
    if (stack.empty())
        return;

    // The folder on top is walked next: the subtrees in the walk's order, each whole before the next.
    const std::vector<StackEntry> subtrees(stack.rbegin(), stack.rend());
    stack.clear();
    std::size_t next = 0;
    {
        SpaceCleaningScanWorkerCopies walkers(worker, threads + 1);
        SharedProgress shared;
        const std::int64_t startChecked = worker.phaseChecked;
        const std::int64_t startProject = worker.projectEntriesVisited;
        const bool startLimit = worker.limit;
        // A window of two subtrees a thread: the findings waiting to be taken stay few whatever the size of the
        // tree. The run's thread only takes findings over, so it walks a subtree itself only when none has begun.
        OrderedWorkPool<SubtreeFinding> pool(
            {threads, 1, 2 * static_cast<std::size_t>(threads), true},
            [&](std::size_t first, std::size_t last, SubtreeFinding *findings, const std::stop_token &stopping) {
                auto walker = walkers.take();
                walker->cancelled = [stopping] { return stopping.stop_requested(); };
                // Counted within the subtree walked now, and of those already shown.
                std::int64_t reported = 0;
                if (worker.progress)
                    walker->progress = [&worker, &shared, &reported](const SpaceCleaningProgress &seen) {
                        std::lock_guard lock(shared.mutex);
                        shared.inFlight += seen.checkedEntries - reported;
                        reported = seen.checkedEntries;
                        SharedProgress::send(worker, seen, shared.inFlight);
                    };
                for (std::size_t index = first; index < last; ++index) {
                    SubtreeFinding &finding = findings[index - first];
                    reported = 0;
                    walker->foundInto = &finding.pending;
                    walker->issues.clear();
                    walker->checked = 0;
                    walker->phaseChecked = startChecked;
                    walker->projectEntriesVisited = startProject;
                    walker->limit = startLimit;
                    walker->phaseLimited = false;
                    std::vector<StackEntry> own{subtrees[index]};
                    bool completed = true;
                    while (completed && !own.empty())
                        completed = step(*walker, own, scope, rootIdentity);
                    finding.issues = std::move(walker->issues);
                    finding.checked = walker->checked;
                    finding.phaseChecked = walker->phaseChecked - startChecked;
                    finding.projectEntries = walker->projectEntriesVisited - startProject;
                    finding.again =
                        !completed || walker->limit != startLimit || walker->phaseLimited || stopping.stop_requested();
                    std::lock_guard lock(shared.mutex);
                    finding.reported = reported;
                }
                walker->progress = nullptr;
                walker->foundInto = nullptr;
                walkers.give(std::move(walker));
            });
        pool.add(subtrees.size());
        const std::int64_t cap = worker.options.maximumEntries;
        for (; next < subtrees.size(); ++next) {
            auto finding = pool.take(next, worker.cancelled);
            if (!finding)
                return;
            // Where a budget ends inside this subtree, or the run's counts with it would pass one, the run walks it
            // itself: it then stops where it would have stopped alone.
            if (finding->again || worker.phaseChecked + finding->phaseChecked > cap ||
                worker.projectEntriesVisited + finding->projectEntries > worker.options.maximumBulkEntries)
                break;
            for (auto &pending : finding->pending)
                worker.pendingCandidates.push_back(std::move(pending));
            std::move(finding->issues.begin(), finding->issues.end(), std::back_inserter(worker.issues));
            std::lock_guard lock(shared.mutex);
            // The subtree's entries leave the copies' share for the run's own count.
            worker.checked += finding->checked;
            shared.inFlight -= finding->reported;
            worker.phaseChecked += finding->phaseChecked;
            worker.projectEntriesVisited += finding->projectEntries;
            if (worker.progress) {
                // The run's own snapshot (its stage, place and candidates) with the copies' share still walking.
                const std::int64_t own = worker.checked;
                worker.checked += shared.inFlight;
                worker.emitProgress(&scope, &subtrees[next].directory);
                worker.checked = own;
            }
        }
    }
    for (std::size_t index = subtrees.size(); index > next; --index)
        stack.push_back(subtrees[index - 1]);
    while (!stack.empty())
        if (!step(worker, stack, scope, rootIdentity))
            return;
}

} // namespace SpaceCleaningScanWalk

} // namespace ZazovoruVoda
