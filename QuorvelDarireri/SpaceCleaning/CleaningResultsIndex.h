#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningIdentifierSlots.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/ParallelExecutor.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QuorvelDarireri {

class CleaningResultsIndex;

/// Rows of one index, read through a list of their positions: a tab, a projection or the selection shows its rows
/// without copying them. Copies share the rows and the positions.
class CleaningItemList
{
public:
    using Rows = std::vector<CleaningItemDisplay>;
    using Positions = std::vector<std::uint32_t>;

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CleaningItemDisplay;
        using difference_type = std::ptrdiff_t;
        using pointer = const CleaningItemDisplay *;
        using reference = const CleaningItemDisplay &;

        const_iterator() = default;
        const_iterator(const CleaningItemDisplay *rows, const std::uint32_t *at) : m_rows(rows), m_at(at) {}
        reference operator*() const { return m_rows[*m_at]; }
        pointer operator->() const { return &m_rows[*m_at]; }
        reference operator[](difference_type offset) const { return m_rows[m_at[offset]]; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        const_iterator &operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --m_at;
            return before;
        }
        const_iterator &operator+=(difference_type offset)
        {
            m_at += offset;
            return *this;
        }
        const_iterator &operator-=(difference_type offset)
        {
            m_at -= offset;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_at <=> b.m_at; }

    private:
        const CleaningItemDisplay *m_rows = nullptr;
        const std::uint32_t *m_at = nullptr;
    };
    using iterator = const_iterator;

    CleaningItemList() = default;
    CleaningItemList(std::shared_ptr<const Rows> rows, Positions positions);

    std::size_t size() const { return m_positions ? m_positions->size() : 0; }
    bool empty() const { return size() == 0; }
    const CleaningItemDisplay &operator[](std::size_t at) const { return (*m_rows)[(*m_positions)[at]]; }
    const CleaningItemDisplay &front() const { return (*this)[0]; }
    const CleaningItemDisplay &back() const { return (*this)[size() - 1]; }
    const_iterator begin() const;
    const_iterator end() const;
    /// The rows' places in the index's `items`, in list order.
    const Positions &positions() const;
    /// A copy of the rows, for a reader that keeps them beyond the index.
    std::vector<CleaningItemDisplay> toVector() const { return {begin(), end()}; }

private:
    std::shared_ptr<const Rows> m_rows;
    std::shared_ptr<const Positions> m_positions;
};

/// One indexed row with the keys its sorting reads, made once when the index is built. The texts' order is kept as
/// ranks (equal texts, equal ranks), so ordering compares numbers instead of collation keys. The index keeps its
/// entries in the order of its `items`, so an entry's place among them is its row's place (`positionOf`): a scan's
/// tens of thousands of entries carry no pointer to the row nor its place beside the keys.
struct CleaningResultsEntry
{
    /// Ranks of `name`, the row's `subtitle` and its type-column text in the localized standard order.
    std::uint32_t nameRank = 0;
    std::uint32_t directoryRank = 0;
    std::uint32_t typeRank = 0;
    /// The row's place in the tie order: path in the localized standard order, then the plain path, then the
    /// identifier's upper-case text. Unique within the index.
    std::uint32_t tieRank = 0;
    /// The row's `bytes` and `modifiedDate`, kept beside the ranks for the ordering (and the selection's readouts).
    std::uint64_t bytes = 0;
    double modified = 0;
};

/// Every entry of one index in each sort key's ascending order (ties by `tieRank`), made once with the index, and
/// each entry's category: a projection of a whole category walks one order and keeps what passes its filter.
struct CleaningResultsOrders
{
    /// Sort keys in `CleaningResultsIndex::sortKeyNumber` order: name, directory, type, modified, size.
    static constexpr int kKeyCount = 5;
    std::vector<std::uint32_t> ascending[kKeyCount];
    /// A bit per place of each order, set where a run of equal keys begins: a descending walk takes the runs from
    /// the last without reading the entries.
    std::vector<std::uint64_t> runStarts[kKeyCount];
    /// 0 recommended, 1 other, 2 protected, by position.
    std::vector<std::uint8_t> categories;
};

