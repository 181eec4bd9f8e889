#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningAncestorChain.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningBuildOutputs.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningClassification.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIdentitySet.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIssue.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningLocationRules.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMetadataReader.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathTests.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPreparation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedValue.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningStage.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZazovoruVoda {

/// The private state of one scan or one revalidation: the facts it was given, what it found so far, its budgets
/// and its caches. Created for one run and discarded with it; touched by one thread at a time.
class SpaceCleaningScanWorker
{
public:
    /// An object found while walking that is judged as a whole in the verifying phase. Kept small: a scan of a
    /// home folder holds hundreds of thousands of these at once.
    struct PendingCandidate
    {
        SpaceCleaningURL url;
        /// Read without following a final link when it was found.
        SpaceCleaningFileIdentity identity;
        /// The scope being scanned; the scan's scope list outlives its worker.
        const SpaceCleaningScope *scope = nullptr;
        /// Every folder from the root the walk started from down to the object's parent, outermost first; shared
        /// with the object's siblings. The candidate's location is relative to the first.
        SpaceCleaningAncestorChain ancestors;

        const SpaceCleaningURL &root() const { return ancestors.front().url; }
        const SpaceCleaningFileIdentity &rootIdentity() const { return ancestors.front().identity; }
    };

    /// The objects found so far, in the order they were found. Kept in blocks that stay where they are, so the
    /// list never holds two copies of itself while it grows, and a block is freed once every object in it has
    /// been judged: the list is not kept beside the findings made from it.
    class PendingList
    {
    public:
        static constexpr std::size_t kBlockSize = 4096;

        void push_back(PendingCandidate item);
        /// Every object ever added, judged or not.
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        /// Object `index`, which must not have been released.
        const PendingCandidate &operator[](std::size_t index) const
        {
            return m_blocks[index / kBlockSize]->items[index % kBlockSize];
        }
        /// Object `index` is judged and no longer read; its block goes once all of the block's objects are.
        void release(std::size_t index);

    private:
        /// The objects of one block, in pages of their own: freeing a block gives its memory back to the system at
        /// once, whatever the allocator would keep (after a first scan it would hand out blocks from its heap and
        /// keep them when freed, so a second scan would hold the list beside its findings again).
        struct Block
        {
            Block();
            ~Block();
            Block(const Block &) = delete;
            Block &operator=(const Block &) = delete;

            PendingCandidate *items = nullptr;
            std::size_t count = 0;
            std::size_t released = 0;
        };
        std::vector<std::unique_ptr<Block>> m_blocks;
        std::size_t m_size = 0;
    };

    /// The re-check of a pending object's identities before it is judged: the object and every folder above it are
    /// still the ones the walk found, and no folder is reached through a link.
    struct ItemCheck
    {
        bool unchanged = false;
        /// The object's identity read after the folders were checked; none when it changed or vanished.
        std::optional<SpaceCleaningFileIdentity> fresh;
    };

    /// A folder the walk listed, held open while folders found in it wait on the stack, so each of them is opened
    /// by its name relative to it instead of by its whole path again.
    class HeldFolder
    {
    public:
        explicit HeldFolder(int descriptor) : m_descriptor(descriptor) {}
        ~HeldFolder();
        HeldFolder(const HeldFolder &) = delete;
        HeldFolder &operator=(const HeldFolder &) = delete;
        int descriptor() const { return m_descriptor; }

    private:
        int m_descriptor;
    };

    /// One directory waiting on the walk's stack.
    struct StackEntry
    {
        SpaceCleaningURL directory;
        /// The last level is the directory itself, as its parent's listing read it.
        SpaceCleaningAncestorChain ancestors;
        std::int64_t depth = 0;
        /// The listed parent, still open; none for the walk's root or below the depth up to which folders are held.
        std::shared_ptr<const HeldFolder> parent;
    };

    /// What the measurement of one object found (consumed by the candidate rules).
    struct Measurement
    {
        std::uint64_t logical = 0;
        std::uint64_t allocated = 0;
        std::optional<std::string> fingerprint;
        bool complete = false;
        /// Removing the object as a whole is unsafe (links out, hard links, special files, other volumes, databases).
        bool unsafe = false;
        bool releaseContent = false;
        bool cloudContent = false;
        bool developmentContent = false;
        /// The object alone exceeded the per-item bound.
        bool exceededItemBound = false;
        /// Latest modification time of a regular file inside, seconds since 1970; 0 when none.
        std::int64_t latestModified = 0;
    };

