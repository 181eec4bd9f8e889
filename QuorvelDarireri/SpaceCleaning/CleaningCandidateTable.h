#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningIdentifierSlots.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The candidates of the installed results, found by their identifiers. The scan's list of candidates is taken as it
/// stands with a small table of places beside it: a map of its own nodes would hold a second copy of every candidate
/// while the scan's list is still alive, and a larger node per candidate afterwards.
class CleaningCandidateTable
{
    struct KeyAt;

public:
    using const_iterator = std::vector<ZazovoruVoda::SpaceCleaningCandidate>::const_iterator;

    CleaningCandidateTable() = default;
    /// Keyed by each candidate's `id`; of candidates sharing one, the last is kept in the place of the first.
    explicit CleaningCandidateTable(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates)
        : m_candidates(std::move(candidates))
    {
        m_places.reserve(m_candidates.size(), keyAt());
        std::size_t kept = 0;
        for (std::size_t at = 0; at < m_candidates.size(); ++at) {
            if (kept != at)
                m_candidates[kept] = std::move(m_candidates[at]);
            if (const auto held = m_places.insert(m_candidates[kept].id, static_cast<std::uint32_t>(kept), keyAt())) {
                m_candidates[*held] = std::move(m_candidates[kept]);
                continue;
            }
            ++kept;
        }
        m_candidates.resize(kept);
    }
    CleaningCandidateTable(CleaningCandidateTable &&) noexcept = default;
    CleaningCandidateTable &operator=(CleaningCandidateTable &&) noexcept = default;
    CleaningCandidateTable(const CleaningCandidateTable &) = default;
    CleaningCandidateTable &operator=(const CleaningCandidateTable &) = default;

    std::size_t size() const { return m_candidates.size(); }
    bool empty() const { return m_candidates.empty(); }
    /// In no particular order, as the map this replaces.
    const_iterator begin() const { return m_candidates.begin(); }
    const_iterator end() const { return m_candidates.end(); }

    /// The candidate, or none.
    const ZazovoruVoda::SpaceCleaningCandidate *find(const ZazovoruVoda::Uuid &id) const
    {
        const auto place = m_places.find(id, keyAt());
        return place ? &m_candidates[*place] : nullptr;
    }
    std::size_t count(const ZazovoruVoda::Uuid &id) const { return find(id) ? 1 : 0; }

    /// Puts `candidate` in the place of its `id`, added when the table has none.
    void assign(ZazovoruVoda::SpaceCleaningCandidate candidate)
    {
        const auto place = static_cast<std::uint32_t>(m_candidates.size());
        m_candidates.push_back(std::move(candidate));
        if (const auto held = m_places.insert(m_candidates.back().id, place, keyAt())) {
            m_candidates[*held] = std::move(m_candidates.back());
            m_candidates.pop_back();
        }
    }

    /// The last candidate takes the place of the one erased.
    void erase(const ZazovoruVoda::Uuid &id)
    {
        const auto place = m_places.find(id, keyAt());
        if (!place)
            return;
        m_places.erase(id, keyAt());
        const auto last = static_cast<std::uint32_t>(m_candidates.size() - 1);
        if (*place != last) {
            m_places.move(m_candidates[last].id, *place, keyAt());
            m_candidates[*place] = std::move(m_candidates[last]);
        }
        m_candidates.pop_back();
    }

    void clear()
    {
        m_candidates = {};
        m_places = {};
    }

private:
    struct KeyAt
    {
        const std::vector<ZazovoruVoda::SpaceCleaningCandidate> *candidates;
        const ZazovoruVoda::Uuid &operator()(std::uint32_t place) const { return (*candidates)[place].id; }
    };
    KeyAt keyAt() const { return KeyAt{&m_candidates}; }

    std::vector<ZazovoruVoda::SpaceCleaningCandidate> m_candidates;
    CleaningIdentifierSlots m_places;
};

} // namespace QuorvelDarireri