/// What a search looks in, for every row in position order in one block of text: the folded (case-, width- and
/// diacritic-blind) standardized path, then the folded name when the path's text does not already hold it, each
/// ended by a NUL, so one pass over the block finds every row that holds the query and no match spans two texts.
struct CleaningResultsSearchTexts
{
    std::string text;
    /// Where each row's texts begin in `text`, and one more for the end.
    std::vector<std::uint32_t> offsets;

    /// Whether the row at `position` holds `needle` (folded, without NUL).
    bool holds(std::size_t position, std::string_view needle) const;
};

/// Entries of one index with the rows they point into, what a projection reads.
struct CleaningResultsEntryList
{
    std::shared_ptr<const CleaningItemList::Rows> rows;
    /// The entries when they are not one whole category (the selected ones), in list order.
    std::vector<const CleaningResultsEntry *> entries;
    /// The index the entries come from; it outlives the list.
    const CleaningResultsIndex *index = nullptr;
    /// Set (0 to 2) when the list is one whole category, which the projection takes from the index's orders
    /// instead of sorting `entries`.
    int category = -1;

    std::size_t size() const;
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

/// The visible rows in display order and which of them may be ticked.
struct CleaningResultsProjection
{
    CleaningItemList items;
    /// A bit per position of the index for each visible row that may be ticked; words past the end are zero.
    std::vector<std::uint64_t> selectableBits;
    std::size_t selectableCount = 0;
};

/// The results of one scan, immutable once built: the three tab categories, byte totals, per-row keys and the
/// ready default projections. Copies share nothing mutable, so a background projection works on its own copy.
class CleaningResultsIndex
{
public:
    /// Sources above this many entries are projected on the projection worker rather than on the GUI thread.
    static constexpr std::size_t kSynchronousProjectionLimit = 1000;
    /// The sort keys besides size are sorted side by side on this many workers.
    static constexpr std::size_t kSortWorkerCount = 4;

    /// The index of no rows.
    CleaningResultsIndex();
    /// `isCancelled` is asked while the default projections are made; a cancelled build keeps empty ones. The four
    /// sort keys besides size are sorted on `sortWorkers` while the building thread sorts by size; without them the
    /// building thread sorts by every key itself.
    CleaningResultsIndex(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommendedIDs,
                         const std::function<bool()> &isCancelled = {},
                         ZazovoruVoda::ParallelExecutor *sortWorkers = nullptr);
    /// The same over rows shared with another holder (the results' candidates).
    CleaningResultsIndex(std::shared_ptr<const CleaningItemList::Rows> items, const CleaningIDSet &recommendedIDs,
                         const std::function<bool()> &isCancelled = {},
                         ZazovoruVoda::ParallelExecutor *sortWorkers = nullptr);

    const std::vector<CleaningItemDisplay> &items() const { return *m_items; }
    const CleaningItemList &reviewableItems() const { return m_reviewable; }
    const CleaningItemList &recommendedItems() const { return m_recommended; }
    const CleaningItemList &otherItems() const { return m_other; }
    const CleaningItemList &protectedItems() const { return m_protected; }
    std::uint64_t recommendedAllocatedBytes() const { return m_recommendedAllocated; }
    std::uint64_t reviewableAllocatedBytes() const { return m_reviewableAllocated; }
    std::uint64_t protectedAllocatedBytes() const { return m_protectedAllocated; }
    int runningApplicationCount() const { return m_runningApplications; }
    /// The ready projection of a tab in the default order; none for a tab outside 0 to 2.
    const CleaningResultsProjection *defaultProjection(int tab) const;
    /// The same, shared: the model shows it without copying its rows.
    std::shared_ptr<const CleaningResultsProjection> sharedDefaultProjection(int tab) const;
    /// By position: `allEntries()[at]` is the entry of `items()[at]`.
    const std::vector<CleaningResultsEntry> &allEntries() const { return m_entries; }
    /// The place in `items` of the row of `entry`, one of `allEntries`.
    std::size_t positionOf(const CleaningResultsEntry &entry) const
    {
        return static_cast<std::size_t>(&entry - m_entries.data());
    }
    const CleaningResultsOrders &orders() const { return m_orders; }
    const CleaningResultsSearchTexts &searchTexts() const { return m_searchTexts; }
    /// A bit per position of `items` for the rows that may be ticked, and each row's `allocatedBytes` by position,
    /// packed so that the selection's readouts never walk the rows themselves (its `bytes` are the entries').
    const std::vector<std::uint64_t> &selectableBits() const { return m_selectableBits; }
    const std::vector<std::uint64_t> &allocatedBytesByPosition() const { return m_allocatedBytes; }
    /// The row's position in `items`, or none.
    std::optional<std::size_t> position(const ZazovoruVoda::Uuid &id) const;
    /// The row, or none.
    const CleaningItemDisplay *item(const ZazovoruVoda::Uuid &id) const;
    /// Positions into `allEntries`: 0 recommended, 1 other, 2 protected, each in list order.
    const CleaningItemList::Positions &category(int tab) const;