    /// What the whole-folder count of a known cache folder found.
    struct WholeFolderResult
    {
        std::uint64_t logical = 0;
        std::uint64_t allocated = 0;
        std::int64_t entries = 0;
        std::int64_t latestModified = 0;
        bool complete = false;
        bool releaseContent = false;
        bool unsafe = false;
        bool cloudContent = false;
    };

    /// A known location with its absolute root path.
    using KnownRoot = SpaceCleaningKnownRoot;

    using SimulatorSizeFigures = SpaceCleaningSimulators::Size;
    struct SimulatorSize
    {
        SpaceCleaningFileIdentity identity;
        SimulatorSizeFigures size;
    };

    SpaceCleaningScanWorker(SpaceCleaningContext context, SpaceCleaningOptions options, Date now,
                            std::function<bool()> cancelled,
                            std::function<void(const SpaceCleaningProgress &)> progress,
                            SpaceCleaningMetadataReader metadata);

    struct PartOfRun
    {
    };
    /// A worker for part of `run`'s work on another thread: the facts of the run and the roots it visited, its
    /// budgets as they stand, none of its findings, no progress sink and `cancelled` answering false until set.
    /// Made on the run's thread; the copy then touches nothing of `run`.
    SpaceCleaningScanWorker(const SpaceCleaningScanWorker &run, PartOfRun);

    /// Threads a phase of this run uses: `options.threads`, else one per core the process may use, at most 8.
    int threadCount() const;

    // Facts of this run (set at creation).
    SpaceCleaningContext context;
    SpaceCleaningOptions options;
    Date now;
    std::function<bool()> cancelled;
    std::function<void(const SpaceCleaningProgress &)> progress;
    SpaceCleaningMetadataReader metadata;
    SpaceCleaningURL home;
    std::set<std::string> runningBundleIdentifiers;
    std::vector<std::string> runningPaths;
    std::vector<std::string> protectedReleasePaths;
    std::string homePath;
    /// The general cache folder, whose direct folders are other applications' caches.
    std::string generalCachesPath;
    SpaceCleaningPlaces places;
    std::vector<KnownRoot> knownRoots;

    // What the run found and how far it got.
    std::vector<SpaceCleaningCandidate> candidates;
    std::vector<SpaceCleaningIssue> issues;
    std::int64_t checked = 0;
    bool limit = false;
    std::int64_t phaseChecked = 0;
    bool phaseLimited = false;
    /// Files already recorded, so a second name of one file is not counted twice.
    SpaceCleaningIdentitySet visitedFiles;
    std::vector<std::string> visitedRoots;
    std::int64_t completedScopes = 0;
    std::int64_t totalScopes = 0;
    SpaceCleaningStage stage = SpaceCleaningStage::caches;
    std::uint64_t recordedBytes = 0;
    SpaceCleaningScanPhase phase = SpaceCleaningScanPhase::discovering;
    std::int64_t completedItems = 0;
    PendingList pendingCandidates;
    /// Where the walk puts the objects it finds instead of `pendingCandidates`, when set: a part of a walk keeps
    /// them apart until the run takes them over.
    std::vector<PendingCandidate> *foundInto = nullptr;
    /// Adds an object found to `foundInto`, else to `pendingCandidates`.
    void addPending(PendingCandidate pending);
    std::unordered_map<std::string, std::optional<SpaceCleaningBuildOutputs::Kind>> buildOutputCache;
    SpaceCleaningDevelopmentPolicy::Lookup developmentLookup;
    std::unordered_map<std::string, SimulatorSize> simulatorSizes;
    std::int64_t projectEntriesVisited = 0;

    /// Passes a snapshot of the counters to the progress sink.
    void emitProgress(const SpaceCleaningScope *scope, const SpaceCleaningURL *url);
    static SpaceCleaningStage stageFor(SpaceCleaningScopeKind kind);
    /// The file-flags word of a status record. Linux keeps no such flags (no cloud placeholders, no hidden or
    /// dataless bits), so this is 0 unless a test's metadata reader says otherwise.
    std::uint32_t fileFlags(const struct ::stat &status) const;
    void recordIssue(const SpaceCleaningScope &scope, const SpaceCleaningURL &url, SpaceCleaningIssueKind kind,
                     const std::string &reason);

