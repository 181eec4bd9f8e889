#include "ZazovoruVoda/Launcher/SearchEntryCache.h"

#include <algorithm>

namespace ZazovoruVoda {

SearchEntry SearchEntryCache::entry(const LaunchTarget &target, const std::optional<std::string> &title,
                                    const std::optional<std::string> &key,
                                    const std::vector<std::string> &additionalAliases)
{
    std::vector<Slot> &slots = m_slots[target.location];
    for (Slot &slot : slots) {
        if (slot.entry.target() == target && slot.title == title && slot.key == key &&
            slot.aliases == additionalAliases) {
            slot.used = true;
            return slot.entry;
        }
    }
    slots.push_back(Slot{title, key, additionalAliases, SearchEntry(target, title, key, additionalAliases), true});
    return slots.back().entry;
}

void SearchEntryCache::keep(const SearchEntry &entry)
{
    const auto found = m_slots.find(entry.target().location);
    if (found == m_slots.end())
        return;
    for (Slot &slot : found->second) {
        // Copies of an entry share its built forms, so the target's address names the slot.
        if (&slot.entry.target() == &entry.target())
            slot.used = true;
    }
}

void SearchEntryCache::sweep()
{
    for (auto found = m_slots.begin(); found != m_slots.end();) {
        std::vector<Slot> &slots = found->second;
        std::erase_if(slots, [](const Slot &slot) { return !slot.used; });
        for (Slot &slot : slots)
            slot.used = false;
        found = slots.empty() ? m_slots.erase(found) : std::next(found);
    }
}

std::size_t SearchEntryCache::size() const
{
    std::size_t count = 0;
    for (const auto &entry : m_slots)
        count += entry.second.size();
    return count;
}

} // namespace ZazovoruVoda
