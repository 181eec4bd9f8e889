/*
 * Holds the state of one scan run and the helpers its phases share: building the worker, judging
 * through the rules, storing pending candidates, reporting progress and measuring simulator
 * folders. The public constructor prepares the lookup data once; the `PartOfRun` constructor
 * copies that data for work on another thread, without resolving any path again. Items found go
 * through `addPending` either to the run's own list or to a separate list that the run merges
 * later. Progress is built from the worker's counters at the moment of the call, so callers update
 * those first.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string_view>

namespace ZazovoruVoda {

SpaceCleaningScanWorker::SpaceCleaningScanWorker(SpaceCleaningContext context_, SpaceCleaningOptions options_,
                                                 Date now_, std::function<bool()> cancelled_,
                                                 std::function<void(const SpaceCleaningProgress &)> progress_,
                                                 SpaceCleaningMetadataReader metadata_)
    : context(std::move(context_)), options(std::move(options_)), now(now_), cancelled(std::move(cancelled_)),
      progress(std::move(progress_)), metadata(std::move(metadata_))
{
    // An empty `std::function` throws when called, so a missing callback becomes one that never
    // cancels.
    if (!cancelled)
        cancelled = [] { return false; };
    auto prepared = SpaceCleaningScanPreparation::prepare(context);
    // The rules are built while the preparation is still whole; the moves below empty its members.
    m_rules.emplace(prepared);
    home = std::move(prepared.home);
    runningBundleIdentifiers = std::move(prepared.runningBundleIdentifiers);
    runningPaths = std::move(prepared.runningPaths);
    protectedReleasePaths = std::move(prepared.protectedReleasePaths);
    homePath = std::move(prepared.homePath);
    generalCachesPath = std::move(prepared.generalCachesPath);
    places = std::move(prepared.places);
    knownRoots = std::move(prepared.knownRoots);
}

// `progress` is not copied, so a copy reports nothing until the walk gives it a callback, and its
// `cancelled` answers false until the walk ties it to the pool's stop token. The run's candidates,
// issues and pending items are left out as well, so a copy cannot hand them back a second time.
// The counts are copied, but the walk sets those it measures anew for each subtree.
SpaceCleaningScanWorker::SpaceCleaningScanWorker(const SpaceCleaningScanWorker &run, PartOfRun)
    : context(run.context), options(run.options), now(run.now), cancelled([] { return false; }), metadata(run.metadata),
      home(run.home), runningBundleIdentifiers(run.runningBundleIdentifiers), runningPaths(run.runningPaths),
      protectedReleasePaths(run.protectedReleasePaths), homePath(run.homePath),
      generalCachesPath(run.generalCachesPath), places(run.places), knownRoots(run.knownRoots), checked(run.checked),
      limit(run.limit), phaseChecked(run.phaseChecked), phaseLimited(run.phaseLimited), visitedRoots(run.visitedRoots),
      stage(run.stage), phase(run.phase), simulatorSizes(run.simulatorSizes),
      projectEntriesVisited(run.projectEntriesVisited), m_rules(run.m_rules->withoutCaches())
{
}

int SpaceCleaningScanWorker::threadCount() const
{
    // A positive option is taken as it is, even above 8. Otherwise the core count is capped: 16
    // cores give 8 threads and 4 cores give 4.
    if (options.threads > 0)
        return options.threads;
    return std::min(availableCores(), 8);
}

void SpaceCleaningScanWorker::addPending(PendingCandidate pending)
{
    // The walk points `foundInto` at a subtree's own list while a copy works on it, so the run can
    // take the items over in walk order, or drop them and walk the subtree again.
    if (foundInto != nullptr)
        foundInto->push_back(std::move(pending));
    else
        pendingCandidates.push_back(std::move(pending));
}

std::optional<SpaceCleaningKind> SpaceCleaningScanWorker::bulkKind(const SpaceCleaningURL &url) const
{
    return m_rules->bulkKind(url);
}

bool SpaceCleaningScanWorker::isReleaseArchiveLocation(const SpaceCleaningURL &url) const
{
    return m_rules->isReleaseArchiveLocation(url);
}

bool SpaceCleaningScanWorker::isReleaseContent(const SpaceCleaningURL &url) const
{
    return m_rules->isReleaseContent(url);
}

std::string SpaceCleaningScanWorker::buildOutputLabel(const SpaceCleaningURL &url,
                                                      SpaceCleaningBuildOutputs::Kind kind) const
{
    return m_rules->buildOutputLabel(url, kind);
}

bool SpaceCleaningScanWorker::isInDevelopmentTree(const SpaceCleaningURL &url)
{
    return m_rules->isInDevelopmentTree(url);
}

bool SpaceCleaningScanWorker::isVendorCacheChild(const SpaceCleaningURL &url) const
{
    return m_rules->isVendorCacheChild(url);
}

std::optional<SpaceCleaningClassification> SpaceCleaningScanWorker::knownLocationClassification(
    const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &identity, const KnownRoot &root) const
{
    return m_rules->knownLocationClassification(url, identity, root.rule, root.root);
}

// The mapping is raw memory: no item exists in it until `push_back` constructs one in place.
SpaceCleaningScanWorker::PendingList::Block::Block()
{
    // Filled in the pages' own order: mapping them present in one call costs far less than a fault for each page,
    // most of all in a virtual machine.
    void *pages = ::mmap(nullptr, kBlockSize * sizeof(PendingCandidate), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // `mmap` reports failure with MAP_FAILED, not with a null pointer.
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    items = static_cast<PendingCandidate *>(pages);
}

SpaceCleaningScanWorker::PendingList::Block::~Block()
{
    // Only the first `count` slots hold constructed items. Released ones are among them, since
    // `release` merely counts, so each item is destroyed once, here.
    for (std::size_t index = 0; index < count; ++index)
        items[index].~PendingCandidate();
    ::munmap(items, kBlockSize * sizeof(PendingCandidate));
}

void SpaceCleaningScanWorker::PendingList::push_back(PendingCandidate item)
{
    // `m_size` counts every item ever added and does not shrink on release, so a new block starts
    // exactly when the last one is full, and an index keeps naming the same item. Items do not
    // move when the list grows.
    if (m_size % kBlockSize == 0)
        m_blocks.push_back(std::make_unique<Block>());
    Block &block = *m_blocks.back();
    new (&block.items[block.count]) PendingCandidate(std::move(item));
    // Raised only after the construction, so a constructor that throws leaves no slot for the
    // destructor to destroy wrongly.
    block.count += 1;
    m_size += 1;
}

// Each index may be released only once, because the block just counts releases. If a block held 4
// items and the list had 10, index 5 would lie in block 1, which is unmapped after 4 to 7 are
// released; block 2, with 2 items, would stay mapped even after 8 and 9. Pointers to a block's
// items end with the block.
void SpaceCleaningScanWorker::PendingList::release(std::size_t index)
{
    auto &block = m_blocks[index / kBlockSize];
    // The last block stays while it can still grow.
    if (block && ++block->released == block->count &&
        (index / kBlockSize + 1 < m_blocks.size() || block->count == kBlockSize))
        block.reset();
}

void SpaceCleaningScanWorker::emitProgress(const SpaceCleaningScope *scope, const SpaceCleaningURL *url)
{
    if (!progress)
        return;
    // One snapshot refilled in place: a snapshot goes out several times for every entry, and new path texts for
    // each cost more than the entry's own status call.
    SpaceCleaningProgress &snapshot = m_snapshot;
    // Assigning into an existing string reuses its memory where the text fits.
    const auto assign = [](std::optional<std::string> &field, std::string_view text) {
        if (field)
            field->assign(text);
        else
            field.emplace(text);
    };
    snapshot.stage = stage;
    if (scope != nullptr)
        snapshot.currentScopeID = scope->id;
    else
        snapshot.currentScopeID.reset();
    if (url != nullptr && url->isFileURL()) {
        // Cut from the path directly; building parent URLs for it would cost more still.
        const std::string_view path = url->path();
        // "/home/a/x.txt" gives the path "/home/a" and the name "x.txt"; "/x" gives "/" and "x";
        // "/" gives "/" for both.
        const auto slash = path.rfind('/');
        if (path == "/" || slash == std::string::npos) {
            assign(snapshot.currentPath, path);
            assign(snapshot.currentFileName, path);
        } else {
            assign(snapshot.currentPath, slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash));
            assign(snapshot.currentFileName, std::string_view(path).substr(slash + 1));
        }
    } else if (url != nullptr) {
        // A URL that is not a file URL gives empty texts, while no URL at all clears both fields.
        assign(snapshot.currentPath, {});
        assign(snapshot.currentFileName, {});
    } else {
        snapshot.currentPath.reset();
        snapshot.currentFileName.reset();
    }
    snapshot.checkedEntries = checked;
    snapshot.recordedCandidates = static_cast<std::int64_t>(candidates.size());
    snapshot.logicalBytes = recordedBytes;
    snapshot.completedScopes = completedScopes;
    snapshot.totalScopes = totalScopes;
    snapshot.phase = phase;
    snapshot.completedItems = completedItems;
    // The pending list still grows during discovery, so a total is given only in the later phases.
    if (phase != SpaceCleaningScanPhase::discovering)
        snapshot.totalItems = static_cast<std::int64_t>(pendingCandidates.size());
    else
        snapshot.totalItems.reset();
    // The callback gets a reference to the member that the next report overwrites, so it must copy
    // what it wants to keep.
    progress(snapshot);
}

std::optional<std::uint32_t> SpaceCleaningScanWorker::flagsOf(const SpaceCleaningURL &url) const
{
    // Every caller only tests the dataless bit, so "no flags" and "flags without it" mean the same.
    if (metadata.neverDataless || !metadata.flags)
        return std::nullopt;
    return metadata.flags(url);
}

std::uint32_t SpaceCleaningScanWorker::fileFlags(const struct ::stat &) const
{
    // A status result contributes no flags here, so the dataless bit can come only from the
    // metadata reader in `flagsOf`.
    return 0;
}

bool SpaceCleaningScanWorker::isDatalessURL(const SpaceCleaningURL &url) const
{
    const auto flags = flagsOf(url);
    // Unknown flags count as not dataless.
    return flags && (*flags & 0x40000000U) != 0;
}

std::optional<std::string>
SpaceCleaningScanWorker::developmentReason(const SpaceCleaningURL &url,
                                           const std::optional<SpaceCleaningFileIdentity> &identity)
{
    return developmentLookup.reason(url, identity);
}

std::optional<SpaceCleaningScanWorker::SimulatorSizeFigures>
SpaceCleaningScanWorker::countSimulatorFolder(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &identity)
{
    const int descriptor = openDirectory(url.path());
    if (descriptor < 0)
        return std::nullopt;
    struct ::stat status
    {
    };
    // Checked on the open descriptor rather than the path: if another folder has taken this path
    // since `identity` was read, the device or inode differs and there is no result. The
    // measurement then uses the same descriptor, so a later rename cannot redirect it.
    if (::fstat(descriptor, &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != identity.device ||
        static_cast<std::uint64_t>(status.st_ino) != identity.inode) {
        ::close(descriptor);
        return std::nullopt;
    }
    SimulatorSizeFigures size;
    // These start fresh on every call, so a folder's figures do not depend on folders measured
    // before it, and the run's own progress fields are not passed in.
    std::int64_t lastReported = 0;
    SpaceCleaningSimulators::Progress ownProgress;
    std::unordered_set<std::uint64_t> seen;
    SpaceCleaningSimulators::measureDirectory(descriptor, 0, size, lastReported, ownProgress,
                                              options.maximumBulkEntries, identity.device, seen);
    ::close(descriptor);
    return size;
}

} // namespace ZazovoruVoda
