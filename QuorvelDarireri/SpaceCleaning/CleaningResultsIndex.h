#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuorvelDarireri {

/// One indexed row with the keys its sorting and searching read, made once when the index is built.
struct CleaningResultsEntry
{
    CleaningItemDisplay item;
    /// The row's place in the index's `items`.
    std::size_t position = 0;
    /// Path of the row's URL, standardized.
    std::string path;
    /// The row's `subtitle`.
    std::string directory;
    /// The row's type-column text.
    std::string type;
    /// The row's identifier as upper-case text.
    std::string identity;
    /// Sort keys of `name`, `directory`, `type` and `path` in the localized standard order (compared bytewise).
    std::string nameKey;
    std::string directoryKey;
    std::string typeKey;
    std::string pathKey;
    /// Folded (case-, width- and diacritic-blind) `name` and `path`, what a search looks in.
    std::string foldedName;
    std::string foldedPath;

    CleaningResultsEntry() = default;
    CleaningResultsEntry(CleaningItemDisplay row, std::size_t position);
};

/// Identifies one projection of the index: tab, sort, direction, search and, with only-selected on, the selection
/// revision.
struct CleaningResultsQuery
{
    int tab = 0;
    std::string sort = "size";
    bool ascending = false;
    std::string search;
    std::optional<std::uint64_t> selectedRevision;

    /// Size descending, no search, only-selected off: the order the index has ready for every tab.
    bool usesDefaultProjection() const { return sort == "size" && !ascending && search.empty() && !selectedRevision; }

    friend bool operator==(const CleaningResultsQuery &, const CleaningResultsQuery &) = default;
};

struct CleaningResultsQueryHash
{
    std::size_t operator()(const CleaningResultsQuery &query) const noexcept;
};

/// The visible rows in display order and the identifiers of those that may be ticked.
struct CleaningResultsProjection
{
    std::vector<CleaningItemDisplay> items;
    CleaningIDSet selectableIDs;
};

/// The results of one scan, immutable once built: the three tab categories, byte totals, per-row keys and the
/// ready default projections. Copies share nothing mutable, so a background projection works on its own copy.
class CleaningResultsIndex
{
public:
    /// Sources above this many entries are projected on the projection worker rather than on the GUI thread.
    static constexpr std::size_t kSynchronousProjectionLimit = 1000;

    /// The index of no rows.
    CleaningResultsIndex();
    /// `isCancelled` is asked while the default projections are made; a cancelled build keeps empty ones.
    CleaningResultsIndex(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommendedIDs,
                         const std::function<bool()> &isCancelled = {});

    const std::vector<CleaningItemDisplay> &items() const { return m_items; }
    const std::vector<CleaningItemDisplay> &reviewableItems() const { return m_reviewable; }
    const std::vector<CleaningItemDisplay> &recommendedItems() const { return m_recommended; }
    const std::vector<CleaningItemDisplay> &otherItems() const { return m_other; }
    const std::vector<CleaningItemDisplay> &protectedItems() const { return m_protected; }
    std::uint64_t recommendedAllocatedBytes() const { return m_recommendedAllocated; }
    std::uint64_t reviewableAllocatedBytes() const { return m_reviewableAllocated; }
    std::uint64_t protectedAllocatedBytes() const { return m_protectedAllocated; }
    int runningApplicationCount() const { return m_runningApplications; }
    /// The ready projection of a tab in the default order; none for a tab outside 0 to 2.
    const CleaningResultsProjection *defaultProjection(int tab) const;
    /// The same, shared: the model shows it without copying its rows.
    std::shared_ptr<const CleaningResultsProjection> sharedDefaultProjection(int tab) const;
    const std::vector<CleaningResultsEntry> &allEntries() const { return m_entries; }
    /// The row's position in `items`, or none.
    std::optional<std::size_t> position(const ZazovoruVoda::Uuid &id) const;
    /// The row, or none.
    const CleaningItemDisplay *item(const ZazovoruVoda::Uuid &id) const;
    /// Positions into `allEntries`: 0 recommended, 1 other, 2 protected, each in list order.
    const std::vector<std::size_t> &category(int tab) const;

    /// The selectable entries among `ids`, in list order.
    std::vector<const CleaningResultsEntry *> selectedEntries(const CleaningIDSet &ids) const;
    std::vector<CleaningItemDisplay> selectedItems(const CleaningIDSet &ids) const;
    /// The selected entries when `ids` is given, else the tab's category.
    std::vector<const CleaningResultsEntry *> entries(int tab, const CleaningIDSet *ids) const;
    std::size_t entryCount(int tab) const;

    /// Filters and orders `entries` for `query`; none when `isCancelled` answers true at one of its checks (every
    /// 256 entries, every merge pass, every 256 placements).
    static std::optional<CleaningResultsProjection> project(const std::vector<const CleaningResultsEntry *> &entries,
                                                            const CleaningResultsQuery &query,
                                                            const std::function<bool()> &isCancelled = {});
    /// Whether `a` goes strictly before `b` for the query's sort and direction; ties by path, then identity.
    static bool precedes(const CleaningResultsEntry &a, const CleaningResultsEntry &b,
                         const CleaningResultsQuery &query);

private:
    std::vector<CleaningItemDisplay> m_items;
    std::vector<CleaningItemDisplay> m_reviewable;
    std::vector<CleaningItemDisplay> m_recommended;
    std::vector<CleaningItemDisplay> m_other;
    std::vector<CleaningItemDisplay> m_protected;
    std::uint64_t m_recommendedAllocated = 0;
    std::uint64_t m_reviewableAllocated = 0;
    std::uint64_t m_protectedAllocated = 0;
    int m_runningApplications = 0;
    std::vector<std::shared_ptr<const CleaningResultsProjection>> m_defaultProjections;
    std::vector<CleaningResultsEntry> m_entries;
    std::unordered_map<ZazovoruVoda::Uuid, std::size_t, CleaningUuidHash> m_positions;
    std::vector<std::vector<std::size_t>> m_categories;
};

} // namespace QuorvelDarireri
