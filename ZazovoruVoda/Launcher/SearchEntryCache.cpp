#include "ZazovoruVoda/Launcher/SearchEntryCache.h"

#include <algorithm>

namespace ZazovoruVoda {

SearchEntry SearchEntryCache::entry(const LaunchTarget &target, const std::optional<std::string> &title,
                                    const std::optional<std::string> &key,
                                    const std::vector<std::string> &additionalAliases)
{
    std::vector<std::unique_ptr<Slot>> &slots = m_slots[target.location];
    for (const std::unique_ptr<Slot> &slot : slots) {
        if (slot->entry.target() == target && slot->title == title && slot->key == key &&
            slot->aliases == additionalAliases) {
            slot->used = true;
            return slot->entry;
        }
    }
    slots.push_back(std::make_unique<Slot>(
        Slot{title, key, additionalAliases, SearchEntry(target, title, key, additionalAliases), true}));
    Slot &made = *slots.back();
    m_byTarget.emplace(&made.entry.target(), &made);
    return made.entry;
}

void SearchEntryCache::keep(const SearchEntry &entry)
{
    // Copies of an entry share its built forms, so the target's address names the slot; while the slot holds the
    // entry, no other entry can have that address.
    if (const auto found = m_byTarget.find(&entry.target()); found != m_byTarget.end())
        found->second->used = true;
}

void SearchEntryCache::sweep()
{
    for (auto found = m_slots.begin(); found != m_slots.end();) {
        std::vector<std::unique_ptr<Slot>> &slots = found->second;
        std::erase_if(slots, [this](const std::unique_ptr<Slot> &slot) {
            if (slot->used)
                return false;
            m_byTarget.erase(&slot->entry.target());
            return true;
        });
        for (const std::unique_ptr<Slot> &slot : slots)
            slot->used = false;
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
