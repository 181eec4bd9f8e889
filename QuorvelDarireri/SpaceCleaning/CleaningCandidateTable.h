#pragma once

#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningIdentifierSlots.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The candidates of the installed results, found by their identifiers, with a small table of places beside them:
/// a map of its own nodes would hold a larger node per candidate.
///
/// A candidate the results list shows is kept without what its row already holds (its identifier, address, title,
/// sizes, sentences, kind, group and flags): the table shares the rows of the results and keeps the rest, some 110
/// bytes instead of 230, and makes the candidate whole again when it is asked for one. A scan's tens of thousands
/// of findings would otherwise be held twice over, as rows and as candidates. A candidate without a row, or whose
/// row reads otherwise, or one put in later, is kept whole.
class CleaningCandidateTable
{
    struct KeyAt;

public:
    using Rows = std::vector<CleaningItemDisplay>;

    /// Walks every candidate, each made whole as it is read.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ZazovoruVoda::SpaceCleaningCandidate;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ZazovoruVoda::SpaceCleaningCandidate;

        const_iterator() = default;
        const_iterator(const CleaningCandidateTable *table, std::size_t at) : m_table(table), m_at(at) {}
        ZazovoruVoda::SpaceCleaningCandidate operator*() const { return m_table->at(m_at); }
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
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_at == b.m_at; }

    private:
        const CleaningCandidateTable *m_table = nullptr;
        std::size_t m_at = 0;
    };

    CleaningCandidateTable() = default;
    /// Keyed by each candidate's `id`; of candidates sharing one, the last is kept. Each is kept whole.
    explicit CleaningCandidateTable(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates)
        : CleaningCandidateTable(std::move(candidates), nullptr, {})
    {
    }
    /// The same, where `(*rows)[at]` is the row made from `candidates[rowCandidates[at]]`: those candidates keep
    /// only what their rows do not hold, and the table shares the rows.
    CleaningCandidateTable(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates,
                           std::shared_ptr<const Rows> rows, const std::vector<std::uint32_t> &rowCandidates)
        : m_rows(std::move(rows))
    {
        constexpr std::uint32_t kNoRow = UINT32_MAX;
        std::vector<std::uint32_t> rowOf(candidates.size(), kNoRow);
        if (m_rows)
            for (std::size_t at = 0; at < rowCandidates.size() && at < m_rows->size(); ++at)
                if (rowCandidates[at] < candidates.size())
                    rowOf[rowCandidates[at]] = static_cast<std::uint32_t>(at);
        // Both lists are made at their size: grown as they fill, the kept list and its larger copy would stand
        // beside the scan's own list, the moment the results hold the most.
        const auto shown = static_cast<std::size_t>(
            std::count_if(rowOf.begin(), rowOf.end(), [](std::uint32_t row) { return row != kNoRow; }));
        m_kept.reserve(shown);
        m_whole.reserve(candidates.size() - shown);
        m_places.reserve(candidates.size(), keyAt());
        // The scan's list is taken from its back, and the pages of its slots handed back as it shrinks: the kept
        // list fills as the scan's empties, instead of both standing whole beside the rows at the end. Seen from
        // the back, the first candidate of an identifier is the last of the list, the one kept.
        const char *released = reinterpret_cast<const char *>(candidates.data() + candidates.capacity());
        for (std::size_t at = candidates.size(); at-- > 0;) {
            ZazovoruVoda::SpaceCleaningCandidate &candidate = candidates[at];
            if (!m_places.find(candidate.id, keyAt())) {
                if (rowOf[at] != kNoRow && readsAs((*m_rows)[rowOf[at]], candidate) && identityFits(candidate)) {
                    m_kept.push_back(kept(std::move(candidate), rowOf[at]));
                    m_places.insert((*m_rows)[rowOf[at]].id, static_cast<std::uint32_t>(m_kept.size() - 1), keyAt());
                } else {
                    m_whole.push_back(std::move(candidate));
                    m_places.insert(m_whole.back().id, kWhole | static_cast<std::uint32_t>(m_whole.size() - 1),
                                    keyAt());
                }
            }
            candidates.pop_back();
            if (at % kReleaseStep == 0) {
                const auto *end = reinterpret_cast<const char *>(candidates.data() + candidates.size());
                releaseUnusedPages(end, released);
                released = end;
            }
        }
    }

    std::size_t size() const { return m_kept.size() + m_whole.size(); }
    bool empty() const { return size() == 0; }
    /// In no particular order, as the map this replaces.
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    /// The candidate, or none.
    std::optional<ZazovoruVoda::SpaceCleaningCandidate> find(const ZazovoruVoda::Uuid &id) const
    {
        const auto place = m_places.find(id, keyAt());
        if (!place)
            return std::nullopt;
        return candidateAt(*place);
    }
    std::size_t count(const ZazovoruVoda::Uuid &id) const { return m_places.find(id, keyAt()) ? 1 : 0; }

    /// Puts `candidate` in the place of its `id`, added when the table has none; kept whole.
    void assign(ZazovoruVoda::SpaceCleaningCandidate candidate)
    {
        erase(candidate.id);
        m_whole.push_back(std::move(candidate));
        m_places.insert(m_whole.back().id, kWhole | static_cast<std::uint32_t>(m_whole.size() - 1), keyAt());
    }

    /// The last candidate of its kind takes the place of the one erased.
    void erase(const ZazovoruVoda::Uuid &id)
    {
        const auto place = m_places.find(id, keyAt());
        if (!place)
            return;
        m_places.erase(id, keyAt());
        if ((*place & kWhole) != 0) {
            const std::uint32_t at = *place & ~kWhole;
            const auto last = static_cast<std::uint32_t>(m_whole.size() - 1);
            if (at != last) {
                m_places.move(m_whole[last].id, kWhole | at, keyAt());
                m_whole[at] = std::move(m_whole[last]);
            }
            m_whole.pop_back();
            return;
        }
        const auto last = static_cast<std::uint32_t>(m_kept.size() - 1);
        if (*place != last) {
            m_places.move((*m_rows)[m_kept[last].row].id, *place, keyAt());
            m_kept[*place] = std::move(m_kept[last]);
        }
        m_kept.pop_back();
    }

    void clear()
    {
        m_kept = {};
        m_whole = {};
        m_places = {};
        m_rows.reset();
    }