    /// The selectable entries among `ids`, in list order.
    CleaningResultsEntryList selectedEntries(const CleaningIDSet &ids) const;
    CleaningItemList selectedItems(const CleaningIDSet &ids) const;
    /// The rows at `positions` (places in `items`), in that order.
    CleaningItemList itemsAt(CleaningItemList::Positions positions) const;
    /// The selected entries when `ids` is given, else the tab's category.
    CleaningResultsEntryList entries(int tab, const CleaningIDSet *ids) const;
    std::size_t entryCount(int tab) const;

    /// Filters and orders `entries` for `query`; none when `isCancelled` answers true at one of its checks (every
    /// 256 entries, every merge pass, every 256 placements).
    static std::optional<CleaningResultsProjection> project(const CleaningResultsEntryList &entries,
                                                            const CleaningResultsQuery &query,
                                                            const std::function<bool()> &isCancelled = {});
    /// Whether `a` goes strictly before `b` for the query's sort and direction; ties by path, then identity.
    static bool precedes(const CleaningResultsEntry &a, const CleaningResultsEntry &b,
                         const CleaningResultsQuery &query);
    /// The sort key's place in `CleaningResultsOrders`; an unknown key sorts by size.
    static int sortKeyNumber(const std::string &sort);

private:
    auto rowIDAt() const
    {
        return [rows = m_items.get()](std::uint32_t at) -> const ZazovoruVoda::Uuid & { return (*rows)[at].id; };
    }
    static std::optional<CleaningResultsProjection> categoryProjection(const CleaningResultsEntryList &source,
                                                                       const CleaningResultsQuery &query,
                                                                       const std::string &needle,
                                                                       const std::function<bool()> &isCancelled);
    static std::optional<CleaningResultsProjection> finishedProjection(const CleaningResultsEntryList &source,
                                                                       std::vector<std::uint32_t> kept,
                                                                       const std::function<bool()> &isCancelled);

    std::shared_ptr<const CleaningItemList::Rows> m_items;
    CleaningItemList m_reviewable;
    CleaningItemList m_recommended;
    CleaningItemList m_other;
    CleaningItemList m_protected;
    std::uint64_t m_recommendedAllocated = 0;
    std::uint64_t m_reviewableAllocated = 0;
    std::uint64_t m_protectedAllocated = 0;
    int m_runningApplications = 0;
    std::vector<std::shared_ptr<const CleaningResultsProjection>> m_defaultProjections;
    std::vector<CleaningResultsEntry> m_entries;
    /// Rows by identifier; the first of rows sharing one.
    CleaningIdentifierSlots m_positions;
    CleaningResultsOrders m_orders;
    CleaningResultsSearchTexts m_searchTexts;
    std::vector<std::uint64_t> m_selectableBits;
    std::vector<std::uint64_t> m_allocatedBytes;
};

} // namespace QuorvelDarireri
