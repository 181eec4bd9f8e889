#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The candidates of the installed results, found by their identifiers. The scan's list of candidates is taken as it
/// stands and only a small table of places is made beside it: a map of its own nodes would hold a second copy of
/// every candidate while the scan's list is still alive, and a larger node per candidate afterwards.
class CleaningCandidateTable
{
public:
    using const_iterator = std::vector<ZazovoruVoda::SpaceCleaningCandidate>::const_iterator;

    CleaningCandidateTable() = default;
    /// Keyed by each candidate's `id`; of candidates sharing one, the last is kept.
    explicit CleaningCandidateTable(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates)
        : m_candidates(std::move(candidates))
    {
        m_places.reserve(m_candidates.size());
        m_keys.reserve(m_candidates.size());
        std::size_t kept = 0;
        for (std::size_t at = 0; at < m_candidates.size(); ++at) {
            const auto [found, added] = m_places.emplace(m_candidates[at].id, static_cast<std::uint32_t>(kept));
            if (!added) {
                m_candidates[found->second] = std::move(m_candidates[at]);
                continue;
            }
            if (kept != at)
                m_candidates[kept] = std::move(m_candidates[at]);
            m_keys.push_back(m_candidates[kept].id);
            ++kept;
        }
        m_candidates.resize(kept);
    }

    std::size_t size() const { return m_candidates.size(); }
    bool empty() const { return m_candidates.empty(); }
    /// In no particular order, as the map this replaces.
    const_iterator begin() const { return m_candidates.begin(); }
    const_iterator end() const { return m_candidates.end(); }

    /// The candidate, or none.
    const ZazovoruVoda::SpaceCleaningCandidate *find(const ZazovoruVoda::Uuid &id) const
    {
        const auto found = m_places.find(id);
        return found == m_places.end() ? nullptr : &m_candidates[found->second];
    }
    std::size_t count(const ZazovoruVoda::Uuid &id) const { return m_places.count(id); }

    /// Puts `candidate` in the place of `id`, added when the table has none.
    void assign(const ZazovoruVoda::Uuid &id, ZazovoruVoda::SpaceCleaningCandidate candidate)
    {
        const auto [found, added] = m_places.emplace(id, static_cast<std::uint32_t>(m_candidates.size()));
        if (added) {
            m_candidates.push_back(std::move(candidate));
            m_keys.push_back(id);
        } else {
            m_candidates[found->second] = std::move(candidate);
        }
    }

    /// The last candidate takes the place of the one erased.
    void erase(const ZazovoruVoda::Uuid &id)
    {
        const auto found = m_places.find(id);
        if (found == m_places.end())
            return;
        const std::uint32_t place = found->second;
        m_places.erase(found);
        const std::uint32_t last = static_cast<std::uint32_t>(m_candidates.size() - 1);
        if (place != last) {
            m_candidates[place] = std::move(m_candidates[last]);
            m_keys[place] = m_keys[last];
            m_places[m_keys[place]] = place;
        }
        m_candidates.pop_back();
        m_keys.pop_back();
    }

    void clear()
    {
        m_candidates = {};
        m_keys = {};
        m_places = {};
    }

private:
    std::vector<ZazovoruVoda::SpaceCleaningCandidate> m_candidates;
    /// The identifier of each place: the key of a candidate moved into an erased one's place.
    std::vector<ZazovoruVoda::Uuid> m_keys;
    std::unordered_map<ZazovoruVoda::Uuid, std::uint32_t, CleaningUuidHash> m_places;
};

} // namespace QuorvelDarireri