private:
    /// Candidates taken from the scan's list between two hand-backs of its freed pages.
    static constexpr std::size_t kReleaseStep = 2048;
    /// Marks a place in `m_whole`; the other places are in `m_kept`.
    static constexpr std::uint32_t kWhole = std::uint32_t{1} << 31;

    // The fields below are the candidate's that its row does not hold. A field added to the candidate must be kept
    // here (or read from the row) and in `candidateAt`, or every shown candidate would lose it.
    static_assert(sizeof(void *) != 8 || sizeof(ZazovoruVoda::SpaceCleaningCandidate) == 232,
                  "a candidate's new field must be kept by the candidate table");
    static_assert(sizeof(ZazovoruVoda::SpaceCleaningFileIdentity) == 80,
                  "an identity's new field must be kept by the candidate table");

    /// What a shown candidate keeps beside its row. Its identity is kept without its device, which is its root's,
    /// and with its nanoseconds and link count in 32 bits: 112 bytes instead of 136, for each of a scan's tens of
    /// thousands of findings. A candidate whose identity does not fit is kept whole.
    struct Kept
    {
        ZazovoruVoda::SpaceCleaningSharedValue<ZazovoruVoda::Uuid> scopeID;
        ZazovoruVoda::SpaceCleaningURL rootURL;
        ZazovoruVoda::SpaceCleaningSharedValue<ZazovoruVoda::SpaceCleaningFileIdentity> rootIdentity;
        ZazovoruVoda::SpaceCleaningAncestorChain ancestorIdentities;
        ZazovoruVoda::SpaceCleaningIndirectOptional<std::string> treeFingerprint;
        ZazovoruVoda::SpaceCleaningIndirectOptional<ZazovoruVoda::SpaceCleaningSimulatorDevice> simulator;
        std::uint64_t inode = 0;
        std::uint64_t sizeBytes = 0;
        std::uint64_t allocatedBytes = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t changedSeconds = 0;
        std::int32_t modifiedNanoseconds = 0;
        std::int32_t changedNanoseconds = 0;
        std::uint32_t mode = 0;
        std::uint32_t linkCount = 0;
        std::optional<bool> isReviewSuggestion;
        std::optional<bool> isBulkVerified;
        /// The row's place in the shared rows.
        std::uint32_t row = 0;
    };

    /// Whether the candidate's identity is told by its root's device and what `Kept` holds.
    static bool identityFits(const ZazovoruVoda::SpaceCleaningCandidate &candidate)
    {
        const ZazovoruVoda::SpaceCleaningFileIdentity &identity = candidate.identity;
        const auto fits32 = [](std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; };
        return identity.device == candidate.rootIdentity->device && fits32(identity.modifiedNanoseconds) &&
               fits32(identity.changedNanoseconds) && identity.linkCount <= UINT32_MAX;
    }

    static CleaningResultGroup resultGroup(ZazovoruVoda::SpaceCleaningGroup group)
    {
        switch (group) {
        case ZazovoruVoda::SpaceCleaningGroup::rebuildable:
            return CleaningResultGroup::rebuildable;
        case ZazovoruVoda::SpaceCleaningGroup::review:
            return CleaningResultGroup::review;
        case ZazovoruVoda::SpaceCleaningGroup::protected_:
            break;
        }
        return CleaningResultGroup::protected_;
    }
    static ZazovoruVoda::SpaceCleaningGroup candidateGroup(CleaningResultGroup group)
    {
        switch (group) {
        case CleaningResultGroup::rebuildable:
            return ZazovoruVoda::SpaceCleaningGroup::rebuildable;
        case CleaningResultGroup::review:
            return ZazovoruVoda::SpaceCleaningGroup::review;
        case CleaningResultGroup::protected_:
            break;
        }
        return ZazovoruVoda::SpaceCleaningGroup::protected_;
    }

    /// Whether `row` holds the candidate's fields that a kept candidate reads from it.
    static bool readsAs(const CleaningItemDisplay &row, const ZazovoruVoda::SpaceCleaningCandidate &candidate)
    {
        return row.id == candidate.id && row.url == candidate.url && row.name == candidate.title &&
               row.bytes == candidate.logicalBytes && row.allocatedBytes == candidate.allocatedBytes &&
               row.kind == candidate.kind && row.group == resultGroup(candidate.group) &&
               row.reason == candidate.reason && row.impact == candidate.impact &&
               row.isDirectory == candidate.isDirectory &&
               row.needsPurposeConfirmation == candidate.canConfirmTestPurpose &&
               row.sizeIsComplete == candidate.sizeIsComplete;
    }

    static Kept kept(ZazovoruVoda::SpaceCleaningCandidate candidate, std::uint32_t row)
    {
        const ZazovoruVoda::SpaceCleaningFileIdentity &identity = candidate.identity;
        return Kept{std::move(candidate.scopeID),
                    std::move(candidate.rootURL),
                    std::move(candidate.rootIdentity),
                    std::move(candidate.ancestorIdentities),
                    std::move(candidate.treeFingerprint),
                    std::move(candidate.simulator),
                    identity.inode,
                    identity.sizeBytes,
                    identity.allocatedBytes,
                    identity.modifiedSeconds,
                    identity.changedSeconds,
                    static_cast<std::int32_t>(identity.modifiedNanoseconds),
                    static_cast<std::int32_t>(identity.changedNanoseconds),
                    identity.mode,
                    static_cast<std::uint32_t>(identity.linkCount),
                    candidate.isReviewSuggestion,
                    candidate.isBulkVerified,
                    row};
    }

    ZazovoruVoda::SpaceCleaningCandidate candidateAt(std::uint32_t place) const
    {
        if ((place & kWhole) != 0)
            return m_whole[place & ~kWhole];
        const Kept &held = m_kept[place];
        const CleaningItemDisplay &row = (*m_rows)[held.row];
        ZazovoruVoda::SpaceCleaningCandidate made;
        made.id = row.id;
        made.scopeID = held.scopeID;
        made.url = row.url;
        made.rootURL = held.rootURL;
        made.rootIdentity = held.rootIdentity;
        made.identity.device = held.rootIdentity->device;
        made.identity.inode = held.inode;
        made.identity.sizeBytes = held.sizeBytes;
        made.identity.allocatedBytes = held.allocatedBytes;
        made.identity.modifiedSeconds = held.modifiedSeconds;
        made.identity.modifiedNanoseconds = held.modifiedNanoseconds;
        made.identity.changedSeconds = held.changedSeconds;
        made.identity.changedNanoseconds = held.changedNanoseconds;
        made.identity.linkCount = held.linkCount;
        made.identity.mode = held.mode;
        made.ancestorIdentities = held.ancestorIdentities;
        made.kind = row.kind;
        made.group = candidateGroup(row.group);
        made.title = row.name;
        made.reason = row.reason;
        made.impact = row.impact;
        made.logicalBytes = row.bytes;
        made.allocatedBytes = row.allocatedBytes;
        made.treeFingerprint = held.treeFingerprint;
        made.isDirectory = row.isDirectory;
        made.canConfirmTestPurpose = row.needsPurposeConfirmation;
        made.sizeIsComplete = row.sizeIsComplete;
        made.isReviewSuggestion = held.isReviewSuggestion;
        made.isBulkVerified = held.isBulkVerified;
        made.simulator = held.simulator;
        return made;
    }

    /// The candidate at a place of iteration: the kept ones first, then the whole ones.
    ZazovoruVoda::SpaceCleaningCandidate at(std::size_t at) const
    {
        return at < m_kept.size() ? candidateAt(static_cast<std::uint32_t>(at)) : m_whole[at - m_kept.size()];
    }

    struct KeyAt
    {
        const CleaningCandidateTable *table;
        const ZazovoruVoda::Uuid &operator()(std::uint32_t place) const
        {
            if ((place & kWhole) != 0)
                return table->m_whole[place & ~kWhole].id;
            return (*table->m_rows)[table->m_kept[place].row].id;
        }
    };
    KeyAt keyAt() const { return KeyAt{this}; }

    std::shared_ptr<const Rows> m_rows;
    std::vector<Kept> m_kept;
    std::vector<ZazovoruVoda::SpaceCleaningCandidate> m_whole;
    CleaningIdentifierSlots m_places;
};

} // namespace QuorvelDarireri