    // Classification and its path tests.
    SpaceCleaningClassification classify(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &identity);
    bool isUnderHome(const SpaceCleaningURL &url, const std::string &relativePath) const;
    bool isUnderHomePath(std::string_view path, const std::string &relativePath) const;
    /// The path lies in (or is) the user's named folder; false when that folder is switched off.
    bool isInUserDirectory(std::string_view path, XdgUserDirectories::Key key) const;
    /// The path lies in (or is) the build cache of ccache, the counterpart of a derived-data folder.
    bool isInCompilerCache(std::string_view path) const;
    /// The URL is ccache's cache folder itself and holds only what ccache keeps there: one item, verified whole.
    bool isCompilerCacheFolder(const SpaceCleaningURL &url) const;
    /// Installer media by extension: ".deb" and ".rpm", and the downloaded kinds (".AppImage", ".flatpakref",
    /// ".run"); lower-cased.
    static bool isInstallerMediaExtension(const std::string &extension);
    std::string homePrefix() const { return homePath == "/" ? std::string() : homePath; }
    const KnownRoot *knownRoot(const SpaceCleaningURL &url) const;
    std::optional<SpaceCleaningBuildOutputs::Kind> buildOutputKind(const SpaceCleaningURL &url);
    bool isPackage(const SpaceCleaningURL &url) const;
    bool isInsidePackage(const SpaceCleaningURL &url) const;
    bool isInstalledApplicationLocation(const SpaceCleaningURL &url) const;
    bool touchesRunningExecutable(const SpaceCleaningURL &url) const;
    bool isRelatedToolRunning(const SpaceCleaningURL &url);
    std::optional<std::string> developmentReason(const SpaceCleaningURL &url,
                                                 const std::optional<SpaceCleaningFileIdentity> &identity);
    std::optional<std::uint32_t> flagsOf(const SpaceCleaningURL &url) const;
    bool isDatalessURL(const SpaceCleaningURL &url) const;

    // Discovery walk and budgets.
    bool countEntry(const SpaceCleaningURL &url, const SpaceCleaningScope &scope);
    bool countDevelopmentEntry(const SpaceCleaningURL &url, const SpaceCleaningScope &scope);
    std::optional<std::vector<SpaceCleaningURL>>
    contents(const SpaceCleaningURL &directory, const SpaceCleaningScope &scope, std::int64_t limit, bool unbounded);
    /// One entry of a listed directory with its status, read relative to the open directory.
    struct ListedEntry
    {
        SpaceCleaningURL url;
        /// None when the status call failed or reported negative figures.
        std::optional<SpaceCleaningFileIdentity> identity;
    };
    /// `contents` for the discovery walk: every entry's status is read with fstatat relative to the open folder
    /// while the folder is held, before the folder is checked again, so no entry path is resolved anew.
    /// With `entry.parent`, the folder is opened by its name relative to the parent and must be the object the
    /// parent's listing found (`entry.ancestors.back()`); otherwise by its path, refusing links. `held` receives the
    /// open folder when `hold` is set and the listing succeeded. A folder of a development root (`development`)
    /// keeps as many entries as that root's own budget can still count, not the phase's.
    std::optional<std::vector<ListedEntry>> listEntries(const StackEntry &entry, const SpaceCleaningScope &scope,
                                                        bool hold, std::shared_ptr<const HeldFolder> &held,
                                                        bool development = false);
    bool expand(const StackEntry &entry, const SpaceCleaningScope &scope, const SpaceCleaningFileIdentity &rootIdentity,
                std::vector<StackEntry> &stack);
    bool isCandidateRoot(const SpaceCleaningURL &url, const SpaceCleaningScope &scope,
                         const SpaceCleaningFileIdentity &identity);
    void discoverReleaseArchives(const SpaceCleaningURL &folder, const SpaceCleaningScope &scope,
                                 const SpaceCleaningFileIdentity &rootIdentity);
    static int openDirectory(const std::string &path);
    std::vector<std::string> components(const SpaceCleaningURL &url, const std::string &relativePath) const;

