#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// Places in a list, found by the identifier the list keeps at each place: an open table of 32-bit places with at
/// least two slots per place. A map from identifier to place would hold a node of 32 bytes and more per row beside
/// the identifier the row already holds, and a scan's results keep tens of thousands of rows.
///
/// `keyAt(place)` answers the identifier at a place; the owner keeps it unchanged while the place is in the table.
class CleaningIdentifierSlots
{
public:
    /// The place found, or none.
    template <class KeyAt> std::optional<std::uint32_t> find(const ZazovoruVoda::Uuid &id, const KeyAt &keyAt) const
    {
        const std::optional<std::size_t> slot = slotOf(id, keyAt);
        return slot ? std::optional<std::uint32_t>(m_slots[*slot]) : std::nullopt;
    }

    /// Adds `place` for `id` unless the table holds the identifier already; answers the place it holds then.
    template <class KeyAt>
    std::optional<std::uint32_t> insert(const ZazovoruVoda::Uuid &id, std::uint32_t place, const KeyAt &keyAt)
    {
        if (const std::optional<std::size_t> slot = slotOf(id, keyAt))
            return m_slots[*slot];
        if ((m_count + 1) * 2 > m_slots.size())
            grow(keyAt);
        std::size_t slot = home(id);
        while (m_slots[slot] != kEmpty)
            slot = (slot + 1) & (m_slots.size() - 1);
        m_slots[slot] = place;
        ++m_count;
        return std::nullopt;
    }

    /// The identifier's place becomes `place` (the owner moved its row there).
    template <class KeyAt> void move(const ZazovoruVoda::Uuid &id, std::uint32_t place, const KeyAt &keyAt)
    {
        if (const std::optional<std::size_t> slot = slotOf(id, keyAt))
            m_slots[*slot] = place;
    }

    /// Takes the identifier out, while `keyAt` still answers it at its place.
    template <class KeyAt> void erase(const ZazovoruVoda::Uuid &id, const KeyAt &keyAt)
    {
        std::optional<std::size_t> found = slotOf(id, keyAt);
        if (!found)
            return;
        // Backward shift: each later entry of the run moves into the hole unless its home lies after the hole.
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = *found;
        for (std::size_t next = (hole + 1) & mask; m_slots[next] != kEmpty; next = (next + 1) & mask) {
            const std::size_t wanted = home(keyAt(m_slots[next]));
            if (((next - wanted) & mask) >= ((next - hole) & mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = kEmpty;
        --m_count;
    }

    /// Room for `count` places without growing.
    template <class KeyAt> void reserve(std::size_t count, const KeyAt &keyAt)
    {
        if (count * 2 > m_slots.size())
            rehash(capacityFor(count), keyAt);
    }

    std::size_t size() const { return m_count; }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    static std::size_t capacityFor(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    std::size_t home(const ZazovoruVoda::Uuid &id) const
    {
        // Both halves count: identifiers made by hand in a test share their first bytes.
        std::uint64_t halves[2];
        std::memcpy(halves, id.bytes().data(), sizeof halves);
        const std::uint64_t mixed = (halves[0] ^ (halves[1] * 0x9e3779b97f4a7c15ULL)) * 0xbf58476d1ce4e5b9ULL;
        return static_cast<std::size_t>(mixed >> 32) & (m_slots.size() - 1);
    }

    template <class KeyAt> std::optional<std::size_t> slotOf(const ZazovoruVoda::Uuid &id, const KeyAt &keyAt) const
    {
        if (m_count == 0)
            return std::nullopt;
        for (std::size_t slot = home(id); m_slots[slot] != kEmpty; slot = (slot + 1) & (m_slots.size() - 1))
            if (keyAt(m_slots[slot]) == id)
                return slot;
        return std::nullopt;
    }

    template <class KeyAt> void grow(const KeyAt &keyAt) { rehash(capacityFor((m_count + 1) * 2), keyAt); }

    template <class KeyAt> void rehash(std::size_t capacity, const KeyAt &keyAt)
    {
        std::vector<std::uint32_t> old(capacity, kEmpty);
        old.swap(m_slots);
        for (const std::uint32_t place : old) {
            if (place == kEmpty)
                continue;
            std::size_t slot = home(keyAt(place));
            while (m_slots[slot] != kEmpty)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = place;
        }
    }

    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

} // namespace QuorvelDarireri