    // Verification, measurement and assembly.
    /// Reads only the disk and `pending`, so any thread may run it.
    static ItemCheck checkItem(const PendingCandidate &pending);
    /// `checkItem` of `count` items into `checks`, with one re-check of the folders shared by the neighbours of one
    /// folder: its path is opened once refusing any link, the outer folders are compared as `checkItem` does, and
    /// each object is read relative to the opened folder. Reads only the disk and the items, so any thread may run it.
    static void checkItems(const PendingCandidate *const *items, std::size_t count, ItemCheck *checks);
    /// Judges `pending` with the result of its `checkItem`, recording the candidate or the issue.
    void verify(const PendingCandidate &pending, const ItemCheck &check);
    Measurement measure(const SpaceCleaningURL &folder, const SpaceCleaningFileIdentity &identity,
                        const SpaceCleaningScope &scope, bool appOrArchive, bool boundedOnly);
    WholeFolderResult measureWhole(const SpaceCleaningURL &folder, const SpaceCleaningFileIdentity &identity,
                                   const SpaceCleaningScope &scope);
    std::optional<SpaceCleaningCandidate> candidate(const SpaceCleaningURL &url,
                                                    const SpaceCleaningFileIdentity &identity,
                                                    const SpaceCleaningScope &scope, const SpaceCleaningURL &root,
                                                    const SpaceCleaningFileIdentity &rootIdentity,
                                                    const SpaceCleaningAncestorChain &ancestors);

    // Rules of the neighbouring parts, reached through one place.
    std::optional<SpaceCleaningKind> bulkKind(const SpaceCleaningURL &url) const;
    bool isReleaseArchiveLocation(const SpaceCleaningURL &url) const;
    bool isReleaseContent(const SpaceCleaningURL &url) const;
    std::string buildOutputLabel(const SpaceCleaningURL &url, SpaceCleaningBuildOutputs::Kind kind) const;
    bool isInDevelopmentTree(const SpaceCleaningURL &url);
    bool isVendorCacheChild(const SpaceCleaningURL &url) const;
    std::optional<SpaceCleaningClassification> knownLocationClassification(const SpaceCleaningURL &url,
                                                                           const SpaceCleaningFileIdentity &identity,
                                                                           const KnownRoot &root) const;

    // Simulator devices.
    std::optional<SpaceCleaningClassification> simulatorClassificationFor(const SpaceCleaningURL &url);
    void walkSimulatorDevicesFor(const SpaceCleaningScope &scope, const SpaceCleaningURL &devices,
                                 const SpaceCleaningFileIdentity &identity);
    void measureSimulatorDevicesFor();
    /// Counts one device folder again when no size of this scan matches its identity; none when it cannot be opened
    /// or is another folder now.
    std::optional<SimulatorSizeFigures> countSimulatorFolder(const SpaceCleaningURL &url,
                                                             const SpaceCleaningFileIdentity &identity);

    /// The one shared copy of a sentence in this run's findings.
    SpaceCleaningSharedText sharedText(const std::string &text);
    /// The one shared copy of a root identity in this run's findings; items of one root come one after another.
    SpaceCleaningSharedValue<SpaceCleaningFileIdentity> sharedRootIdentity(const SpaceCleaningFileIdentity &identity);
    /// The same for a scope's identifier.
    SpaceCleaningSharedValue<Uuid> sharedScopeID(const Uuid &scopeID);

    /// A new random (version 4) identifier for a finding. Drawn from a buffer the system generator fills a few
    /// hundred at a time: one generator call per finding costs more than judging a small file.
    Uuid newIdentifier();

private:
    /// The progress snapshot `emitProgress` refills and hands out.
    SpaceCleaningProgress m_snapshot;
    /// Random bytes not yet used by `newIdentifier`.
    std::vector<std::uint8_t> m_randomBytes;
    std::size_t m_randomOffset = 0;
    /// Every sentence the run's findings carry, once.
    std::unordered_map<std::string, SpaceCleaningSharedText> m_texts;
    /// The root identity the last finding carried.
    SpaceCleaningSharedValue<SpaceCleaningFileIdentity> m_rootIdentity;
    SpaceCleaningSharedValue<Uuid> m_scopeID;
    /// The getdents64 buffer `listEntries` reads every folder into, and what it read there.
    std::vector<char> m_listingBuffer;
    SpaceCleaningFolderReading m_reading;
    /// Answers `knownRoot` for the items of one folder after another.
    SpaceCleaningKnownRootFinder m_knownRootFinder;
    /// The path rules of cleanable locations; holds the Git work-tree cache of this run.
    std::optional<SpaceCleaningLocationRules> m_rules;

    bool countTree(int descriptor, std::int64_t depth, WholeFolderResult &result, const SpaceCleaningScope &scope,
                   const SpaceCleaningURL &url, std::int64_t limit, const SpaceCleaningFileIdentity &identity,
                   std::unordered_set<std::uint64_t> &seen);
};

} // namespace ZazovoruVoda
